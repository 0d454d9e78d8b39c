#version 330 core
// The image multiplied by the tint; the tint's alpha fades it.
in vec2 texCoord;

uniform sampler2D texture1;
uniform vec4 tintColor;

out vec4 FragColor;

void main() {
    FragColor = texture(texture1, texCoord) * tintColor;
}
