#include <glad/gl.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <string>

#include <glm/gtc/type_ptr.hpp>

#include "Check.hpp"
#include "EngineContent.hpp"
#include "platform/glfw/OpenGLRenderer.hpp"
#include "Graphics/Utf8.hpp"

namespace {

// In words: Debian's FreeType is built without its own error texts.
std::string freeTypeError(FT_Error error) {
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

// Uploads the glyph FreeType just rendered as a red-channel texture (no texture for an empty bitmap).
vexil::Glyph uploadGlyph(FT_GlyphSlot slot) {
    vexil::Glyph glyph;
    glyph.width = static_cast<int>(slot->bitmap.width);
    glyph.rows = static_cast<int>(slot->bitmap.rows);
    glyph.bearingX = slot->bitmap_left;
    glyph.bearingY = slot->bitmap_top;
    glyph.advance = static_cast<std::uint32_t>(slot->advance.x);
    if (glyph.width > 0 && glyph.rows > 0) {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, glyph.width, glyph.rows, 0, GL_RED, GL_UNSIGNED_BYTE, slot->bitmap.buffer);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glyph.textureId = texture;
    }
    return glyph;
}

} // namespace

void OpenGLRenderer::initFontTexture() {
    const char* fontPath = vexil::EngineContent::current().fontPath.c_str();
    FT_Library library = nullptr;
    FT_Error error = FT_Init_FreeType(&library);
    VEXIL_CONTENT_CHECK(error == 0, std::string{"cannot load "} + fontPath + ": the font library failed to start (" + freeTypeError(error) + ")");
    VEXIL_CONTENT_CHECK(std::filesystem::is_regular_file(fontPath), std::string{"cannot load "} + fontPath + ": file not found");
    FT_Face face = nullptr;
    error = FT_New_Face(library, fontPath, 0, &face);
    VEXIL_CONTENT_CHECK(error == 0, std::string{"cannot load "} + fontPath + ": " + freeTypeError(error));
    error = FT_Set_Pixel_Sizes(face, 0, vexil::GlyphAtlas::atlasPixelSize);
    VEXIL_CONTENT_CHECK(error == 0, std::string{"cannot load "} + fontPath + ": no 48-pixel size (" + freeTypeError(error) + ")");

    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (char32_t codePoint = vexil::GlyphAtlas::firstCodePoint; codePoint <= vexil::GlyphAtlas::lastCodePoint; ++codePoint) {
        if (FT_Load_Char(face, codePoint, FT_LOAD_RENDER) != 0)
            continue; // drawn with the fallback glyph
        glyphs.add(codePoint, uploadGlyph(face->glyph));
    }
    // Glyph index 0 is the font's missing-glyph box: what code points outside the atlas and broken text show.
    if (FT_Load_Glyph(face, 0, FT_LOAD_RENDER) == 0)
        glyphs.setFallback(uploadGlyph(face->glyph));
    glBindTexture(GL_TEXTURE_2D, 0);

    glGenVertexArrays(1, &textVAO);
    glGenBuffers(1, &textVBO);
    glBindVertexArray(textVAO);
    glBindBuffer(GL_ARRAY_BUFFER, textVBO);
    glBufferData(GL_ARRAY_BUFFER, 6 * 4 * sizeof(float), nullptr, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);

    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

void OpenGLRenderer::drawText(std::string_view text, int x, int y, int fontSize, const vexil::color& colour) const {
    const std::u32string codePoints = vexil::decodeUtf8(text);
    if (codePoints.empty())
        return;
    const std::vector<vexil::GlyphQuad> quads = glyphs.layout(codePoints, x, y, fontSize);

    // All glyph quads go up in one upload; each glyph is still its own texture, so one draw per glyph.
    std::vector<float> vertices;
    vertices.reserve(quads.size() * 24);
    for (const vexil::GlyphQuad& quad : quads) {
        const std::vector<float> v = vexil::GlyphAtlas::quadVertices(quad);
        vertices.insert(vertices.end(), v.begin(), v.end());
    }

    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(textProgram);
    const glm::mat4 localProjection = pixelProjection();
    setMatrix4(textProgram, "projection", glm::value_ptr(localProjection));
    setColor(textProgram, "textColor", colour);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(textVAO);
    glBindBuffer(GL_ARRAY_BUFFER, textVBO);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_DYNAMIC_DRAW);
    for (std::size_t i = 0; i < quads.size(); ++i) {
        if (quads[i].glyph->textureId == 0) // a blank (space): nothing to draw, the pen already moved
            continue;
        glBindTexture(GL_TEXTURE_2D, quads[i].glyph->textureId);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(i * 6), 6);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    restoreDrawState();
}

int OpenGLRenderer::measureText(std::string_view text, int fontSize) const { return glyphs.measure(vexil::decodeUtf8(text), fontSize); }
