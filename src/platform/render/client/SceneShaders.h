/*
 * Holds the GLSL text that SceneRenderer compiles, as vertex and fragment pairs for the plain
 * look, the post pass, the detailed look, the sky and the shadow map. Mesh stages turn positions
 * into world space and then clip space, while the sky and post stages make one large triangle
 * without any buffer. The shadow pair fills a depth map that the detailed fragment stage compares
 * against through vLightSpace. The renderer looks uniforms up by name as strings, so a uniform
 * renamed here must be renamed there too. The shared snippets read uniforms that must be declared
 * above the place where they are spliced in.
 */
#pragma once
// The GLSL of the scene renderer: one lit shader for every shape (one sun,
// ambient light, fog by distance) and the full-screen pass that copies the
// picture to the window with the vignette. The vignette's formula matches
// Vignette::Amount, which the tests check.

// Functions more than one stage uses, spliced in as string literals so every
// shader stays one constant. FogAmount needs uFogMode and uFog; PointLights
// needs uPointCount, uPointPositions and uPointColors.
#define KESTROW_GLSL_FOG_AMOUNT \
    R"(float FogAmount(float d) {
    if (uFogMode == 1) return clamp((d - uFog.y) / max(uFog.z - uFog.y, 1e-4), 0.0, 1.0);
    if (uFogMode == 2) return 1.0 - exp(-uFog.x * d);
    if (uFogMode == 3) { float k = uFog.x * d; return 1.0 - exp(-k * k); }
    return 0.0;
}
)"

#define KESTROW_GLSL_POINT_LIGHTS \
    R"(// Point lights, the same sum in either stage.
vec3 PointLights(vec3 at, vec3 n) {
    vec3 light = vec3(0.0);
    for (int i = 0; i < uPointCount; ++i) {
        vec3 d = uPointPositions[i].xyz - at;
        float dist = length(d);
        float reach = clamp(1.0 - dist / uPointPositions[i].w, 0.0, 1.0);
        float facing = max(dot(n, d / max(dist, 1e-4)), 0.0) * 0.8 + 0.2;
        light += uPointColors[i] * reach * reach * facing;
    }
    return light;
}
)"

namespace kestrow::shaders {

// Attributes 0, 1 and 2 are position, normal and colour, the same numbers as in the detailed and
// shadow stages, so one mesh layout serves them all. The world position is passed on because the
// fragment stage measures fog from it. The normal is not normalized here: interpolation between
// corners would shorten it again, so the fragment stage does it.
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

// Ambient light plus the sun's share, which max keeps at 0 on faces turned away, then fog over the
// result; alpha passes through for blending. Linear fog from 20 to 120 is (70 - 20) / 100 = 0.5 at
// distance 70, and the 1e-4 avoids a division by zero when start and end are equal. Mode 3 with
// density 0.01 at distance 100 gives 1 - exp(-1), about 0.63.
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
)" KESTROW_GLSL_FOG_AMOUNT R"(void main() {
    vec3 n = normalize(vNormal);
    vec4 base = uColor * vColor;
    vec3 lit = base.rgb * (uAmbient + uLightColor * max(dot(n, uToLight), 0.0));
    float fog = FogAmount(length(vWorld - uCameraPosition));
    oColor = vec4(mix(lit, uFogColor, fog), base.a);
}
)";

// Vertex numbers 0, 1 and 2 give the corners (-1, -1), (3, -1) and (-1, 3), with texture
// coordinates (0, 0), (2, 0) and (0, 2). Clipping leaves the square from -1 to 1, where the
// coordinates run exactly from 0 to 1. It needs a draw of three vertices starting at 0.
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

// The detailed look: the same lighting with hemisphere ambient, the sun's
// shadow map, up to four point lights and the generated surface patterns;
// a sky pass before the shapes and a depth-only pass for the shadow map.
namespace kestrow::shaders {

// The two halves of the sky light meet at n.y = 0, where both give uAmbient; straight up gives
// 1.15 times that, straight down uGround. Both stages read uPointPerPixel, so point lights are
// added in one of them and not twice. At half its range a light has a reach of 0.5, squared to
// 0.25, and faces turned away keep a fifth of it. Uniforms that both stages declare, such as the
// arrays of four, must keep matching types and sizes or the program will not link.
inline constexpr const char* kDetailVertex =
    R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform mat4 uLightViewProjection;
uniform vec3 uToLight;
uniform vec3 uAmbient;
uniform vec3 uGround;
uniform vec3 uCameraPosition;
uniform int uFogMode;   // 0 none, 1 linear, 2 exponential, 3 exponential squared
uniform vec3 uFog;      // density, start, end
uniform int uPointCount;
uniform vec4 uPointPositions[4];  // xyz, range
uniform vec3 uPointColors[4];     // colour times intensity
uniform int uPointPerPixel;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vLightSpace;
out vec3 vLight;   // ambient and point lights
out float vSun;    // how squarely the sun meets the surface
out float vFog;
)" KESTROW_GLSL_FOG_AMOUNT KESTROW_GLSL_POINT_LIGHTS
    R"(// The light that changes slowly over a surface is worked out per vertex: a
