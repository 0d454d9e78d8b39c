/*
 * Builds one glyph sheet from the game's font with FreeType and draws UTF-8 text from it.
 * initFontTexture renders each code point the atlas holds, plus the font's missing-glyph box, onto
 * a GlyphSheet. It uploads the sheet as a single red-channel texture, then fills the glyph table
 * with each glyph's texture rectangle. drawText and measureText read that table. drawText sends
 * the whole string's quads in one upload and one draw.
 */
#include <glad/gl.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <string>

#include <glm/gtc/type_ptr.hpp>

#include "Check.hpp"
#include "EngineContent.hpp"
#include "platform/glfw/OpenGLRenderer.hpp"
#include "platform/glfw/StreamedBuffer.hpp"
#include "Graphics/GlyphSheet.hpp"
#include "Graphics/Utf8.hpp"

namespace {

// In words: Debian's FreeType is built without its own error texts.
std::string freeTypeError(FT_Error error) {
    // Common failures get fixed words. Any other code falls back to FreeType's own text, which can
    // be null, and then to the bare number.
    switch (error) {
    case FT_Err_Cannot_Open_Resource: return "file not found or unreadable";
    case FT_Err_Unknown_File_Format: return "not a font file";
    case FT_Err_Invalid_File_Format: return "broken font file";
    case FT_Err_Invalid_Pixel_Size: return "the font has no glyphs at that size";
    case FT_Err_Out_Of_Memory: return "out of memory";
    default: break;
    }
    const char* text = FT_Error_String(error);
    return text != nullptr ? std::string{text} : "the font library refused it (code " + std::to_string(error) + ")";
}

// The metrics of the glyph FreeType just rendered; its bitmap goes onto the sheet at `place`.
vexil::Glyph glyphOf(FT_GlyphSlot slot) {
    vexil::Glyph glyph;
    glyph.width = static_cast<int>(slot->bitmap.width);
    glyph.rows = static_cast<int>(slot->bitmap.rows);
    glyph.bearingX = slot->bitmap_left;
    glyph.bearingY = slot->bitmap_top;
    // FreeType gives the advance in 1/64-pixel units, and it is stored that way: a 20-pixel
    // advance is stored as 1280.
    glyph.advance = static_cast<std::uint32_t>(slot->advance.x);
    return glyph;
}

// A glyph waiting for the sheet's texture: its texture rectangle is known once every bitmap is placed.
struct PlacedGlyph {
    char32_t codePoint;
    bool fallback;
    vexil::Glyph glyph;
    vexil::GlyphSheet::Place place;
};

void placeRenderedGlyph(vexil::GlyphSheet& sheet, std::vector<PlacedGlyph>& placed, char32_t codePoint, bool fallback, FT_GlyphSlot slot) {
    const vexil::Glyph glyph = glyphOf(slot);
    // The bitmap is copied onto the sheet at once because the next load overwrites the face's
    // glyph slot. The pitch lets the sheet step through FreeType's rows, which can be wider than
    // the glyph.
    const vexil::GlyphSheet::Place place = sheet.add(slot->bitmap.buffer, glyph.width, glyph.rows, slot->bitmap.pitch);
    placed.push_back({codePoint, fallback, glyph, place});
}

// The sheet as one red-channel texture, sampled bilinearly as each glyph's own texture was.
GLuint uploadSheet(const vexil::GlyphSheet& sheet) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, vexil::GlyphSheet::width, sheet.height(), 0, GL_RED, GL_UNSIGNED_BYTE, sheet.pixels().data());
    // Clamping stops bilinear samples near the sheet's edge from blending in texels from the
    // opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

// The text program's uniform locations, looked up once per program rather than on every string.
struct TextUniforms {
    GLuint program{0};
    GLint projection{-1};
    GLint colour{-1};
};

// One static cache holds the locations for a single program id, and a different id triggers a
// fresh lookup. A name the program lacks gives location -1, and GL ignores uniform calls at -1.
const TextUniforms& textUniformsOf(GLuint program) {
    static TextUniforms uniforms;
    if (uniforms.program != program) {
        uniforms.program = program;
        uniforms.projection = glGetUniformLocation(program, "projection");
        uniforms.colour = glGetUniformLocation(program, "textColor");
    }
    return uniforms;
}

} // namespace

