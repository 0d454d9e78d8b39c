#version 330 core
// Flat shapes: 2D rectangles and circle outlines (z = 0, pixels) and 3D lines, points and wire frames.
layout(location = 0) in vec3 aPos;

uniform mat4 projection;
uniform mat4 view;
uniform mat4 model;

void main() {
    gl_Position = projection * (view * (model * vec4(aPos, 1.0)));
}
