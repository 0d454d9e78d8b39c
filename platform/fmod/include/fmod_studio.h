/*
 * Declares the flat C calls that drive the Studio system. A system is created, initialised and
 * loads banks; event descriptions and buses are then looked up by path, descriptions create
 * instances, and instances are started, paused, given parameters, stopped and released. Every
 * object is reached only through the opaque handle types below. Playback advances only when
 * FMOD_Studio_System_Update is called, which makes the order of calls part of what an instance
 * reads back.
 */
#ifndef TORVANE_FMOD_STUDIO_H
#define TORVANE_FMOD_STUDIO_H
/*
 * Torvane's own stand-in for the audio middleware's Studio interface (banks, events, buses,
 * listener). Handles are opaque: a released or stale handle gives FMOD_ERR_INVALID_HANDLE,
 * never a crash. Out handles are set to null whenever a call fails.
 */
#include "fmod.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct FMOD_STUDIO_SYSTEM FMOD_STUDIO_SYSTEM;
typedef struct FMOD_STUDIO_BANK FMOD_STUDIO_BANK;
typedef struct FMOD_STUDIO_EVENTDESCRIPTION FMOD_STUDIO_EVENTDESCRIPTION;
typedef struct FMOD_STUDIO_EVENTINSTANCE FMOD_STUDIO_EVENTINSTANCE;
typedef struct FMOD_STUDIO_BUS FMOD_STUDIO_BUS;

typedef unsigned int FMOD_STUDIO_INITFLAGS;
#define FMOD_STUDIO_INIT_NORMAL 0x00000000u

typedef unsigned int FMOD_STUDIO_LOAD_BANK_FLAGS;
#define FMOD_STUDIO_LOAD_BANK_NORMAL 0x00000000u

typedef enum FMOD_STUDIO_STOP_MODE {
    FMOD_STUDIO_STOP_ALLOWFADEOUT = 0,
    FMOD_STUDIO_STOP_IMMEDIATE = 1
} FMOD_STUDIO_STOP_MODE;

/* The numbers do not follow the order an instance goes through: STARTING (3) comes before PLAYING
   (0), so compare states for equality and never by size. */
typedef enum FMOD_STUDIO_PLAYBACK_STATE {
    FMOD_STUDIO_PLAYBACK_PLAYING = 0,
    FMOD_STUDIO_PLAYBACK_SUSTAINING = 1,
    FMOD_STUDIO_PLAYBACK_STOPPED = 2,
    FMOD_STUDIO_PLAYBACK_STARTING = 3,
    FMOD_STUDIO_PLAYBACK_STOPPING = 4
} FMOD_STUDIO_PLAYBACK_STATE;

/* System */
FMOD_RESULT FMOD_Studio_System_Create(FMOD_STUDIO_SYSTEM** system, unsigned int headerVersion);
/* The core system this gives is what FMOD_System_SetAdvancedSettings in fmod.h takes, and those
   settings have to be set before Initialize, or FMOD_ERR_INITIALIZED is the result. */
FMOD_RESULT FMOD_Studio_System_GetCoreSystem(FMOD_STUDIO_SYSTEM* system, FMOD_SYSTEM** coreSystem);
/* fmod_standin::failNextInitialize can make the next call return a chosen result, as on a machine
   with no output device. */
FMOD_RESULT FMOD_Studio_System_Initialize(FMOD_STUDIO_SYSTEM* system, int maxChannels,
                                          FMOD_STUDIO_INITFLAGS studioFlags, FMOD_INITFLAGS flags,
                                          void* extraDriverData);
/* Each call moves the virtual clock on by secondsPerUpdate (1/60 s), so a started instance reads
   STARTING until one update has run, and a once event of length 1.0 reads STOPPED after about
   sixty updates. */
FMOD_RESULT FMOD_Studio_System_Update(FMOD_STUDIO_SYSTEM* system);
FMOD_RESULT FMOD_Studio_System_Release(FMOD_STUDIO_SYSTEM* system);
/* The file is a text manifest. A malformed one, or a format 2 file without its end line, gives
   FMOD_ERR_FILE_BAD, and the out bank handle is null. */
FMOD_RESULT FMOD_Studio_System_LoadBankFile(FMOD_STUDIO_SYSTEM* system, const char* filename,
                                            FMOD_STUDIO_LOAD_BANK_FLAGS flags, FMOD_STUDIO_BANK** bank);
/* The path is looked up among the loaded banks; when none defines it the result is
   FMOD_ERR_EVENT_NOTFOUND and the out handle is null. */
FMOD_RESULT FMOD_Studio_System_GetEvent(FMOD_STUDIO_SYSTEM* system, const char* path,
                                        FMOD_STUDIO_EVENTDESCRIPTION** description);
FMOD_RESULT FMOD_Studio_System_GetBus(FMOD_STUDIO_SYSTEM* system, const char* path, FMOD_STUDIO_BUS** bus);
FMOD_RESULT FMOD_Studio_System_SetListenerAttributes(FMOD_STUDIO_SYSTEM* system, int listener,
                                                     const FMOD_3D_ATTRIBUTES* attributes,
                                                     const FMOD_VECTOR* attenuationPosition);

/* Bank */
FMOD_RESULT FMOD_Studio_Bank_LoadSampleData(FMOD_STUDIO_BANK* bank);
FMOD_RESULT FMOD_Studio_Bank_Unload(FMOD_STUDIO_BANK* bank);

/* Event description and instance */
FMOD_RESULT FMOD_Studio_EventDescription_CreateInstance(FMOD_STUDIO_EVENTDESCRIPTION* description,
                                                        FMOD_STUDIO_EVENTINSTANCE** instance);
FMOD_RESULT FMOD_Studio_EventInstance_Start(FMOD_STUDIO_EVENTINSTANCE* instance);
FMOD_RESULT FMOD_Studio_EventInstance_Stop(FMOD_STUDIO_EVENTINSTANCE* instance, FMOD_STUDIO_STOP_MODE mode);
/* An instance released while it fades out stays in the system's instance list, marked released,
   until the fade ends. */
FMOD_RESULT FMOD_Studio_EventInstance_Release(FMOD_STUDIO_EVENTINSTANCE* instance);
/* A paused instance does not advance on updates, so a once event never reaches STOPPED while
   paused. */
FMOD_RESULT FMOD_Studio_EventInstance_SetPaused(FMOD_STUDIO_EVENTINSTANCE* instance, FMOD_BOOL paused);
FMOD_RESULT FMOD_Studio_EventInstance_SetParameterByName(FMOD_STUDIO_EVENTINSTANCE* instance, const char* name,
                                                         float value, FMOD_BOOL ignoreSeekSpeed);
FMOD_RESULT FMOD_Studio_EventInstance_Set3DAttributes(FMOD_STUDIO_EVENTINSTANCE* instance,
                                                      FMOD_3D_ATTRIBUTES* attributes);
/* An invalid handle still sets the state: FMOD_STUDIO_PLAYBACK_STOPPED. */
FMOD_RESULT FMOD_Studio_EventInstance_GetPlaybackState(FMOD_STUDIO_EVENTINSTANCE* instance,
                                                       FMOD_STUDIO_PLAYBACK_STATE* state);

/* Bus */
FMOD_RESULT FMOD_Studio_Bus_SetVolume(FMOD_STUDIO_BUS* bus, float volume);
/* Every bus a bank defines reads 1.0 until SetVolume changes it. */
FMOD_RESULT FMOD_Studio_Bus_GetVolume(FMOD_STUDIO_BUS* bus, float* volume, float* finalVolume);

#ifdef __cplusplus
}
#endif

#endif
