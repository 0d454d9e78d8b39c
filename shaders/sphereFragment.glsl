#version 330 core
// The sphere's pixels of a batched sphere square: each pixel's ray from the eye meets the sphere
// or the pixel is left alone; the depth is the nearest point met, so the sphere hides and is
// hidden as its mesh would be. Flat tint, alpha included, unlit.
flat in vec4 colour;
flat in vec4 sphere;
in vec3 eyePosition;

uniform mat4 projection;

out vec4 FragColor;

void main() {
    vec3 ray = normalize(eyePosition);
    vec3 centre = sphere.xyz;
    float along = dot(ray, centre);
    float discriminant = along * along - (dot(centre, centre) - sphere.w * sphere.w);
    if (discriminant < 0.0) discard;
    vec3 nearest = ray * (along - sqrt(discriminant));
    vec4 clip = projection * vec4(nearest, 1.0);
    float depth = (clip.z / clip.w) * 0.5 + 0.5;
    if (depth < 0.0) discard; // nearer than the near plane: clipped away, as the mesh's front would be
    gl_FragDepth = depth;
    FragColor = colour;
}
