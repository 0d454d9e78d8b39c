#ifndef TORVANE_FMOD_ERRORS_H
#define TORVANE_FMOD_ERRORS_H
#include "fmod.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The text of a result code; "Unknown error." for a code the library does not define. Never null. */
const char* FMOD_ErrorString(FMOD_RESULT result);

#ifdef __cplusplus
}
#endif

#endif
