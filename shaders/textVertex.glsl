#version 330 core
// Glyph quads: (x, y) in pixels and (u, v) into the glyph's bitmap. Only the projection is set for text.
layout(location = 0) in vec4 vertex;

uniform mat4 projection;

out vec2 texCoord;

void main() {
    texCoord = vertex.zw;
    gl_Position = projection * vec4(vertex.xy, 0.0, 1.0);
}
