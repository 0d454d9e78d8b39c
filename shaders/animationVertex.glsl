#version 330 core
// Every mesh of a model with animation clips (riders, mount). Each vertex is moved from its bind
// pose by up to four weighted bone matrices. Free slots (id -1, weight 0) and ids outside the
// array are skipped; a vertex with no weight at all is passed through as stored, so an unskinned
// mesh inside an animated model stays where it was authored instead of collapsing to the origin.
const int MAX_BONES = 128;

layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aTexCoords;
layout(location = 3) in ivec4 boneIds;
layout(location = 4) in vec4 weights;

uniform mat4 projection;
uniform mat4 view;
uniform mat4 model;
uniform mat4 finalBonesMatrices[MAX_BONES];

out vec3 FragPos;
out vec3 Normal;
out vec2 TexCoords;

// The normal matrix (the inverse transpose of m) up to a positive factor, which the fragment
// program's normalize takes out: three cross products where inverse() would invert a whole
// matrix for every vertex, the larger part of a vertex's cost on a software renderer.
mat3 normalMatrixOf(mat3 m) {
    mat3 cofactors = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    return dot(m[0], cofactors[0]) < 0.0 ? -cofactors : cofactors;
}

void main() {
    mat4 skin = mat4(0.0);
    float total = 0.0;
    for (int i = 0; i < 4; ++i) {
        int id = boneIds[i];
        float w = weights[i];
        if (id < 0 || id >= MAX_BONES || w == 0.0)
            continue;
        skin += finalBonesMatrices[id] * w;
        total += w;
    }
    if (total < 1e-4)
        skin = mat4(1.0);

    vec4 world = model * (skin * vec4(aPos, 1.0));
    FragPos = world.xyz;
    Normal = normalMatrixOf(mat3(model) * mat3(skin)) * aNormal;
    TexCoords = aTexCoords;
    // Each matrix meets the vector alone: a product of two matrices, for every vertex, costs four
    // matrix-vector products.
    gl_Position = projection * (view * world);
}
