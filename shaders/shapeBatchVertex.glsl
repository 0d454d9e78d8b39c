#version 330 core
// Batched unit shapes and 3D lines, one instance each. The position is computed with the same
// expression as the basic program's, from the same model matrix, so a batch draws the very pixels
// the shapes drawn one by one would.
layout(location = 0) in vec3 aPos;
layout(location = 1) in float aLine;         // 1 for the segment (0, 0, 0) to (1, 0, 0), 0 for the shapes
layout(location = 5) in vec3 instanceOrigin; // a shape's centre, a line's start
layout(location = 6) in vec3 instanceExtent; // a shape's size on each axis, a line's end
layout(location = 7) in vec4 instanceColour; // already divided by 255

uniform mat4 projection;
uniform mat4 view;

flat out vec4 colour;

void main() {
    colour = instanceColour;
    if (aLine > 0.5) {
        mat4 model = mat4(1.0);
        vec3 end = aPos.x < 0.5 ? instanceOrigin : instanceExtent;
        gl_Position = projection * (view * (model * vec4(end, 1.0)));
    } else {
        mat4 model = mat4(vec4(instanceExtent.x, 0.0, 0.0, 0.0), vec4(0.0, instanceExtent.y, 0.0, 0.0),
                          vec4(0.0, 0.0, instanceExtent.z, 0.0), vec4(instanceOrigin, 1.0));
        gl_Position = projection * (view * (model * vec4(aPos, 1.0)));
    }
}
