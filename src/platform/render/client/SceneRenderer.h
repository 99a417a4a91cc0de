#pragma once
// Draws the world every frame, in the Render phase: every camera in ascending
// depth, each the active MeshShapes on the layers of its culling mask (opaque
// ones first, then the see-through ones blended, skipping those outside its
// view), lit by the sun, ambient
// light and fog of the scene; then the full-screen pass with the vignette.
// Widgets are drawn after it by the UI service, so the vignette never dims
// them. Client only; a headless world adds none.
//
// Meshes are made once: one per primitive kind in its unit size (the shape's
// size scales it), one per capsule proportion, one per terrain.
//
// Two looks: the detailed one (the default) draws a sky gradient with the
// sun, the sun's shadow map, hemisphere ambient light, point lights and the
// shapes' surface patterns; the plain one draws flat-lit colours on a sky of
// one colour, the cheapest picture, kept for slow machines and to measure
// the detailed look against. The machine's display settings choose the look,
// the shadows, how far shapes are drawn and the scale of the scene's picture.
#include <array>
#include <map>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/engine/WeakRef.h"
#include "platform/engine/WorldService.h"
#include "platform/render/Frustum.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Vignette.h"
#include "platform/render/client/GlMesh.h"
#include "platform/render/client/GlProgram.h"
#include "platform/render/client/OffscreenTarget.h"
#include "platform/render/client/ShadowMap.h"

namespace kestrow {

class Camera;
class MeshShape;
class PointLight;
class Window;
class World;

class SceneRenderer : public WorldService {
  public:
    struct FrameStats {
        int cameras = 0;
        int drawCalls = 0;
        int culled = 0;  // shapes outside a camera's view
        size_t triangles = 0;
        int shadowCasters = 0;  // shapes drawn into the shadow map
        int pointLights = 0;
    };

    SceneRenderer(World& world, Window& window);
    ~SceneRenderer() override;

    void Render() override;
    // Releases every GL object while the window's context still exists.
    void Shutdown() override;
    bool ready() const { return ready_; }
    const FrameStats& lastFrame() const { return stats_; }
    bool detailed() const { return detailed_; }
    void SetDetailed(bool detailed) { detailed_ = detailed; }

  private:
    struct Uniforms {
        int model, viewProjection, normalMatrix, color, toLight, lightColor, ambient,
            cameraPosition, fogColor, fogMode, fog;
        int scene, intensity, smoothness, aspect, vignetteColor, center;
    };
    struct DetailUniforms {
        int model, viewProjection, normalMatrix, color, toLight, lightColor, ambient, ground,
            cameraPosition, fogColor, fogMode, fog, pattern, time, lightViewProjection, shadowMap,
            shadowOn, shadowStrength, shadowTexel, pointCount, pointPositions, pointColors;
        int skyInverse, skyCamera, skyColor, skyHorizon, skyToLight, skyLightColor, skySunCos;
        int shadowModel, shadowLightViewProjection;
        int noise, pointPerPixel;
    };
    struct Draw {
        const GlMesh* mesh;
        glm::mat4 model;
        Vector3 centre{0, 0, 0};  // of the mesh's box, in mesh units
        Vector3 half{0.5f, 0.5f, 0.5f};
    };
    struct TerrainMesh {
        WeakRef<MeshShape> shape;
        size_t samples = 0;
        GlMesh mesh;
        Vector3 centre, half;
    };

    void BuildDetail();
    DetailUniforms DetailLocations(const GlProgram& program) const;
    void UseDetail(int pattern);
    void DrawPattern(const Camera& camera, const Frustum& view, bool transparent, int pattern);
    void CollectShapes();
    void CollectCameras();
    void DrawCamera(const Camera& camera, const glm::ivec2& target);
    void SetEnvironment(const Camera& camera);
    void SetDetailEnvironment(const Camera& camera);
    void SetPointLights(const Camera& camera);
    void DrawSky(const Camera& camera, const glm::mat4& viewProjection);
    void RenderShadows();
    const RenderSettings& Environment() const;
    // Under water: the scene's settings with the water's tint, near fog and no sky.
    void BeginUnderwater(const glm::vec3& colour);
    bool PointLitPerPixel(const MeshShape& shape, const Draw& draw) const;
    void DrawShapes(const Camera& camera, const Frustum& view, bool transparent);
    bool Resolve(const MeshShape& shape, Draw& out);
    const GlMesh* Capsule(const MeshShape& shape);
    // A rock's or tier's mesh, grown once per kind and seed.
    const GlMesh* Grown(const MeshShape& shape);
    const TerrainMesh* Terrain(const MeshShape& shape);
    void PostPass(const glm::ivec2& size);

    World& world_;
    Window& window_;
    bool ready_ = false;
    static constexpr int kPatterns = 6;  // SurfacePattern's values
    GlProgram lit_, post_, sky_, shadow_;
    std::array<GlProgram, kPatterns> details_;
    Uniforms u_{};
    std::array<DetailUniforms, kPatterns> dp_{};
    DetailUniforms d_{};  // of the detailed program in use
    bool detailed_ = true;
    // This frame's, from the machine's display settings.
    bool look_ = true;
    float drawDistance_ = 0;
    Vector3 eye_{0, 0, 0};
    ShadowMap shadowMap_;
    static constexpr int kNoiseSize = 256;
    unsigned noiseTexture_ = 0;
    bool shadowsDrawn_ = false;  // this frame's map holds the sun's view
    glm::mat4 lightViewProjection_{1};
    GlMesh box_, sphere_, cylinder_, cone_, plane_;
    std::map<int, GlMesh> capsules_;    // by height / width in hundredths
    std::map<uint64_t, GlMesh> grown_;  // by kind (high half) and seed
    std::unordered_map<const MeshShape*, TerrainMesh> terrains_;
    OffscreenTarget target_;
    unsigned emptyVertexArray_ = 0;
    std::vector<Camera*> cameras_;
    std::vector<MeshShape*> shapes_;
    std::vector<PointLight*> pointLights_;
    std::vector<glm::vec4> drawnLights_;  // this camera's: position and range
    FrameStats stats_;
    const RenderSettings defaults_;  // for a scene without its own
    // The scene's look under water, for a camera whose eye is in a water volume.
    RenderSettings underwater_;
    const RenderSettings* environmentOverride_ = nullptr;
    const Vignette noVignette_;
};

}  // namespace kestrow
