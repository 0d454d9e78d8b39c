#version 330 core
// Batched spheres as camera-facing squares: a flat-tinted sphere shows on screen as the region
// its silhouette cone covers, so a square at the centre, across the line of sight and big enough
// to hold that cone's cross-section, lets the fragment program find the sphere's pixels by
// casting each pixel's ray at it (two triangles instead of a tessellated mesh).
layout(location = 0) in vec2 aCorner;        // (+-1, +-1)
layout(location = 5) in vec3 instanceOrigin; // the centre
layout(location = 6) in vec3 instanceExtent; // the radius, the same on each axis
layout(location = 7) in vec4 instanceColour; // already divided by 255

uniform mat4 projection;
uniform mat4 view;

flat out vec4 colour;
flat out vec4 sphere; // centre (eye space) and radius
out vec3 eyePosition; // of this point of the square

void main() {
    colour = instanceColour;
    vec3 centre = (view * vec4(instanceOrigin, 1.0)).xyz;
    float radius = instanceExtent.x;
    sphere = vec4(centre, radius);
    float distanceSquared = dot(centre, centre);
    float radiusSquared = radius * radius;
    if (distanceSquared <= radiusSquared * 1.0001) {
        // The eye is inside: only back faces, which are culled, would face it. Nothing to draw.
        eyePosition = vec3(0.0);
        gl_Position = vec4(0.0, 0.0, 2.0, 1.0);
        return;
    }
    vec3 forward = centre * inversesqrt(distanceSquared);
    vec3 side = normalize(cross(forward, abs(forward.y) < 0.99 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0)));
    vec3 up = cross(side, forward);
    // Half the side of the square that holds the tangent cone's circle in the centre's plane.
    float halfSide = radius * sqrt(distanceSquared / (distanceSquared - radiusSquared));
    eyePosition = centre + (aCorner.x * side + aCorner.y * up) * halfSide;
    gl_Position = projection * vec4(eyePosition, 1.0);
}
