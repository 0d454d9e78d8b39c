/*
 * Holds every bank path and named event path as a constant string. Each inline variable has a
 * single definition across the program, so each file that includes the header shares the same
 * strings.
 */
#pragma once
#include <string>

// Sound bank paths (relative to the working directory) and the event paths the code names.
// Event names that belong to data (a knight skin's voices, an arena's ambience) stay with that
// data; the mixer bus paths belong to SoundSYS::AudioBus.
namespace AudioConfig {

// FMOD Studio takes its lookup from event path to event from the strings bank; without it the
// event paths below cannot be resolved.
inline const std::string BANK_MASTER_STRINGS = "./assets/fmod/Desktop/Master.strings.bank";
inline const std::string BANK_MASTER = "./assets/fmod/Desktop/Master.bank";
inline const std::string BANK_MENU = "./assets/fmod/Desktop/Menu.bank";
inline const std::string BANK_MUSIC = "./assets/fmod/Desktop/Music.bank";
inline const std::string BANK_SFX = "./assets/fmod/Desktop/SFX.bank";
inline const std::string BANK_VOICE = "./assets/fmod/Desktop/Voice.bank";

namespace Events {

// A path that is not in any loaded bank is only noticed when that event is looked up at run time.
inline const std::string Intro_Batalla = "event:/Ambientes/Intro-Pelea";
inline const std::string Intro_Juego = "event:/Ambientes/Intro-Juego";
inline const std::string BORDE = "event:/Ambientes/Borde";
inline const std::string PLAYER_STEPS = "event:/Efectos/Pasos";
inline const std::string VICTORIA = "event:/Efectos/Victoria";
inline const std::string LANCE_HIT = "event:/Efectos/Golpe";
inline const std::string BAJA_VIDA = "event:/Efectos/Baja_vida";
inline const std::string SALTO = "event:/Efectos/Salto";
inline const std::string CONTADOR_1 = "event:/Efectos/Contador_1";
inline const std::string CONTADOR_2 = "event:/Efectos/Contador_2";
inline const std::string CONTADOR_3 = "event:/Efectos/Contador_3";
inline const std::string CONTADOR_GO = "event:/Efectos/Contador_GO";
// The general pickup sound; each item's own sound is in the Items folder below.
inline const std::string ITEM = "event:/Efectos/Item";
inline const std::string OBJ_VELOCIDAD = "event:/Efectos/Items/Velocidad";
inline const std::string OBJ_CURACION = "event:/Efectos/Items/Curacion";
inline const std::string OBJ_LANZA = "event:/Efectos/Items/Lanza";
inline const std::string OBJ_ESCUDO = "event:/Efectos/Items/Escudo";
inline const std::string OBJ_MUELLE = "event:/Efectos/Items/Muelle";
inline const std::string SCARECROW = "event:/Efectos/Items/Scarecrow";
inline const std::string SWAP = "event:/Efectos/Items/Swap";
inline const std::string KNOCKBACK = "event:/Efectos/Items/Knockback";
inline const std::string CONTROL = "event:/Efectos/Items/Control";
inline const std::string DASH = "event:/Efectos/Items/Dash";
inline const std::string KICK = "event:/Efectos/Items/Kick"; // also the knight's bounce off a wall
inline const std::string MENU_NAV = "event:/Menus/Navegacion/Navigation";
// The victory screen plays this when it is left by ESC, SPACE or a click.
inline const std::string MENU_OK = "event:/Menus/Navegacion/Submit";
inline const std::string MENU_ERR = "event:/Menus/Navegacion/Error";
inline const std::string COMPRA = "event:/Menus/Tienda/Compra";
inline const std::string TIEMPO = "event:/Menus/Tienda/Tiempo";
inline const std::string MUERTE = "event:/Efectos/Muerte";
// A knight's voice, filed under Voces rather than with the effects.
inline const std::string KILL = "event:/Voces/Personaje/Kill";
inline const std::string GOLPE = "event:/Efectos/Golpe"; // the same event as LANCE_HIT
inline const std::string PLAYER_COUNT = "event:/Voces/Comentarista/PlayerCount"; // parameter "PlayerCount"
inline const std::string TORVANE = "event:/Voces/Personaje/Torvane";
inline const std::string AVE_GRITO = "event:/Voces/Personaje/Grito";
// The music events, apart from the effects and voices above.
inline const std::string MUSICA_MENU = "event:/Musica/Menu";
inline const std::string MUSICA_BATALLA = "event:/Musica/Batalla";
inline const std::string MUSICA_TIENDA = "event:/Musica/Tienda";

} // namespace Events

} // namespace AudioConfig
