// Every content file the game's code names by a literal path exists in the run directory, and every
// image and font among them decodes. A typo in a path, or a file the generator forgot, would
// otherwise only stop the game when a player first reaches the screen that loads it.
// Tests run with the run directory as working directory.

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <stb_image.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>
#include "TestPaths.hpp"

namespace {

// The string literals of one line of code, up to a // comment (a // inside a literal starts none).
std::vector<std::string> stringLiterals(const std::string& line) {
    std::vector<std::string> literals;
    std::string current;
    bool inString = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (!inString && line.compare(i, 2, "//") == 0) break;
        if (inString && c == '\\' && i + 1 < line.size()) {
            current += line[++i];
        } else if (c == '"') {
            if (inString) literals.push_back(current);
            current.clear();
            inString = !inString;
        } else if (inString) {
            current += c;
        }
    }
    return literals;
}

bool isContentPath(const std::string& text) {
    if (!text.starts_with("assets/") && !text.starts_with("./assets/")) return false;
    for (const char* extension : {".png", ".jpg", ".ttf", ".glb", ".gltf", ".obj"})
        if (text.ends_with(extension)) return true;
    return false;
}

// Literal content paths in the sources under src/, each with the first place that names it.
std::map<std::string, std::string> contentPathsNamedInTheCode() {
    std::map<std::string, std::string> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator{std::filesystem::path{TORVANE_SOURCE_DIR} / "src"}) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".hpp")) continue;
        std::ifstream file{entry.path()};
        int number = 0;
        for (std::string line; std::getline(file, line);) {
            ++number;
            for (const std::string& literal : stringLiterals(line))
                if (isContentPath(literal))
                    paths.try_emplace(literal, entry.path().filename().string() + ":" + std::to_string(number));
        }
    }
    return paths;
}

bool decodesAsImage(const std::string& path) {
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    stbi_image_free(pixels);
    return pixels != nullptr && width > 0 && height > 0;
}

bool opensAsFont(const std::string& path) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return false;
    FT_Face face = nullptr;
    const bool opened = FT_New_Face(library, path.c_str(), 0, &face) == 0 && FT_Set_Pixel_Sizes(face, 0, 48) == 0;
    if (face != nullptr) FT_Done_Face(face);
    FT_Done_FreeType(library);
    return opened;
}

TEST(NamedContent, EveryFileTheCodeNamesExistsAndEveryImageAndFontDecodes) {
    const std::map<std::string, std::string> named = contentPathsNamedInTheCode();
    // The scan itself works: files the engine certainly names are among those found.
    for (const char* known : {"./assets/imgs/cursor.png", "./assets/imgs/option/loading.png", "assets/fonts/Acme9Regular.ttf"})
        EXPECT_EQ(named.count(known), 1u) << known << " was not found in the sources";

    for (const auto& [path, namedAt] : named) {
        SCOPED_TRACE(path + " (named at " + namedAt + ")");
        if (!std::filesystem::is_regular_file(path)) {
            ADD_FAILURE() << "missing from the run directory";
            continue;
        }
        const std::string extension = std::filesystem::path{path}.extension().string();
        if (extension == ".png" || extension == ".jpg") {
            EXPECT_TRUE(decodesAsImage(path)) << stbi_failure_reason();
        } else if (extension == ".ttf") {
            EXPECT_TRUE(opensAsFont(path));
        }
    }
}

} // namespace
