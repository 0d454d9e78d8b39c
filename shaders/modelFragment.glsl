#version 330 core
// Lit static meshes without a texture: smooth shading of the material colour, times the tint.
struct Light {
    vec3 position;
    vec3 ambient;
    vec3 diffuse;
    vec3 specular;
};
struct Material {
    sampler2D diffuse;  // unit 0, bound only for textured meshes
    sampler2D specular; // unit 1, may hold a stale texture: never read
    vec3 diffuseColor;  // untextured meshes: the base colour
    vec3 ambientColor;  // usually 0 from glTF: the base colour stands in for it
    vec3 specularColor; // usually 0 from glTF, which turns the highlight off
    float shininess;    // usually 0 from glTF: clamped, since pow(x, 0) = 1 would paint everything white
    int hasTexture;
};

in vec3 FragPos;
in vec3 Normal;
in vec2 TexCoords;

uniform Light light;
uniform Material material;
uniform vec3 viewPos;
uniform vec4 tintColor;

out vec4 FragColor;

// The sky dome (radius 500) and anything as far out is drawn unlit: its faces point inward and
// away from the light, and lighting would only darken it.
const float UNLIT_DISTANCE = 300.0;

// How much of the diffuse light reaches a surface: wrapped around, so sides turned from the
// light fade to the ambient level instead of black.
float diffuseAmount(float facing) {
    return facing * 0.5 + 0.5;
}

void main() {
    vec4 base = vec4(material.diffuseColor, 1.0);
    if (length(FragPos) > UNLIT_DISTANCE) {
        FragColor = vec4(base.rgb * tintColor.rgb, base.a * tintColor.a);
        return;
    }
    vec3 n = normalize(Normal);
    // The light sits at (10, 10, 10) near the arena's centre; taken as a direction it lights a
    // 120-unit arena evenly.
    vec3 toLight = normalize(light.position);
    vec3 lit = base.rgb * (light.ambient + light.diffuse * diffuseAmount(dot(n, toLight)));
    vec3 halfway = normalize(toLight + normalize(viewPos - FragPos));
    lit += light.specular * material.specularColor * pow(max(dot(n, halfway), 0.0), max(material.shininess, 1.0));
    FragColor = vec4(lit * tintColor.rgb, base.a * tintColor.a);
}
