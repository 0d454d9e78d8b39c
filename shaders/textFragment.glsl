#version 330 core
// The glyph bitmap holds coverage in its red channel; the text colour's alpha scales it.
in vec2 texCoord;

uniform sampler2D glyph;
uniform vec4 textColor;

out vec4 FragColor;

void main() {
    FragColor = vec4(textColor.rgb, textColor.a * texture(glyph, texCoord).r);
}
