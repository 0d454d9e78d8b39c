#version 330 core
// Batched shapes: each instance's own colour, alpha included, unlit (as the basic program's tint).
flat in vec4 colour;

out vec4 FragColor;

void main() {
    FragColor = colour;
}
