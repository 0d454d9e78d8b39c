#pragma once
// What the screens tell the player about the save record (the error stream has the details).
#include <string_view>

#include "save/ISaveStore.hpp"

namespace saveNotice {

// The shop and the victory screen, while the run's record is not on disk: why (one of the first
// two), then what stays.
inline constexpr std::string_view NOT_SAVED = "No se ha podido guardar la partida.";
inline constexpr std::string_view LEFT_INTACT = "No se ha podido leer la partida guardada: se deja intacta.";
inline constexpr std::string_view KEPT_FOR_THE_RUN = "Lo comprado y lo ganado se conservan hasta cerrar el juego.";

// The first line of that notice for the run `store` keeps.
inline std::string_view whyNotSaved(const ISaveStore& store) { return store.keepsInMemoryOnly() ? LEFT_INTACT : NOT_SAVED; }

// The title, once, when the record read at start was damaged.
inline constexpr std::string_view MENDED = "La partida guardada estaba dañada: se ha reparado lo que se podía.";
inline constexpr std::string_view UNREADABLE = "No se ha podido leer la partida guardada: se deja intacta y esta sesión no se guardará.";

} // namespace saveNotice
