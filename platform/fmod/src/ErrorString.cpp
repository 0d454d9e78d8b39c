/*
 * Maps each result code declared in fmod.h to a fixed English text.
 */
#include "fmod_errors.h"

// The switch has a case for each of the fourteen enumerators. A value outside them, such as one
// cast from an int, reaches the text below, so the pointer returned is always a string literal
// that the caller never frees.
extern "C" const char* FMOD_ErrorString(FMOD_RESULT result) {
    switch (result) {
    case FMOD_OK: return "No errors.";
    case FMOD_ERR_FILE_BAD: return "The file is not a readable sound bank.";
    case FMOD_ERR_FILE_NOTFOUND: return "The file could not be found.";
    case FMOD_ERR_HEADER_MISMATCH: return "The header the program was built with does not match the library version.";
    case FMOD_ERR_INITIALIZED: return "This must be done before the system is initialised.";
    case FMOD_ERR_INTERNAL: return "The library failed inside itself.";
    case FMOD_ERR_INVALID_FLOAT: return "A value was not a finite number.";
    case FMOD_ERR_INVALID_HANDLE: return "The handle is null, released or belongs to something unloaded.";
    case FMOD_ERR_INVALID_PARAM: return "An argument is out of range or missing.";
    case FMOD_ERR_MEMORY: return "Out of memory.";
    case FMOD_ERR_OUTPUT_INIT: return "No sound output device could be opened.";
    case FMOD_ERR_EVENT_ALREADY_LOADED: return "The bank, or something it defines, is already loaded.";
    case FMOD_ERR_EVENT_NOTFOUND: return "No loaded bank defines the requested event, bus or parameter.";
    case FMOD_ERR_STUDIO_UNINITIALIZED: return "The Studio system is not initialised.";
    }
    return "Unknown error.";
}
