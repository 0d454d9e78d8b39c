#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Content.hpp"

namespace content {

namespace {

// What the game ships with: the libraries it links or compiles in, and its font. Their licence
// texts are Debian's copyright files of the packages the build takes them from.
struct Shipped {
    std::string_view what;    // one Spanish line for the credits
    std::string_view package; // Debian package whose /usr/share/doc/<package>/copyright is copied
};
constexpr Shipped shipped[] = {
    {"GLFW 3 - ventana, contexto OpenGL y entrada", "libglfw3"},
    {"glad - cargador de funciones OpenGL (código generado)", "python3-glad"},
    {"Open Asset Import Library (Assimp) - modelos 3D", "libassimp5"},
    {"FreeType - rasterizado de fuentes", "libfreetype6"},
    {"stb_image - decodificación de imágenes", "libstb-dev"},
    {"OpenGL Mathematics (GLM) - matemáticas", "libglm-dev"},
    {"ENet - red sobre UDP", "libenet7"},
    {"DejaVu Sans - la fuente del juego", "fonts-dejavu-core"},
};
constexpr std::string_view docRoot = "/usr/share/doc/";

// The credits draw one centred row per line at 30 pixels: at most this many characters fit.
constexpr std::size_t MAX_COLUMNS = 70;

constexpr std::string_view introduction = R"(BIBLIOTECAS DE TERCEROS

Torvane se construye con estas bibliotecas libres.
Gracias a quienes las escriben y las mantienen.
Siguen sus licencias completas, tal como las publica Debian.
Las herramientas de prueba (GoogleTest, Google Benchmark)
no forman parte del juego.)";

// Lenient UTF-8 decoding: a malformed byte becomes U+FFFD and decoding goes on at the next byte.
std::u32string decode(std::string_view bytes) {
    std::u32string out;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + static_cast<std::size_t>(length) > bytes.size()) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
            valid = valid && (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        if (!valid) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        out.push_back(code);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

// The glyph atlas draws code points below 255: common typography becomes its ASCII form,
// anything else a '?'. Tabs become spaces and control characters (CR among them) go.
std::u32string drawable(char32_t code) {
    switch (code) {
    case U'\t': return U"    ";
    case U'\u2018': case U'\u2019': case U'\u201A': case U'\u2032': return U"'";
    case U'\u201C': case U'\u201D': case U'\u201E': case U'\u2033': return U"\"";
    case U'\u2010': case U'\u2011': case U'\u2012': case U'\u2013': case U'\u2014': case U'\u2212': return U"-";
    case U'\u2026': return U"...";
    case U'\u2022': return U"*";
    case U'\u00A0': return U" ";
    default: break;
    }
    if (code < 0x20 || (code >= 0x7F && code < 0xA0))
        return U"";
    return code < 0xFF ? std::u32string(1, code) : U"?";
}

void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80)
        out.push_back(static_cast<char>(code));
    else {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// One line of the source as rows of at most MAX_COLUMNS characters, broken at the last space.
void appendWrapped(std::string& out, const std::u32string& line) {
    std::size_t start = 0;
    do {
        std::size_t end = line.size();
        if (end - start > MAX_COLUMNS) {
            end = start + MAX_COLUMNS;
            const std::size_t space = line.rfind(U' ', end);
            if (space != std::u32string::npos && space > start)
                end = space;
        }
        for (std::size_t i = start; i < end; ++i)
            appendUtf8(out, line[i]);
        out.push_back('\n');
        start = end;
        while (start < line.size() && line[start] == U' ' && end != line.size())
            ++start; // the space a row was broken at
    } while (start < line.size());
}

std::string licenceOf(const Shipped& library) {
    const std::string path = std::string{docRoot} + std::string{library.package} + "/copyright";
    std::ifstream file{path, std::ios::binary};
    if (!file)
        throw std::runtime_error{"cannot read the licence of " + std::string{library.what} + ": " + path +
                                 " is missing (install the Debian package " + std::string{library.package} + ")"};
    // g++ 12 -O2 false positive: an open ifstream's buffer is never null
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
    const std::string bytes{std::istreambuf_iterator<char>{file}, std::istreambuf_iterator<char>{}};
#pragma GCC diagnostic pop
    std::string out;
    std::u32string line;
    for (char32_t code : decode(bytes)) {
        if (code == U'\n') {
            appendWrapped(out, line);
            line.clear();
            continue;
        }
        line += drawable(code);
    }
    if (!line.empty())
        appendWrapped(out, line);
    return out;
}

} // namespace

void writeTexts(const std::filesystem::path& runDir) {
    std::string text{introduction};
    text += "\n";
    for (const Shipped& library : shipped) {
        text += "\n\n";
        appendWrapped(text, decode("=== " + std::string{library.what} + " ==="));
        appendWrapped(text, decode("Paquete de Debian: " + std::string{library.package}));
        text += "\n";
        text += licenceOf(library);
    }
    const std::filesystem::path target = runDir / "LibLicenses.txt";
    std::ofstream file{target, std::ios::binary};
    file << text;
    if (!file) throw std::runtime_error{"cannot write " + target.string()};
}

} // namespace content
