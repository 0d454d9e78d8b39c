#version 330 core
// 2D lines, filled circles, triangles and rings, positions in pixels.
layout(location = 0) in vec2 aPos;

uniform mat4 projection;
uniform mat4 view;
uniform mat4 model;

void main() {
    gl_Position = projection * (view * (model * vec4(aPos, 0.0, 1.0)));
}
