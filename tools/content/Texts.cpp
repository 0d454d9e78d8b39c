#include <fstream>
#include <stdexcept>
#include <string_view>

#include "Content.hpp"

namespace content {

namespace {

// Shown by the credits, one centred row a line: ASCII or Latin-1 letters only, at most 70
// characters a line, LF line ends, no tabs.
constexpr std::string_view libraryLicences = R"(BIBLIOTECAS DE TERCEROS

Torvane se construye con estas bibliotecas libres.
Gracias a quienes las escriben y las mantienen.

GLFW 3 - ventana, contexto OpenGL y entrada
Licencia zlib/libpng
Copyright (c) 2002-2006 Marcus Geelnard
Copyright (c) 2006-2019 Camilla Berglund

glad 2 - cargador de funciones OpenGL
Generador: licencia MIT, Copyright (c) 2013-2022 David Herberth
Especificaciones de Khronos: Apache License 2.0

Open Asset Import Library (Assimp) - importación de modelos
Licencia BSD de 3 cláusulas
Copyright (c) 2006-2021 assimp team

FreeType - rasterizado de fuentes
The FreeType Project License (FTL)
Copyright (c) 1996-2022 David Turner, Robert Wilhelm
y Werner Lemberg

stb_image - decodificación de imágenes
Dominio público o licencia MIT, a elegir
Copyright (c) 2017 Sean Barrett

OpenGL Mathematics (GLM) - matemáticas
Licencia MIT (o The Happy Bunny License)
Copyright (c) 2005 G-Truc Creation

ENet - red sobre UDP
Licencia de tipo MIT
Copyright (c) 2002-2020 Lee Salzman

FUENTE

DejaVu Sans - texto del juego
Licencia de las fuentes Bitstream Vera y DejaVu
Copyright (c) 2003 Bitstream, Inc.
Los cambios de DejaVu son de dominio público

Las licencias completas acompañan a cada biblioteca.
Las herramientas de prueba (GoogleTest, Google Benchmark)
no forman parte del juego.
)";

} // namespace

void writeTexts(const std::filesystem::path& runDir) {
    const std::filesystem::path target = runDir / "LibLicenses.txt";
    std::ofstream file{target, std::ios::binary};
    file << libraryLicences;
    if (!file) throw std::runtime_error{"cannot write " + target.string()};
}

} // namespace content
