#pragma once

// The music track to play. Any other value acts as MUSIC_NONE.
enum MusicID : int {
    MUSIC_NONE = 0,   // no music: the current track stops
    MUSIC_MENU = 1,   // AudioConfig::Events::MUSICA_MENU
    MUSIC_BATTLE = 2, // AudioConfig::Events::MUSICA_BATALLA
    MUSIC_SHOP = 3,   // AudioConfig::Events::MUSICA_TIENDA
};
