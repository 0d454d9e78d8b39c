#pragma once

// The music track to play. Any other value acts as MUSIC_NONE.
enum MusicID : int {
    MUSIC_NONE = 0,   // no music: the current track stops
    MUSIC_MENU = 1,   // EngineContent::musicEvents[0]
    MUSIC_BATTLE = 2, // EngineContent::musicEvents[1]
    MUSIC_SHOP = 3,   // EngineContent::musicEvents[2]
};
