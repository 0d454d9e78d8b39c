#pragma once
// What the screens tell the player about the save record (the error stream has the details).
#include <string_view>

namespace saveNotice {

// The shop and the victory screen, while the run's record could not be written: both lines.
inline constexpr std::string_view NOT_SAVED = "No se ha podido guardar la partida.";
inline constexpr std::string_view KEPT_FOR_THE_RUN = "Lo comprado y lo ganado se conservan hasta cerrar el juego.";

// The title, once, when the record read at start was damaged.
inline constexpr std::string_view MENDED = "La partida guardada estaba dañada: se ha reparado lo que se podía.";
inline constexpr std::string_view UNREADABLE = "No se ha podido leer la partida guardada: se empieza una nueva.";

} // namespace saveNotice