// software renderer has far more pixels to shade than vertices. Point
// lights on a large face with few vertices (a floor, a wall) are summed per
// pixel instead, or a fire's light would fall between its corners.
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 n = normalize(uNormalMatrix * aNormal);
    vWorld = world.xyz;
    vNormal = n;
    vColor = aColor;
    vLightSpace = uLightViewProjection * world;
    // Sky light from above (a little more on faces turned up to it), the
    // ground's bounce on faces turned down.
    vec3 light = n.y >= 0.0 ? uAmbient * (1.0 + 0.15 * n.y) : mix(uAmbient, uGround, -n.y);
    if (uPointPerPixel == 0) light += PointLights(world.xyz, n);
    vLight = light;
    vSun = max(dot(n, uToLight), 0.0);
    vFog = FogAmount(length(world.xyz - uCameraPosition));
    gl_Position = uViewProjection * world;
}
)";

// Compiled once per pattern, after a line "#define PATTERN n": a software
// renderer runs a shader's every branch it cannot rule out, so each pattern
// gets a program of its own.
inline constexpr const char* kDetailFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vLightSpace;
in vec3 vLight;
in float vSun;
in float vFog;
uniform vec4 uColor;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform float uTime;
uniform sampler2DShadow uShadowMap;
uniform int uShadowOn;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform sampler2D uNoise;         // r broad, g fine, b a second broad layer
uniform int uPointCount;
uniform vec4 uPointPositions[4];
uniform vec3 uPointColors[4];
uniform int uPointPerPixel;
out vec4 oColor;

)" KESTROW_GLSL_POINT_LIGHTS R"(
float Hash(vec3 p) {
    p = fract(p * 0.3183099 + 0.1);
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
// Along the surface: u across it, v up it (or the second horizontal axis on a floor).
vec2 SurfaceCoordinates(vec3 n) {
    if (abs(n.y) > 0.7) return vWorld.xz;
    return vec2(abs(n.x) > abs(n.z) ? vWorld.z : vWorld.x, vWorld.y);
}
// PATTERN: 0 plain, 1 noise, 2 planks, 3 stones, 4 water, 5 glow.
vec3 Pattern(vec3 base, vec3 n) {
#if PATTERN == 1
        // Walls of rock and trunks slide the pattern along with their height.
        vec2 p = vWorld.xz + vec2(vWorld.y * 0.6, -vWorld.y * 0.6);
        // One lookup: the channels hold patches, grain and a second layer
        // of patches at their own scales.
        vec3 noise = texture(uNoise, p * 0.06).rgb;
        return base * (0.8 + 0.3 * noise.r + 0.3 * (noise.g - 0.5)) * (0.88 + 0.24 * noise.b);
#elif PATTERN == 2
        vec2 uv = SurfaceCoordinates(n);
        float row = uv.y / 0.26;
        float edge = min(fract(row), 1.0 - fract(row));
        float seam = smoothstep(0.02, 0.09, edge);
        float board = Hash(vec3(floor(row), 3.7, 1.3));
        float grain = texture(uNoise, vec2(uv.x * 0.1, row * 0.7)).g;
        return base * (0.55 + 0.45 * seam) * (0.82 + 0.26 * board) * (0.88 + 0.22 * grain);
#elif PATTERN == 3
        vec2 uv = SurfaceCoordinates(n) / vec2(0.55, 0.32);
        uv.x += mod(floor(uv.y), 2.0) * 0.5;
        vec2 cell = floor(uv);
        vec2 f = fract(uv);
        float edge = min(min(f.x, 1.0 - f.x) * 0.55, min(f.y, 1.0 - f.y) * 0.32);
        float mortar = smoothstep(0.01, 0.035, edge);
        float block = Hash(vec3(cell, 7.1));
        float grit = texture(uNoise, uv * 0.3).g;
        vec3 stone = base * (0.75 + 0.35 * block) * (0.9 + 0.2 * grit);
        return mix(base * 1.15 + 0.06, stone, mortar);
#elif PATTERN == 4
        float ripple = texture(uNoise, vWorld.xz * 0.05 + vec2(uTime * 0.02, 0.0)).r +
                       0.5 * texture(uNoise, vWorld.xz * 0.15 - vec2(0.0, uTime * 0.03)).g;
        return base * (0.85 + 0.25 * ripple);
#endif
    return base;
}
float Shadow() {
    if (uShadowOn == 0) return 1.0;
    vec3 p = vLightSpace.xyz / vLightSpace.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Steeper to the sun, more bias: keeps the lit side free of speckles.
    float bias = uShadowTexel * (1.5 + 2.5 * (1.0 - vSun));
    // One lookup: the linear filter of a depth-compare sampler already blends
    // the four nearest comparisons, which softens the edge enough.
    return texture(uShadowMap, vec3(p.xy, p.z - bias));
}
void main() {
    vec4 base = uColor * vColor;
#if PATTERN == 5
    {
        // A flame lights itself: brighter at its root, wavering with time.
        float wobble = texture(uNoise, vWorld.xy * 0.2 + vec2(uTime * 0.1)).g;
        float flicker = 0.85 + 0.3 * sin(uTime * 11.0 + vWorld.y * 6.0) * wobble;
        oColor = vec4(mix(base.rgb * flicker * 1.2, uFogColor, vFog), base.a);
    }
#else
    vec3 albedo = Pattern(base.rgb, vNormal);
    float sun = gl_FrontFacing ? vSun : 0.0;
    float shade = sun > 0.0 ? 1.0 - uShadowStrength * (1.0 - Shadow()) : 1.0;
    vec3 light = vLight + uLightColor * sun * shade;
    if (uPointPerPixel != 0) light += PointLights(vWorld, normalize(vNormal));
    vec3 lit = albedo * light;
#if PATTERN == 4
    vec3 n = normalize(vNormal);
    vec3 view = normalize(uCameraPosition - vWorld);
    float glint = pow(max(dot(reflect(-uToLight, n), view), 0.0), 60.0);
    lit += uLightColor * glint * 0.6 * shade;
#endif
    oColor = vec4(mix(lit, uFogColor, vFog), base.a);
#endif
}
)";

// With z and w both 1 the depth is 1 after the divide, which is why DrawSky switches to GL_LEQUAL.
// The inverse matrix carries each corner of the far plane back to world space, still undivided;
// the fragment stage divides by w per pixel to find the direction it looks in.
inline constexpr const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInverseViewProjection;
out vec4 vFar;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    // Linear across the screen before the divide, so it may be interpolated.
    vFar = uInverseViewProjection * vec4(p, 1.0, 1.0);
    gl_Position = vec4(p, 1.0, 1.0);  // on the far plane, behind everything drawn
}
)";

