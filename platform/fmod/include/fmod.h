#ifndef TORVANE_FMOD_H
#define TORVANE_FMOD_H
/*
 * Torvane's own stand-in for the audio middleware's core interface: the few flat calls,
 * types and constants the sound engine uses, and nothing more. It is written for this
 * project (no vendor header is copied) and plays nothing audible: see fmod_standin.h.
 */

#ifdef __cplusplus
extern "C" {
#endif

#define FMOD_VERSION 0x00020232u /* the interface version this header describes (2.02) */

typedef int FMOD_BOOL;

/* Result codes; numbers are the stand-in's own. FMOD_ErrorString (fmod_errors.h) gives their texts. */
typedef enum FMOD_RESULT {
    FMOD_OK = 0,
    FMOD_ERR_FILE_BAD = 13,
    FMOD_ERR_FILE_NOTFOUND = 18,
    FMOD_ERR_HEADER_MISMATCH = 20,
    FMOD_ERR_INITIALIZED = 27,
    FMOD_ERR_INTERNAL = 28,
    FMOD_ERR_INVALID_FLOAT = 29,
    FMOD_ERR_INVALID_HANDLE = 30,
    FMOD_ERR_INVALID_PARAM = 31,
    FMOD_ERR_MEMORY = 38,
    FMOD_ERR_OUTPUT_INIT = 60,
    FMOD_ERR_EVENT_ALREADY_LOADED = 73,
    FMOD_ERR_EVENT_NOTFOUND = 77,
    FMOD_ERR_STUDIO_UNINITIALIZED = 78
} FMOD_RESULT;

typedef unsigned int FMOD_DEBUG_FLAGS;
#define FMOD_DEBUG_LEVEL_NONE 0x00000000u
#define FMOD_DEBUG_LEVEL_ERROR 0x00000001u

typedef enum FMOD_DEBUG_MODE {
    FMOD_DEBUG_MODE_TTY = 0
} FMOD_DEBUG_MODE;

typedef FMOD_RESULT (*FMOD_DEBUG_CALLBACK)(FMOD_DEBUG_FLAGS flags, const char* file, int line, const char* function,
                                           const char* message);

typedef unsigned int FMOD_INITFLAGS;
#define FMOD_INIT_NORMAL 0x00000000u

typedef struct FMOD_VECTOR {
    float x;
    float y;
    float z;
} FMOD_VECTOR;

typedef struct FMOD_3D_ATTRIBUTES {
    FMOD_VECTOR position;
    FMOD_VECTOR velocity;
    FMOD_VECTOR forward;
    FMOD_VECTOR up;
} FMOD_3D_ATTRIBUTES;

/* Settings taken before initialisation; cbSize must be sizeof(FMOD_ADVANCEDSETTINGS).
   Fields left zero keep the library's defaults. */
typedef struct FMOD_ADVANCEDSETTINGS {
    int cbSize;
    unsigned int randomSeed;      /* seed of the library's own variation */
    unsigned char reserved[96];   /* settings the game never changes */
} FMOD_ADVANCEDSETTINGS;

typedef struct FMOD_SYSTEM FMOD_SYSTEM; /* opaque: the core system under a Studio system */

FMOD_RESULT FMOD_Debug_Initialize(FMOD_DEBUG_FLAGS flags, FMOD_DEBUG_MODE mode, FMOD_DEBUG_CALLBACK callback,
                                  const char* filename);
FMOD_RESULT FMOD_System_SetAdvancedSettings(FMOD_SYSTEM* system, FMOD_ADVANCEDSETTINGS* settings);

#ifdef __cplusplus
}
#endif

#endif
