#pragma once
// The computer opponents' looks: eight skins (model, tint, voice set, portrait), the three voice
// sets and the display names. All text here is constant, so knights can view it for the run.
#include <array>
#include <string_view>

#include "color.hpp"

struct KnightCMP;

// The eight sound events of a knight, in KnightCMP's order.
struct KnightVoiceSet {
    std::string_view jump, steps, hit, shout, death, chargeVoice, kill, victory;

    void applyTo(KnightCMP& knight) const;
};

struct OpponentSkin {
    std::string_view model;     // rider model
    vexil::color color;         // Model3D_CMP::color; pure white gets the opponents' tint when drawn
    const KnightVoiceSet* voices;
    std::string_view portrait;  // HUD face
};

namespace OpponentVoices {
inline constexpr KnightVoiceSet CABALLERO{
    "event:/Efectos/Caballero/Salto",          "event:/Efectos/Caballero/Pasos",
    "event:/Efectos/Caballero/Golpe",          "event:/Voces/Personaje/Caballero/Grito",
    "event:/Voces/Personaje/Caballero/Muerte", "event:/Voces/Personaje/Caballero/Torvane",
    "event:/Voces/Personaje/Caballero/Kill",   "event:/Voces/Personaje/Caballero/Victoria"};
inline constexpr KnightVoiceSet MONO{
    "event:/Efectos/Mono/Salto",          "event:/Efectos/Mono/Pasos",
    "event:/Efectos/Mono/Golpe",          "event:/Voces/Personaje/Mono/Grito",
    "event:/Voces/Personaje/Mono/Muerte", "event:/Voces/Personaje/Mono/Torvane",
    "event:/Voces/Personaje/Mono/Kill",   "event:/Voces/Personaje/Mono/Victoria"};
inline constexpr KnightVoiceSet HUEVO{
    "event:/Efectos/Huevo/Salto",          "event:/Efectos/Huevo/Pasos",
    "event:/Efectos/Huevo/Golpe",          "event:/Voces/Personaje/Huevo/Grito",
    "event:/Voces/Personaje/Huevo/Muerte", "event:/Voces/Personaje/Huevo/Torvane",
    "event:/Voces/Personaje/Huevo/Kill",   "event:/Voces/Personaje/Huevo/Victoria"};
} // namespace OpponentVoices

inline constexpr std::array<OpponentSkin, 8> OPPONENT_SKINS{{
    {"./assets/glb/k_heliard.glb", {254, 254, 254, 255}, &OpponentVoices::CABALLERO,
     "./assets/imgs/faces/face_default_knight.png"},
    {"./assets/glb/k_heliard.glb", {254, 254, 254, 255}, &OpponentVoices::CABALLERO,
     "./assets/imgs/faces/face_veruzoz.png"},
    {"./assets/glb/k_ballistic.glb", {254, 254, 254, 255}, &OpponentVoices::MONO,
     "./assets/imgs/faces/face_ballistic.png"},
    {"./assets/glb/k_ballistic.glb", {254, 254, 254, 255}, &OpponentVoices::MONO,
     "./assets/imgs/faces/face_ballistic.png"},
    {"./assets/glb/k_pelgrinstudios.glb", {255, 255, 255, 255}, &OpponentVoices::HUEVO,
     "./assets/imgs/faces/face_veruzoz.png"},
    {"./assets/glb/k_ballistic.glb", {254, 100, 100, 255}, &OpponentVoices::MONO,
     "./assets/imgs/faces/face_default_knight.png"},
    {"./assets/glb/k_ballistic.glb", {100, 100, 254, 255}, &OpponentVoices::MONO,
     "./assets/imgs/faces/face_default_knight.png"},
    {"./assets/glb/k_ballistic.glb", {192, 192, 192, 255}, &OpponentVoices::MONO,
     "./assets/imgs/faces/face_default_knight.png"},
}};

inline constexpr std::string_view OPPONENT_MOUNT_MODEL = "./assets/glb/m_pollo.glb";

// Display names. The draw reaches only the first DRAWN_NAMES (short enough for the name tags);
// the rest are kept for longer tags to come.
inline constexpr std::size_t DRAWN_NAMES = 19;
inline constexpr std::array<std::string_view, 31> OPPONENT_NAMES{
    "Ruy", "Elvira", "Nuño", "Urraca", "Fruela", "Jimena", "Sancho", "Oria", "Gil", "Leonor",
    "Pelayo", "Teresa", "Mendo", "Toda", "Ordoño", "Sol", "Munio", "Elo", "Íñigo",
    "Fernando", "Beatriz", "Gonzalo", "Mencía", "Alfonso", "Sancha", "Ramiro", "Estefanía",
    "Garci", "Mayor", "Vermudo", "Constanza"};
