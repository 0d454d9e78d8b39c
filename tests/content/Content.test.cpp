// The generated content in the run directory: every picture and the font the game names,
// with the sizes its layouts are drawn for. Tests run with the run directory as working directory.

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <stb_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "net/server/PlayerName.hpp"

namespace {

// One picture the game loads, with the pixel width and height its layouts are drawn for.
struct ImageSpec {
    std::string path;
    int width;
    int height;
};

// Builds six fixed entries plus families whose names differ only by a word or a number. The counts
// are 6 + 9 + 14 + 12 + 5 + 7 + 12 = 65, so a dropped or doubled family fails the size check in
// the first test.
std::vector<ImageSpec> everyImage() {
    std::vector<ImageSpec> images{
        {"./assets/imgs/cursor.png", 32, 32},
        {"./assets/imgs/option/loading.png", 512, 512},
        {"./assets/imgs/logo1.png", 1024, 512},
        {"./assets/imgs/logo2.png", 512, 512},
        {"./assets/imgs/Logo_Torvane_optimo.png", 240, 240},
        {"./assets/imgs/object/barra_vida.png", 850, 380},
    };
    for (const char* option : {"play", "shop", "credits", "settings", "close", "vanilla", "tutorial", "multijugador", "back"})
        images.push_back({std::string{"./assets/imgs/option/option_"} + option + ".png", 1000, 360});
    for (int frame = 1; frame <= 14; ++frame) {
        char path[64];
        // %03d pads the frame number to three digits, so frame 7 becomes
        // Gif_justas_a_la_vez2_007.png; the 64-byte buffer fits that path.
        std::snprintf(path, sizeof path, "./assets/imgs/Gif_justas_a_la_vez2_%03d.png", frame);
        images.push_back({path, 1024, 576});
    }
    for (const char* band : {"noche", "tarde", "morning", "dia"})
        for (int layer = 1; layer <= 3; ++layer)
            images.push_back({"./assets/imgs/" + std::to_string(layer) + "_" + band + ".png", 1280, 360});
    for (int level = 1; level <= 5; ++level)
        images.push_back({"./assets/imgs/level" + std::to_string(level) + ".png", 800, 450});
    for (const char* face : {"default_knight", "veruzoz", "ballistic", "cardboard", "cuack", "zero", "iso"})
        images.push_back({std::string{"./assets/imgs/faces/face_"} + face + ".png", 240, 240});
    for (const char* item : {"none", "velocidad", "curacion", "lanza", "escudo", "muelle", "scarecrow", "knockbach", "dash",
                             "control_loss", "empuje", "swap"})
        images.push_back({std::string{"./assets/imgs/object/object_"} + item + ".png", 420, 400});
    return images;
}

// Reads the whole file as raw bytes. A missing or unreadable file gives an empty string, so two
// missing files collapse into one set entry below and lower the count.
std::string fileBytes(const std::string& path) {
    std::ifstream file{path, std::ios::binary};
    return {std::istreambuf_iterator<char>{file}, {}};
}

TEST(GeneratedContent, EveryImageExistsAndDecodesAtItsSize) {
    const std::vector<ImageSpec> images = everyImage();
    ASSERT_EQ(images.size(), 65u);
    for (const ImageSpec& image : images) {
        SCOPED_TRACE(image.path);
        int width = 0, height = 0, channels = 0;
        // Asking for 4 channels makes the returned buffer RGBA whatever the file holds, while
        // channels reports what the file itself stores; that stored count is what the later check
        // tests.
        stbi_uc* pixels = stbi_load(image.path.c_str(), &width, &height, &channels, 4);
        // ASSERT ends the whole test at the first missing or undecodable picture, and the scoped
        // trace names it.
        ASSERT_NE(pixels, nullptr) << (stbi_failure_reason() ? stbi_failure_reason() : "");
        // Freed before the checks, which read only the integers the loader filled in.
        stbi_image_free(pixels);
        EXPECT_EQ(width, image.width);
        EXPECT_EQ(height, image.height);
        EXPECT_EQ(channels, 4) << "written as RGBA";
        EXPECT_FALSE(stbi_is_16_bit(image.path.c_str()));
    }
}

TEST(GeneratedContent, OptionDirectoryHoldsExactlyTheMenuImages) {
    std::set<std::string> files;
    // Walks only the top level, so any stray file, subdirectory or missing menu image makes the
    // two sets differ.
    for (const auto& entry : std::filesystem::directory_iterator{"./assets/imgs/option/"}) {
        EXPECT_TRUE(entry.is_regular_file()) << entry.path();
        files.insert(entry.path().filename().string());
    }
    const std::set<std::string> expected{"loading.png",         "option_play.png",     "option_shop.png",
                                         "option_credits.png",  "option_settings.png", "option_close.png",
                                         "option_vanilla.png",  "option_tutorial.png", "option_multijugador.png",
                                         "option_back.png"};
    EXPECT_EQ(files, expected);
}

TEST(GeneratedContent, PicturesThatTakeTurnsAreVisiblyDifferent) {
    std::set<std::string> icons;
    for (const char* item : {"none", "velocidad", "curacion", "lanza", "escudo", "muelle", "scarecrow", "knockbach", "dash",
                             "control_loss", "empuje", "swap"})
        icons.insert(fileBytes(std::string{"./assets/imgs/object/object_"} + item + ".png"));
    // Sets keep whole file bytes, so two byte-identical icons count once and the total drops below
    // 12.
    EXPECT_EQ(icons.size(), 12u) << "the item roulette flicks through every icon";

    std::set<std::string> frames;
    for (int frame = 1; frame <= 14; ++frame) {
        char path[64];
        std::snprintf(path, sizeof path, "./assets/imgs/Gif_justas_a_la_vez2_%03d.png", frame);
        frames.insert(fileBytes(path));
    }
    EXPECT_EQ(frames.size(), 14u);
    EXPECT_NE(fileBytes("./assets/imgs/logo1.png"), fileBytes("./assets/imgs/logo2.png"));
}

TEST(GeneratedContent, CursorTipIsItsTopLeftPixel) {
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load("./assets/imgs/cursor.png", &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    // With four bytes per pixel, byte 3 is the alpha of row 0, column 0.
    EXPECT_EQ(pixels[3], 255) << "the hot spot pixel is opaque";
    // The last pixel's alpha sits at (width*height-1)*4+3; for 32x32 that is byte 4095.
    EXPECT_EQ(pixels[(width * height - 1) * 4 + 3], 0) << "the bottom-right corner is clear";
    stbi_image_free(pixels);
}

TEST(GeneratedContent, FontOpensAtTheAtlasSizeAndCoversSpanishText) {
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, "assets/fonts/Acme9Regular.ttf", 0, &face), 0);
    // A width of 0 tells FreeType to use the height, giving a 48-pixel size in both directions.
    ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 48), 0);
    std::vector<FT_ULong> required;
    // Gives 95 printable ASCII code points; with the sixteen listed next, 111 in all.
    for (FT_ULong code = 32; code <= 126; ++code) required.push_back(code);
    for (const FT_ULong code : {0xA1, 0xBF, 0xC1, 0xC9, 0xCD, 0xD3, 0xDA, 0xD1, 0xDC, 0xE1, 0xE9, 0xED, 0xF3, 0xFA, 0xF1, 0xFC})
        required.push_back(code);
    for (const FT_ULong code : required) {
        SCOPED_TRACE(code);
        // Index 0 is the font's missing-glyph entry, so a non-zero index proves the character has
        // a glyph of its own.
        const FT_UInt index = FT_Get_Char_Index(face, code);
        ASSERT_NE(index, 0u);
        ASSERT_EQ(FT_Load_Glyph(face, index, FT_LOAD_DEFAULT), 0);
        // A glyph that loads but has no horizontal advance would take no width.
        EXPECT_GT(face->glyph->advance.x, 0);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

// The server keeps in a player's name only what every game can draw; each such character has
// a glyph of its own in the font the game ships (not the missing-glyph box).
TEST(GeneratedContent, EveryCharacterANameMayKeepHasAGlyphInTheFont) {
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, "assets/fonts/Acme9Regular.ttf", 0, &face), 0);
    std::size_t kept = 0;
    // Every Unicode scalar up to U+10FFFF goes through the filter, so the font check covers
    // exactly the set it keeps, whatever its rule.
    for (char32_t code = 0; code <= 0x10FFFF; ++code) {
        if (!PlayerName::drawable(code)) continue;
        ++kept;
        EXPECT_NE(FT_Get_Char_Index(face, code), 0u) << "U+" << std::hex << static_cast<unsigned>(code);
    }
    EXPECT_GT(kept, 180u) << "ASCII and the Latin-1 letters at least";
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