// Blends from the horizon colour to the sky colour by the square root of the height, so a
// direction with y = 0.25 is already halfway; below the horizon the clamp keeps the horizon
// colour. Squaring six times raises the cosine to the 64th power for the halo: 0.99 becomes about
// 0.53, and a quarter of that is added. The disc has a soft edge of 0.0004 in cosine on either
// side of uSunCos, and a uSunCos of 2 yields no disc.
inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec4 vFar;
uniform vec3 uCameraPosition;
uniform vec3 uSkyColor;
uniform vec3 uHorizonColor;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform float uSunCos;
out vec4 oColor;
void main() {
    vec3 dir = normalize(vFar.xyz / vFar.w - uCameraPosition);
    vec3 sky = mix(uHorizonColor, uSkyColor, sqrt(clamp(dir.y, 0.0, 1.0)));
    float toSun = dot(dir, uToLight);
    float disc = smoothstep(uSunCos - 0.0004, uSunCos + 0.0004, toSun);
    float glow = max(toSun, 0.0);
    glow *= glow; glow *= glow; glow *= glow; glow *= glow; glow *= glow; glow *= glow;
    float halo = glow * 0.25;
    vec3 sun = min(uLightColor * 1.3, vec3(1.0));
    oColor = vec4(mix(sky + sun * halo, sun, disc), 1.0);
}
)";

// Places a vertex as the sun sees it. The matrix must be the one kDetailVertex uses for
// vLightSpace, or the stored depths and the compared ones would not belong together. Position is
// the sole input, as colour and normal have no effect on depth.
inline constexpr const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * uModel * vec4(aPosition, 1.0);
}
)";

// Empty on purpose: the depth is written from gl_Position without any help from this stage, and
// there is no colour to write.
inline constexpr const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

}  // namespace kestrow::shaders
