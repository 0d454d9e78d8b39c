#version 330 core
// Shared by the basic and polygon2D programs, so it reads no varyings: the tint, alpha included, unlit.
uniform vec4 tintColor;

out vec4 FragColor;

void main() {
    FragColor = tintColor;
}
