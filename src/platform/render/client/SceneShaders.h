#pragma once
// The GLSL of the scene renderer: one lit shader for every shape (one sun,
// ambient light, fog by distance) and the full-screen pass that copies the
// picture to the window with the vignette. The vignette's formula matches
// Vignette::Amount, which the tests check.
namespace kestrow::shaders {

inline constexpr const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
uniform vec4 uColor;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform int uFogMode;   // 0 none, 1 linear, 2 exponential, 3 exponential squared
uniform vec3 uFog;      // density, start, end
out vec4 oColor;
float FogAmount(float d) {
    if (uFogMode == 1) return clamp((d - uFog.y) / max(uFog.z - uFog.y, 1e-4), 0.0, 1.0);
    if (uFogMode == 2) return 1.0 - exp(-uFog.x * d);
    if (uFogMode == 3) { float k = uFog.x * d; return 1.0 - exp(-k * k); }
    return 0.0;
}
void main() {
    vec3 n = normalize(vNormal);
    vec4 base = uColor * vColor;
    vec3 lit = base.rgb * (uAmbient + uLightColor * max(dot(n, uToLight), 0.0));
    float fog = FogAmount(length(vWorld - uCameraPosition));
    oColor = vec4(mix(lit, uFogColor, fog), base.a);
}
)";

inline constexpr const char* kPostVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    // One triangle that covers the screen; no vertex buffer needed.
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

inline constexpr const char* kPostFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uScene;
uniform float uIntensity;
uniform float uSmoothness;
uniform float uAspect;
uniform vec3 uVignetteColor;
uniform vec2 uCenter;   // fractions from the top-left
out vec4 oColor;
void main() {
    vec3 c = texture(uScene, vUv).rgb;
    vec2 point = vec2(vUv.x, 1.0 - vUv.y);
    vec2 d = (point - uCenter) * vec2(uAspect, 1.0);
    float radius = length(d) / length(vec2(uAspect, 1.0) * 0.5);
    float intensity = clamp(uIntensity, 0.0, 1.0);
    float soft = max(clamp(uSmoothness, 0.0, 1.0), 0.01);
    float t = clamp((radius - (1.0 - intensity)) / soft, 0.0, 1.0);
    oColor = vec4(mix(c, uVignetteColor, t * t * (3.0 - 2.0 * t) * intensity), 1.0);
}
)";

}  // namespace kestrow::shaders