void OpenGLRenderer::initFontTexture() {
    const char* fontPath = vexil::EngineContent::current().fontPath.c_str();
    FT_Library library = nullptr;
    FT_Error error = FT_Init_FreeType(&library);
    VEXIL_CONTENT_CHECK(error == 0, std::string{"cannot load "} + fontPath + ": the font library failed to start (" + freeTypeError(error) + ")");
    // Checking the file first gives a plain not-found message rather than a FreeType code.
    VEXIL_CONTENT_CHECK(std::filesystem::is_regular_file(fontPath), std::string{"cannot load "} + fontPath + ": file not found");
    FT_Face face = nullptr;
    error = FT_New_Face(library, fontPath, 0, &face);
    VEXIL_CONTENT_CHECK(error == 0, std::string{"cannot load "} + fontPath + ": " + freeTypeError(error));
    // A width of 0 tells FreeType to match the height, so the face is sized at atlasPixelSize
    // pixels per em.
    error = FT_Set_Pixel_Sizes(face, 0, vexil::GlyphAtlas::atlasPixelSize);
    VEXIL_CONTENT_CHECK(error == 0, std::string{"cannot load "} + fontPath + ": no 48-pixel size (" + freeTypeError(error) + ")");

    vexil::GlyphSheet sheet;
    std::vector<PlacedGlyph> placed;
    for (char32_t codePoint = vexil::GlyphAtlas::firstCodePoint; vexil::GlyphAtlas::holds(codePoint); ++codePoint) {
        if (FT_Load_Char(face, codePoint, FT_LOAD_RENDER) != 0)
            continue; // drawn with the fallback glyph
        placeRenderedGlyph(sheet, placed, codePoint, false, face->glyph);
    }
    // Glyph index 0 is the font's missing-glyph box: what code points outside the atlas and broken text show.
    if (FT_Load_Glyph(face, 0, FT_LOAD_RENDER) == 0)
        placeRenderedGlyph(sheet, placed, 0, true, face->glyph);

    // Sheet rows are one byte per texel and need not be a multiple of 4 bytes long, so unpacking
    // is set to byte alignment before the upload.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLuint sheetTexture = uploadSheet(sheet);
    for (PlacedGlyph& entry : placed) {
        vexil::Glyph& glyph = entry.glyph;
        // Blank glyphs such as the space have no bitmap, so they get no texture or rectangle.
        // drawText skips any glyph whose texture id is 0.
        if (glyph.width > 0 && glyph.rows > 0) {
            const vexil::GlyphSheet::Rect rect = sheet.rectOf(entry.place, glyph.width, glyph.rows);
            glyph.textureId = sheetTexture;
            glyph.u0 = rect.u0;
            glyph.v0 = rect.v0;
            glyph.u1 = rect.u1;
            glyph.v1 = rect.v1;
        }
        // The missing-glyph box becomes the fallback, and the other glyphs are keyed by their code
        // point.
        if (entry.fallback) glyphs.setFallback(glyph);
        else glyphs.add(entry.codePoint, glyph);
    }

    glGenVertexArrays(1, &textVAO);
    glGenBuffers(1, &textVBO);
    glBindVertexArray(textVAO);
    glBindBuffer(GL_ARRAY_BUFFER, textVBO);
    // Space for one quad: 6 vertices of x, y, u, v. drawText streams each whole string into this
    // buffer through replaceStreamedBuffer.
    glBufferData(GL_ARRAY_BUFFER, 6 * 4 * sizeof(float), nullptr, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);

    // The face and library can go now, because each bitmap is on the uploaded sheet and each
    // metric is in the glyph table.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

void OpenGLRenderer::drawText(std::string_view text, int x, int y, int fontSize, const vexil::color& colour) const {
    const std::u32string codePoints = vexil::decodeUtf8(text);
    if (codePoints.empty())
        return;
    const std::vector<vexil::GlyphQuad> quads = glyphs.layout(codePoints, x, y, fontSize);

    // Every glyph lives on the one sheet texture: the whole string is one upload and one draw.
    // Blanks (spaces) have no bitmap; the layout already moved the pen past them.
    std::vector<float> vertices;
    vertices.reserve(quads.size() * 24);
    GLuint sheetTexture = 0;
    for (const vexil::GlyphQuad& quad : quads) {
        if (quad.glyph->textureId == 0)
            continue;
        // The glyphs share the sheet, so the last texture id seen serves the whole string.
        sheetTexture = quad.glyph->textureId;
        const std::vector<float> v = vexil::GlyphAtlas::quadVertices(quad);
        vertices.insert(vertices.end(), v.begin(), v.end());
    }
    if (vertices.empty())
        return;

    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(textProgram);
    const TextUniforms& uniforms = textUniformsOf(textProgram);
    const glm::mat4 localProjection = pixelProjection();
    glUniformMatrix4fv(uniforms.projection, 1, GL_FALSE, glm::value_ptr(localProjection));
    // Channels are scaled to 0..1, so 128 becomes about 0.502.
    glUniform4f(uniforms.colour, static_cast<float>(colour.r) / 255.0f, static_cast<float>(colour.g) / 255.0f,
                static_cast<float>(colour.b) / 255.0f, static_cast<float>(colour.a) / 255.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sheetTexture);
    glBindVertexArray(textVAO);
    glBindBuffer(GL_ARRAY_BUFFER, textVBO);
    vexil::replaceStreamedBuffer(GL_ARRAY_BUFFER, vertices.data(), vertices.size() * sizeof(float));
    // Each visible glyph added 24 floats at 4 per vertex, so three visible glyphs give 72 floats
    // and draw 18 vertices.
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size() / 4));
    glBindTexture(GL_TEXTURE_2D, 0);
    restoreDrawState();
}

// Decodes the text the same way drawText does, so measured and drawn strings agree on their code
// points.
int OpenGLRenderer::measureText(std::string_view text, int fontSize) const { return glyphs.measure(vexil::decodeUtf8(text), fontSize); }