TEST(GeneratedContent, LicenceTextHoldsTheRealLicencesInRowsTheCreditsDraw) {
    std::ifstream file{"LibLicenses.txt", std::ios::binary};
    ASSERT_TRUE(file) << "LibLicenses.txt is shipped";
    int lines = 0;
    std::string whole;
    // getline drops each '\n', and the loop adds it back so the package search can require a name
    // to end its line.
    for (std::string line; std::getline(file, line);) {
        ++lines;
        whole += line + "\n";
        SCOPED_TRACE(line);
        // A tab or a carriage return, as a CRLF file would leave, fails the line.
        EXPECT_EQ(line.find_first_of("\t\r"), std::string::npos);
        // Valid UTF-8 with every code point below 255, so the glyph atlas draws it.
        int characters = 0;
        // The count rises in the loop header, so the continue for an ASCII byte still counts it;
        // 68 ASCII bytes plus one two-byte sequence count 69 characters.
        for (std::size_t i = 0; i < line.size(); ++characters) {
            const auto lead = static_cast<unsigned char>(line[i]);
            if (lead < 0x80) {
                ++i;
                continue;
            }
            // In UTF-8 a two-byte sequence led by 0xC2 or 0xC3 encodes U+0080 to U+00FF; any other
            // lead byte, a stray continuation byte included, fails.
            ASSERT_TRUE(lead == 0xC2 || lead == 0xC3) << "only Latin-1 letters";
            // A lead byte as the line's last byte would leave its sequence cut short.
            ASSERT_LT(i + 1, line.size());
            // The second byte must be a continuation byte, of the form 10xxxxxx.
            ASSERT_EQ(static_cast<unsigned char>(line[i + 1]) & 0xC0, 0x80);
            i += 2;
        }
        EXPECT_LE(characters, 70) << "a row fits the screen at the credits' size";
    }
    EXPECT_GT(lines, 0);
    // Every library the game links or compiles in, and its font, with the text Debian ships.
    for (const char* package : {"libglfw3", "python3-glad", "libassimp5", "libfreetype6", "libstb-dev", "libglm-dev",
                                "libenet7", "fonts-dejavu-core"}) {
        SCOPED_TRACE(package);
        // The trailing newline makes a name match only where it ends its line, so a longer package
        // name that starts with it does not count.
        EXPECT_NE(whole.find(std::string{"Paquete de Debian: "} + package + "\n"), std::string::npos);
    }
    // Phrases from the licence texts themselves, so a file holding only the package headings
    // fails.
    for (const char* licenceWords : {"The FreeType Project LICENSE", "Bitstream Vera", "zlib", "Permission is hereby granted"})
        EXPECT_NE(whole.find(licenceWords), std::string::npos) << licenceWords;
}

} // namespace
