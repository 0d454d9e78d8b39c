#pragma once
// What the shop sells, in skin order: row i is owned flag i of the save record and row i of the
// match's knight table, so the order is part of the save file and must never change. The ids and
// model files keep the skins' working names; the player reads the Spanish names.
#include <array>
#include <cstdint>
#include <string_view>

#include "save/SaveData.hpp"

struct ShopCatalogueRow {
    std::string_view id;
    std::string_view name;
    std::int32_t price;
    std::string_view description;
    std::string_view iconPath;
    std::string_view modelPath;
};

inline constexpr std::array<ShopCatalogueRow, SaveData::KNIGHT_COUNT> SHOP_CATALOGUE{{
    {"knight_basic", "Clásico", 0, "Tu primer caballero. ¡Gratis!", "./assets/imgs/faces/face_default_knight.png",
     "./assets/glb/nl_heliard.glb"},
    {"knight_red", "Huevo", 150, "Un amante de Pelgrin Studio", "./assets/imgs/faces/face_veruzoz.png",
     "./assets/glb/nl_pelgrinstudios.glb"},
    {"knight_blue", "Balístico", 300, "Un mono", "./assets/imgs/faces/face_ballistic.png", "./assets/glb/nl_ballistic.glb"},
    {"knight_green", "Cartón", 500, "Humilde pero de buen gusto", "./assets/imgs/faces/face_cardboard.png",
     "./assets/glb/nl_cardboard.glb"},
    {"knight_gold", "Dorado", 1000, "Poder supremo", "./assets/imgs/Logo_Torvane_optimo.png", "./assets/glb/k_secret.glb"},
    {"knight_dark", "Oscuro", 800, "Como un pozo mu profundo", "./assets/imgs/faces/face_cuack.png", "./assets/glb/nl_cuack.glb"},
    {"knight_silver", "Plateado", 0, "Estilo", "./assets/imgs/faces/face_zero.png", "./assets/glb/nl_zero.glb"},
    {"knight_mystery", "???", 0, "Desbloquea este misterio", "./assets/imgs/faces/face_iso.png", "./assets/glb/nl_dadu.glb"},
}};
