/*
 * Draws the world's shapes through each camera into an offscreen picture, then puts that picture
 * on the window. Render gathers shapes, lights and cameras afresh, fills the shadow map once, and
 * lets every camera draw opaque shapes, sky and see-through shapes in that order. The plain look
 * uses one program, the detailed look one program for each surface pattern. The member d_ holds
 * the uniform locations of the pattern last picked by UseDetail, so detail uniforms may be set
 * only after that call. Meshes are built on first use and kept until Shutdown.
 */
#include "platform/render/client/SceneRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/engine/World.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshShape.h"
#include "platform/render/NoiseTexture.h"
#include "platform/render/PointLight.h"
#include "platform/render/PrimitiveMeshes.h"
#include "platform/render/ProceduralMeshes.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Vignette.h"
#include "platform/render/WaterView.h"
#include "platform/render/client/SceneShaders.h"
#include "platform/render/client/Window.h"

namespace kestrow {

namespace {

// Camera rectangles count from the top-left; GL viewports from the bottom-left.
glm::ivec4 Viewport(const Camera& camera, const glm::ivec2& target) {
    // On an 800 by 600 target the rectangle (0.5, 0, 0.5, 0.5) gives x 400, width 400, height 300
    // and top 0, so y is 600 - 0 - 300 = 300: the top right quarter. Width and height are at least
    // one pixel, because DrawCamera divides one by the other.
    glm::vec4 r = glm::clamp(camera.rect, glm::vec4(0), glm::vec4(1));
    auto x = static_cast<int>(std::lround(r.x * static_cast<float>(target.x)));
    auto w = static_cast<int>(std::lround(r.z * static_cast<float>(target.x)));
    auto h = static_cast<int>(std::lround(r.w * static_cast<float>(target.y)));
    auto top = static_cast<int>(std::lround(r.y * static_cast<float>(target.y)));
    return {x, target.y - top - h, std::max(w, 1), std::max(h, 1)};
}

bool Transparent(const MeshShape& shape) {
    // The small margin keeps a colour that rounding left just under 1 among the opaque shapes.
    // Each shape falls in exactly one of the two passes.
    return shape.color.a < 0.999f;
}

// A sphere around the mesh's box, carried through the model matrix (any scale or turn).
// Beyond `reach` metres from `eye` (0: no limit) a shape counts as out of view.
bool Visible(const Vector3& centre, const Vector3& half, const glm::mat4& model,
             const Frustum& view, const Vector3& eye = {}, float reach = 0) {
    Vector3 world = Vector3(model * glm::vec4(centre, 1));
    float r2 = 0;
    for (int axis = 0; axis < 3; ++axis) {
        // The length of a matrix column is the scale along that axis, whatever the turn. Half
        // sizes of 0.5 under scales 2, 2 and 4 give extents 1, 1 and 2, so the radius is the root
        // of 6, about 2.45.
        float extent = glm::length(Vector3(model[axis])) * half[axis];
        r2 += extent * extent;
    }
    const float radius = std::sqrt(r2);
    // Measured to the near side of the sphere, so a big shape does not vanish while part of it is
    // within reach. With a reach of 100 and a radius of 20 it goes once its centre is more than
    // 120 away.
    if (reach > 0 && glm::length(world - eye) - radius > reach) return false;
    return view.Intersects(world, radius);
}

glm::ivec2 Scaled(const glm::ivec2& size, float scale) {
    // 1280 by 720 at 0.75 becomes 960 by 540. A minimised window or a tiny scale still yields one
    // pixel each way.
    return glm::max(glm::ivec2(glm::round(glm::vec2(size) * scale)), glm::ivec2(1));
}

// Hands, feet, faces and small items: their shadows are a few texels of the
// map, and a software renderer pays for every draw, so they cast none.
bool TooSmallToCast(const Vector3& half, const glm::mat4& model) {
    float r2 = 0;
    for (int axis = 0; axis < 3; ++axis) {
        float extent = glm::length(Vector3(model[axis])) * half[axis];
        r2 += extent * extent;
    }
    // Squares are compared, which saves the root. A cube 0.2 wide has 3 * 0.1 * 0.1 = 0.03, under
    // the limit of 0.0484, and casts nothing; one 0.3 wide has 0.0675 and casts.
    return r2 < 0.22f * 0.22f;
}

}  // namespace

SceneRenderer::SceneRenderer(World& world, Window& window) : world_(world), window_(window) {
    window_.MakeCurrent();
    // Only these two programs are essential. If either fails, ready_ stays false and Render
    // returns at once, whereas a failure in BuildDetail merely leaves the plain look.
    ready_ = lit_.Build(shaders::kLitVertex, shaders::kLitFragment, world_.log()) &&
             post_.Build(shaders::kPostVertex, shaders::kPostFragment, world_.log());
    if (!ready_) return;
    auto l = [&](const char* name) { return lit_.Uniform(name); };
    auto p = [&](const char* name) { return post_.Uniform(name); };
    // The values fill the struct by position, so the order here must follow the order of its
    // fields. A new uniform has to go into the same place in both.
    u_ = {l("uModel"),     l("uViewProjection"), l("uNormalMatrix"), l("uColor"),
          l("uToLight"),   l("uLightColor"),     l("uAmbient"),      l("uCameraPosition"),
          l("uFogColor"),  l("uFogMode"),        l("uFog"),          p("uScene"),
          p("uIntensity"), p("uSmoothness"),     p("uAspect"),       p("uVignetteColor"),
          p("uCenter")};
    BuildDetail();
    box_.Upload(PrimitiveMeshes::Box());
    sphere_.Upload(PrimitiveMeshes::Sphere());
    cylinder_.Upload(PrimitiveMeshes::Cylinder());
    cone_.Upload(PrimitiveMeshes::Cone());
    plane_.Upload(PrimitiveMeshes::Plane());
    // The core profile refuses to draw without a vertex array bound. The sky and the full-screen
    // pass read no vertex buffers, so they bind this empty one.
    glGenVertexArrays(1, &emptyVertexArray_);
    cameras_.reserve(8);
    shapes_.reserve(1024);
}

SceneRenderer::DetailUniforms SceneRenderer::DetailLocations(const GlProgram& program) const {
    auto d = [&](const char* name) { return program.Uniform(name); };
    auto k = [&](const char* name) { return sky_.Uniform(name); };
    // Filled by position, like the plain table. The sky and shadow locations are repeated in every
    // pattern's table, so they can be read from d_ whichever pattern was used last.
    return {d("uModel"),
            d("uViewProjection"),
            d("uNormalMatrix"),
            d("uColor"),
            d("uToLight"),
            d("uLightColor"),
            d("uAmbient"),
            d("uGround"),
            d("uCameraPosition"),
            d("uFogColor"),
            d("uFogMode"),
            d("uFog"),
            d("uPattern"),
            d("uTime"),
            d("uLightViewProjection"),
            d("uShadowMap"),
            d("uShadowOn"),
            d("uShadowStrength"),
            d("uShadowTexel"),
            d("uPointCount"),
            d("uPointPositions"),
            d("uPointColors"),
            k("uInverseViewProjection"),
            k("uCameraPosition"),
            k("uSkyColor"),
            k("uHorizonColor"),
            k("uToLight"),
            k("uLightColor"),
            k("uSunCos"),
            shadow_.Uniform("uModel"),
            shadow_.Uniform("uLightViewProjection"),
            d("uNoise"),
            d("uPointPerPixel")};
}

void SceneRenderer::UseDetail(int pattern) {
    // Each linked program has its own uniform locations. Changing the program and the table
    // together keeps a later glUniform call from writing to a location that belongs to another
    // pattern.
    details_[static_cast<size_t>(pattern)].Use();
    d_ = dp_[static_cast<size_t>(pattern)];
}

void SceneRenderer::BuildDetail() {
    bool built = true;
    for (int pattern = 0; pattern < kPatterns; ++pattern) {
        // The pattern number is compiled in, giving one specialised program per pattern. The
        // version line must come first in GLSL, so it is added here ahead of the define, and the
        // shared fragment text follows both.
        std::string fragment = "#version 330 core\n#define PATTERN " + std::to_string(pattern) +
                               "\n" + shaders::kDetailFragment;
        built = built && details_[static_cast<size_t>(pattern)].Build(
                             shaders::kDetailVertex, fragment.c_str(), world_.log());
    }
    built = built && sky_.Build(shaders::kSkyVertex, shaders::kSkyFragment, world_.log()) &&
            shadow_.Build(shaders::kShadowVertex, shaders::kShadowFragment, world_.log());
    // A driver that cannot build the detailed look still draws the plain one.
    if (!built) {
        detailed_ = false;
        world_.log().Error("the detailed look could not be built; drawing the plain one");
        return;
    }
    // Locations exist only once a program is linked, so the tables are read after every build has
    // succeeded.
    for (size_t pattern = 0; pattern < details_.size(); ++pattern)
        dp_[pattern] = DetailLocations(details_[pattern]);
    d_ = dp_[0];
    std::vector<uint8_t> noise = NoiseTexture::Generate(kNoiseSize);
    glGenTextures(1, &noiseTexture_);
    glBindTexture(GL_TEXTURE_2D, noiseTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kNoiseSize, kNoiseSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 noise.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    // Takes the nearest mip level instead of blending two, which costs fewer texel reads. The
    // repeat wrapping below lets the noise tile over coordinates outside 0 to 1.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
}

SceneRenderer::~SceneRenderer() {
    Shutdown();
}

void SceneRenderer::Shutdown() {
    // The destructor calls this again after an explicit Shutdown. By then both members are
    // cleared, so the second call leaves without touching the window.
    if (!ready_ && !emptyVertexArray_) return;
    // GL names can be deleted only in the context that owns them, so it is made current before
    // anything is released.
    window_.MakeCurrent();
    lit_.Release();
    post_.Release();
    for (GlProgram& program : details_)
        program.Release();
    sky_.Release();
    shadow_.Release();
    shadowMap_.Release();
    if (noiseTexture_) glDeleteTextures(1, &noiseTexture_);
    noiseTexture_ = 0;
    for (GlMesh* m : {&box_, &sphere_, &cylinder_, &cone_, &plane_})
        m->Release();
    capsules_.clear();
    grown_.clear();
    terrains_.clear();
    target_.Release();
    if (emptyVertexArray_) glDeleteVertexArrays(1, &emptyVertexArray_);
    emptyVertexArray_ = 0;
    ready_ = false;
}

void SceneRenderer::Render() {
    if (!ready_) return;
    window_.MakeCurrent();
    stats_ = {};
    glm::ivec2 size = window_.drawableSize();
    const RenderQuality& quality = DisplaySettings::Of(world_).quality;
    look_ = detailed_ && quality.detailed;
    drawDistance_ = quality.drawDistance;
    // Both lists must be ready before RenderShadows, which draws from the shapes and falls back on
    // the first camera when there is no main one. They hold plain pointers into the world and are
    // refilled every frame.
    CollectShapes();
    CollectCameras();
    // Cleared first because RenderShadows has several early returns. After any of them the cameras
    // must not sample the map of an earlier frame.
    shadowsDrawn_ = false;
    if (look_ && quality.shadows) RenderShadows();
    // Without an offscreen target (a driver that refuses it) the cameras draw
    // straight to the window, at its full size, and the vignette is left out.
    glm::ivec2 scene = Scaled(size, quality.renderScale);
    // Bound after the shadow pass, which ends by binding the window's framebuffer. The other way
    // round, the scene would miss the offscreen picture.
    bool offscreen = target_.Bind(scene);
    if (!offscreen) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        scene = size;
    }
    // A clear is cut to the scissor box while the test is on. Switched off, it blackens the whole
    // target, including parts no camera covers.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, scene.x, scene.y);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (Camera* camera : cameras_)
        DrawCamera(*camera, scene);
    if (offscreen) PostPass(size);
}

void SceneRenderer::CollectShapes() {
    shapes_.clear();
    pointLights_.clear();
    for (auto& o : world_.objects()) {
        if (o->destroying() || !o->activeInHierarchy()) continue;
        for (auto& c : o->components()) {
            if (!c->enabled() || c->destroying()) continue;
            if (auto* shape = dynamic_cast<MeshShape*>(c.get()))
                shapes_.push_back(shape);
            else if (auto* light = dynamic_cast<PointLight*>(c.get()))
                pointLights_.push_back(light);
        }
    }
}

void SceneRenderer::CollectCameras() {
    cameras_.clear();
    for (auto& o : world_.objects()) {
        if (o->destroying() || !o->activeInHierarchy()) continue;
        for (auto& c : o->components())
            if (auto* camera = dynamic_cast<Camera*>(c.get()))
                if (camera->enabled() && !camera->destroying()) cameras_.push_back(camera);
    }
    // A camera of higher depth draws later, over the lower ones. The stable sort keeps cameras of
    // equal depth in world order, so which one lies on top does not change from frame to frame.
    std::stable_sort(cameras_.begin(), cameras_.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    stats_.cameras = static_cast<int>(cameras_.size());
}

void SceneRenderer::DrawCamera(const Camera& camera, const glm::ivec2& target) {
    const WaterView water = WaterView::At(camera.transform().position(), shapes_);
    // Dropped before the water check, so that BeginUnderwater starts from the scene's own settings
    // and not from those made for an earlier camera.
    environmentOverride_ = nullptr;
    if (water.under) BeginUnderwater(water.colour);
    glm::ivec4 vp = Viewport(camera, target);
    eye_ = camera.transform().position();
    glViewport(vp.x, vp.y, vp.z, vp.w);
    // The viewport does not limit glClear, but the scissor box does. Without it, one camera's
    // clear would wipe the pictures of cameras beside it.
    glScissor(vp.x, vp.y, vp.z, vp.w);
    glEnable(GL_SCISSOR_TEST);
    const RenderSettings& env = Environment();
    switch (camera.clearFlags) {
        case CameraClearFlags::Skybox:
            // The plain look gets no other sky than this clear. In the detailed look DrawSky also
            // counts on it when it returns without drawing.
            glClearColor(env.skyColor.r, env.skyColor.g, env.skyColor.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::SolidColor: {
            const glm::vec4& c = camera.backgroundColor;
            glClearColor(c.r, c.g, c.b, c.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case CameraClearFlags::Depth:
            // Keeps the colours that earlier cameras left and forgets their depth, so this
            // camera's shapes land on top of them.
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // The view matrix flips Z, which turns outward faces clockwise on screen.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    const float aspect = static_cast<float>(vp.z) / static_cast<float>(vp.w);
    glm::mat4 viewProjection =
        (water.atSurface ? camera.ProjectionMatrix(aspect, WaterView::kSurfaceNear)
                         : camera.ProjectionMatrix(aspect)) *
        camera.ViewMatrix();
    if (look_) {
        // Uniform values belong to a program, so every pattern's program needs the camera and the
        // environment before DrawShapes starts switching between them.
        for (int pattern = 0; pattern < kPatterns; ++pattern) {
            UseDetail(pattern);
            glUniformMatrix4fv(d_.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
            SetDetailEnvironment(camera);
        }
    } else {
        lit_.Use();
        glUniformMatrix4fv(u_.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        SetEnvironment(camera);
    }
    // Taken from the same matrix the shaders get, so culling agrees with what is drawn even when
    // the near distance was changed at the water's surface.
    Frustum view(viewProjection);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    DrawShapes(camera, view, false);
    // The sky goes in after the opaque shapes, at the far plane: only the
    // pixels nothing covers pay for its gradient.
    if (look_ && camera.clearFlags == CameraClearFlags::Skybox) {
        DrawSky(camera, viewProjection);
        lit_.Use();  // DrawShapes picks each pattern's program again
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // See-through shapes are still tested against the opaque depth but do not write their own, so
    // one of them cannot blot out another drawn after it.
    glDepthMask(GL_FALSE);
    // See-through surfaces take no shadows: the map's edge drew hard dark
    // wedges across the water. Under water the surface is seen from below.
    if (detailed_)
        for (int pattern = 0; pattern < kPatterns; ++pattern) {
            UseDetail(pattern);
            glUniform1i(d_.shadowOn, 0);
        }
    if (water.under) glDisable(GL_CULL_FACE);
    DrawShapes(camera, view, true);
    glEnable(GL_CULL_FACE);
    // The depth mask also governs glClear. Left off, the depth clear of the next camera or the
    // next frame would do nothing.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // RenderShadows reads Environment before the next frame's cameras are drawn, and must find the
    // scene's settings there.
    environmentOverride_ = nullptr;
}

const RenderSettings& SceneRenderer::Environment() const {
    if (environmentOverride_) return *environmentOverride_;
    const RenderSettings* found = RenderSettings::Find(world_);
    return found ? *found : defaults_;
}

void SceneRenderer::BeginUnderwater(const glm::vec3& colour) {
    const RenderSettings& scene = Environment();
    RenderSettings& water = underwater_;
    // Darkens the water's colour: (0.2, 0.6, 0.8) becomes (0.09, 0.27, 0.36). Sky and fog both use
    // the result, so shapes lost in the fog match the background behind them.
    const glm::vec3 deep = colour * 0.45f;
    water.ambientColor = scene.ambientColor;
    water.groundColor = scene.groundColor;
    water.skyColor = deep;
    // A negative red tells DrawSky that there is no separate horizon colour. Together with a sun
    // size of zero it makes DrawSky return early, so the cleared colour stays as the background.
    water.horizonColor = {-1, -1, -1};
    water.sunSize = 0;
    water.shadowDistance = scene.shadowDistance;
    water.shadowStrength = scene.shadowStrength;
    water.fog = true;
    water.fogColor = deep;
    water.fogMode = FogMode::Linear;
    water.fogStartDistance = 0;
    water.fogEndDistance = 9;
    environmentOverride_ = &water;
}

void SceneRenderer::SetEnvironment(const Camera& camera) {
    const RenderSettings& env = Environment();
    const Light* sun = Light::Sun(world_);
    // With no sun the direction is straight up, which keeps it a valid unit vector, and the light
    // colour is black, so it adds no light.
    Vector3 toLight = sun ? -sun->direction() : Vector3(0, 1, 0);
    glm::vec3 lightColor = sun ? sun->color * sun->intensity : glm::vec3(0);
    Vector3 eye = camera.transform().position();
    glUniform3fv(u_.toLight, 1, glm::value_ptr(toLight));
    glUniform3fv(u_.lightColor, 1, glm::value_ptr(lightColor));
    glUniform3fv(u_.ambient, 1, glm::value_ptr(env.ambientColor));
    glUniform3fv(u_.cameraPosition, 1, glm::value_ptr(eye));
    glUniform3fv(u_.fogColor, 1, glm::value_ptr(env.fogColor));
    // Mode 0 stands for no fog, so a mode left in the settings has no effect while fog is switched
    // off.
    glUniform1i(u_.fogMode, env.fog ? static_cast<int>(env.fogMode) : 0);
    glUniform3f(u_.fog, env.fogDensity, env.fogStartDistance, env.fogEndDistance);
}

// The detailed look draws pattern by pattern, each with its own program.
void SceneRenderer::DrawShapes(const Camera& camera, const Frustum& view, bool transparent) {
    if (!look_) {
        // A pattern of -1 matches every shape, since the plain program handles them all.
        DrawPattern(camera, view, transparent, -1);
        return;
    }
    for (int pattern = 0; pattern < kPatterns; ++pattern) {
        UseDetail(pattern);
        DrawPattern(camera, view, transparent, pattern);
    }
}

void SceneRenderer::DrawPattern(const Camera& camera, const Frustum& view, bool transparent,
                                int pattern) {
    for (const MeshShape* shape : shapes_) {
        if (Transparent(*shape) != transparent || !camera.DrawsLayer(shape->gameObject().layer()))
            continue;
        if (pattern >= 0 && static_cast<int>(shape->surfacePattern()) != pattern) continue;
        // Must start fresh for each shape: Resolve leaves the centre and the half sizes at their
        // defaults for the built-in meshes, apart from the height of a capsule.
        Draw draw{};
        if (!Resolve(*shape, draw)) continue;
        if (!Visible(draw.centre, draw.half, draw.model, view, eye_, drawDistance_)) {
            // A shape matches one pattern and one of the two passes, so it is counted at most once
            // for each camera.
            ++stats_.culled;
            continue;
        }
        // Uneven scaling would tilt normals off their surface if they used the model matrix
        // itself. Under a scale of (2, 1, 1) the normal (1, 1, 0) has to become (0.5, 1, 0), not
        // (2, 1, 0), and the inverse transpose does that.
        glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(draw.model));
        const Uniforms& u = u_;
        int model = look_ ? d_.model : u.model;
        int normals = look_ ? d_.normalMatrix : u.normalMatrix;
        int color = look_ ? d_.color : u.color;
        glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(draw.model));
        glUniformMatrix3fv(normals, 1, GL_FALSE, glm::value_ptr(normalMatrix));
        glUniform4fv(color, 1, glm::value_ptr(shape->color));
        if (look_) {
            glUniform1i(d_.pointPerPixel, PointLitPerPixel(*shape, draw) ? 1 : 0);
        }
        draw.mesh->Draw();
        ++stats_.drawCalls;
        stats_.triangles += draw.mesh->indexCount() / 3;
    }
}

bool SceneRenderer::Resolve(const MeshShape& shape, Draw& out) {
    glm::mat4 object = shape.transform().localToWorldMatrix();
    if (shape.meshKind() == MeshKind::Terrain) {
        const TerrainMesh* terrain = Terrain(shape);
        if (!terrain) return false;
        // Terrain vertices are already at full size, so only the object's matrix applies; the
        // shape's size and centre are not used.
        out = {&terrain->mesh, object, terrain->centre, terrain->half};
        return true;
    }
    Vector3 scale = shape.size;
    switch (shape.meshKind()) {
        case MeshKind::Box:
            out.mesh = &box_;
            break;
        case MeshKind::Sphere:
            out.mesh = &sphere_;
            break;
        case MeshKind::Cylinder:
            out.mesh = &cylinder_;
            break;
        case MeshKind::Cone:
            out.mesh = &cone_;
            break;
        case MeshKind::Plane:
            out.mesh = &plane_;
            break;
        case MeshKind::Capsule:
            // Built one width wide, so the width scales it evenly and the caps stay round.
            out.mesh = Capsule(shape);
            scale = {shape.size.x, shape.size.x, shape.size.z};
            // Half the height before scaling. A size of (0.5, 2, 0.5) gives 0.5 * 2 / 0.5 = 2, and
            // the scale of 0.5 brings that back to 1, half of the real height.
            out.half.y = 0.5f * shape.size.y / std::max(shape.size.x, 1e-4f);
            break;
        case MeshKind::Rock:
        case MeshKind::Tier:
            out.mesh = Grown(shape);
            break;
        case MeshKind::Terrain:
            return false;
    }
    // The mesh is scaled first, then moved by the centre, then placed by the object. The centre is
    // therefore an offset in the object's own space and does not grow with the size.
    out.model = glm::scale(glm::translate(object, shape.center), scale);
    return true;
}

const GlMesh* SceneRenderer::Capsule(const MeshShape& shape) {
    float width = std::max(shape.size.x, 1e-4f);
    // The key is the height in hundredths of the width: 1.8 high and 0.6 wide gives 300, a mesh 3
    // high and 1 wide. Capsules whose ratios round alike share a mesh. The floor of 100 stops at a
    // height equal to the width, where the two caps meet in a sphere.
    int key = std::max(100, static_cast<int>(std::lround(shape.size.y / width * 100)));
    auto it = capsules_.find(key);
    if (it == capsules_.end())
        it =
            capsules_
                .emplace(key, GlMesh(PrimitiveMeshes::Capsule(0.5f, static_cast<float>(key) / 100)))
                .first;
    return &it->second;
}

const GlMesh* SceneRenderer::Grown(const MeshShape& shape) {
    // The kind sits above bit 31 and the seed below it, so a rock and a tier with the same seed
    // get separate meshes.
    uint64_t key = (static_cast<uint64_t>(shape.meshKind()) << 32) | shape.meshSeed();
    auto it = grown_.find(key);
    if (it == grown_.end()) {
        MeshData mesh = shape.meshKind() == MeshKind::Rock
                            ? ProceduralMeshes::Rock(shape.meshSeed())
                            : ProceduralMeshes::Tier(shape.meshSeed());
        it = grown_.emplace(key, GlMesh(mesh)).first;
    }
    return &it->second;
}

const SceneRenderer::TerrainMesh* SceneRenderer::Terrain(const MeshShape& shape) {
    const auto* terrain = shape.GetComponent<TerrainCollider>();
    if (!terrain || terrain->samples().empty()) return nullptr;
    TerrainMesh& entry = terrains_[&shape];
    // The map's key is only an address, so the entry also checks its own handle to the shape.
    // Apart from that, only a different number of samples causes a new upload; new heights in the
    // same count keep the mesh already built.
    if (entry.shape.get() != &shape || entry.samples != terrain->samples().size()) {
        entry.shape.Reset(const_cast<MeshShape*>(&shape));
        entry.samples = terrain->samples().size();
        entry.mesh.Upload(
            PrimitiveMeshes::Heightfield(terrain->samples(), terrain->resolution, terrain->size, {},
                                         {.slopes = true, .shoreHeight = shape.shoreHeight}));
        auto [low, high] =
            std::minmax_element(terrain->samples().begin(), terrain->samples().end());
        // The ground starts at the object's origin and runs to size.x and size.z, so its middle is
        // at half of each. Heights from 2 to 10 give a centre of 6 and a half height of 4, a tight
        // box for culling.
        entry.centre = {terrain->size.x * 0.5f, (*low + *high) * 0.5f, terrain->size.z * 0.5f};
        entry.half = {terrain->size.x * 0.5f, (*high - *low) * 0.5f, terrain->size.z * 0.5f};
    }
    return &entry;
}

void SceneRenderer::SetDetailEnvironment(const Camera& camera) {
    const RenderSettings& env = Environment();
    const Light* sun = Light::Sun(world_);
    Vector3 toLight = sun ? -sun->direction() : Vector3(0, 1, 0);
    glm::vec3 lightColor = sun ? sun->color * sun->intensity : glm::vec3(0);
    Vector3 eye = camera.transform().position();
    glUniform3fv(d_.toLight, 1, glm::value_ptr(toLight));
    glUniform3fv(d_.lightColor, 1, glm::value_ptr(lightColor));
    glUniform3fv(d_.ambient, 1, glm::value_ptr(env.ambientColor));
    glUniform3fv(d_.ground, 1, glm::value_ptr(env.groundColor));
    glUniform3fv(d_.cameraPosition, 1, glm::value_ptr(eye));
    glUniform3fv(d_.fogColor, 1, glm::value_ptr(env.fogColor));
    glUniform1i(d_.fogMode, env.fog ? static_cast<int>(env.fogMode) : 0);
    glUniform3f(d_.fog, env.fogDensity, env.fogStartDistance, env.fogEndDistance);
    // A float gets coarser as it grows, which would make motion jerky after a long run. The time
    // is wrapped each hour while still a double: 7205 seconds becomes 5.
    glUniform1f(d_.time, static_cast<float>(std::fmod(world_.time(), 3600.0)));
    glUniformMatrix4fv(d_.lightViewProjection, 1, GL_FALSE, glm::value_ptr(lightViewProjection_));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowsDrawn_ ? shadowMap_.depthTexture() : 0);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, noiseTexture_);
    // Unit 0 is made active again because PostPass and other code bind their textures there. The
    // samplers below are given unit numbers, not texture names.
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(d_.shadowMap, 1);
    glUniform1i(d_.noise, 2);
    glUniform1i(d_.shadowOn, shadowsDrawn_ ? 1 : 0);
    glUniform1f(d_.shadowStrength, math::Clamp01(env.shadowStrength));
    glUniform1f(d_.shadowTexel, 1.0f / static_cast<float>(ShadowMap::kSize));
    SetPointLights(camera);
}

// The nearest lights to the camera whose reach can touch what it sees.
void SceneRenderer::SetPointLights(const Camera& camera) {
    struct Near {
        float distance;
        const PointLight* light;
    };
    std::vector<Near> near;
    near.reserve(pointLights_.size());
    Vector3 eye = camera.transform().position();
    for (const PointLight* light : pointLights_)
        if (light->range > 0)
            near.push_back({glm::length(light->transform().position() - eye), light});
    std::sort(near.begin(), near.end(),
              [](const Near& a, const Near& b) { return a.distance < b.distance; });
    // Past the limit the farthest lights are dropped. Only the distance from the camera to the
    // light's position counts, not its range or whether it is in view.
    int count = std::min(static_cast<int>(near.size()), PointLight::kMaxDrawn);
    // Zero-filled because the upload below sends the whole arrays, so slots past the count hold no
    // lights from an earlier camera. The fourth component of a position carries the light's range.
    std::array<glm::vec4, PointLight::kMaxDrawn> positions{};
    std::array<glm::vec3, PointLight::kMaxDrawn> colors{};
    for (int i = 0; i < count; ++i) {
        const PointLight& light = *near[static_cast<size_t>(i)].light;
        positions[static_cast<size_t>(i)] = glm::vec4(light.transform().position(), light.range);
        colors[static_cast<size_t>(i)] = light.color * light.IntensityAt(world_.time());
    }
    glUniform1i(d_.pointCount, count);
    // Kept for PointLitPerPixel, which has to judge shapes against the very lights the shader was
    // given.
    drawnLights_.assign(positions.begin(), positions.begin() + count);
    glUniform4fv(d_.pointPositions, PointLight::kMaxDrawn, glm::value_ptr(positions[0]));
    glUniform3fv(d_.pointColors, PointLight::kMaxDrawn, glm::value_ptr(colors[0]));
    // This runs once for each pattern and camera, so a sum would count the same lights many times.
    // The largest count is kept instead.
    stats_.pointLights = std::max(stats_.pointLights, count);
}

// A face wider than a light's reach may have no vertex inside it; the
// terrain's vertices are close enough together.
bool SceneRenderer::PointLitPerPixel(const MeshShape& shape, const Draw& draw) const {
    if (drawnLights_.empty() || shape.meshKind() == MeshKind::Terrain) return false;
    Vector3 centre = Vector3(draw.model * glm::vec4(draw.centre, 1));
    float r2 = 0;
    for (int axis = 0; axis < 3; ++axis) {
        float extent = glm::length(Vector3(draw.model[axis])) * draw.half[axis];
        r2 += extent * extent;
    }
    float radius = std::sqrt(r2);
    // A shape counts when its radius is over half the light's range and the two spheres overlap.
    // For a range of 6, a radius of 2 is too small; a radius of 4 at a distance of 8 qualifies, as
    // 4 > 3 and 8 < 10.
    for (const glm::vec4& light : drawnLights_)
        if (radius > light.w * 0.5f && glm::length(Vector3(light) - centre) < radius + light.w)
            return true;
    return false;
}

void SceneRenderer::DrawSky(const Camera& camera, const glm::mat4& viewProjection) {
    const RenderSettings& env = Environment();
    const Light* sun = Light::Sun(world_);
    Vector3 toLight = sun ? -sun->direction() : Vector3(0, 1, 0);
    glm::vec3 lightColor = sun ? sun->color * sun->intensity : glm::vec3(0);
    glm::vec3 horizon = env.horizonColor.r < 0 ? env.skyColor : env.horizonColor;
    // A sky of one colour and no sun in it is what the clear already drew.
    if (env.horizonColor.r < 0 && (!sun || env.sunSize <= 0)) return;
    // Takes points on the screen back into the world, from which a view direction can be found for
    // each pixel.
    glm::mat4 inverse = glm::inverse(viewProjection);
    Vector3 eye = camera.transform().position();
    // The cleared depth equals that of the far plane, so GL_LESS would reject the sky everywhere.
    // Allowing equality lets it through just where no shape has written depth.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    sky_.Use();
    glUniformMatrix4fv(d_.skyInverse, 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3fv(d_.skyCamera, 1, glm::value_ptr(eye));
    glUniform3fv(d_.skyColor, 1, glm::value_ptr(env.skyColor));
    glUniform3fv(d_.skyHorizon, 1, glm::value_ptr(horizon));
    glUniform3fv(d_.skyToLight, 1, glm::value_ptr(toLight));
    glUniform3fv(d_.skyLightColor, 1, glm::value_ptr(lightColor));
    // The size is the full width of the disc in degrees, so half of it is the angle from its
    // centre: 2 degrees gives cos(1°), about 0.99985. Without a sun the value is 2, which no
    // cosine can reach.
    float sunCos = sun ? std::cos(glm::radians(std::max(env.sunSize, 0.0f) * 0.5f)) : 2.0f;
    glUniform1f(d_.skySunCos, sunCos);
    glBindVertexArray(emptyVertexArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    // Puts back the state that DrawCamera set up, as the see-through pass relies on the depth
    // test.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
}

// The sun's depth around the main camera, once a frame for every camera.
void SceneRenderer::RenderShadows() {
    const Light* sun = Light::Sun(world_);
    const RenderSettings& env = Environment();
    const Camera* main = Camera::Main(world_);
    if (!main && !cameras_.empty()) main = cameras_.front();
    if (!sun || !main || env.shadowDistance <= 0 || env.shadowStrength <= 0) return;
    if (!shadowMap_.Bind()) return;
    const Transform& eye = main->transform();
    // Centres the map ahead of the camera, since shadows behind it are mostly unseen. A shadow
    // distance of 40 moves the centre 14 forward.
    Vector3 focus = eye.position() + eye.forward() * (env.shadowDistance * 0.35f);
    lightViewProjection_ =
        ShadowMap::LightViewProjection(focus, sun->direction(), env.shadowDistance);
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Both faces, pushed back a little: thin parts (a leaf, a plank) still cast.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    shadow_.Use();
    glUniformMatrix4fv(d_.shadowLightViewProjection, 1, GL_FALSE,
                       glm::value_ptr(lightViewProjection_));
    Frustum view(lightViewProjection_);
    for (const MeshShape* shape : shapes_) {
        // The layers of the main camera decide the casters, because the one map serves every
        // camera. No draw distance is passed to Visible below, so only the light's own volume
        // limits them.
        if (!shape->castShadows || Transparent(*shape) || shape->meshKind() == MeshKind::Terrain ||
            shape->surfacePattern() == SurfacePattern::Glow ||
            !main->DrawsLayer(shape->gameObject().layer()))
            continue;
        Draw draw{};
        if (!Resolve(*shape, draw) || TooSmallToCast(draw.half, draw.model) ||
            !Visible(draw.centre, draw.half, draw.model, view))
            continue;
        glUniformMatrix4fv(d_.shadowModel, 1, GL_FALSE, glm::value_ptr(draw.model));
        draw.mesh->Draw();
        ++stats_.shadowCasters;
    }
    // Left on, the offset would also shift the depth of everything the cameras draw.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Set only once the map is filled, so SetDetailEnvironment never binds an unfinished one.
    shadowsDrawn_ = true;
}

void SceneRenderer::PostPass(const glm::ivec2& size) {
    const Vignette* vignette = Vignette::Find(world_);
    const Vignette& v = vignette ? *vignette : noVignette_;
    if (v.intensity <= 0) {
        // Nothing to darken: a plain copy (stretched from a smaller picture)
        // costs a software renderer less than the full-screen shader.
        const glm::ivec2 from = target_.size();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.framebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Equal sizes are copied pixel for pixel; otherwise linear filtering smooths the stretch.
        // A blit obeys the scissor test, which DrawCamera has switched off by now.
        glBlitFramebuffer(0, 0, from.x, from.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT,
                          from == size ? GL_NEAREST : GL_LINEAR);
        // Joins reading and drawing on the window again, so whatever is drawn after the scene
        // lands there.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, size.x, size.y);
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The cameras left the viewport at their own rectangle in the scaled picture, so it is widened
    // to the whole window.
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    post_.Use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, target_.colorTexture());
    glUniform1i(u_.scene, 0);
    glUniform1f(u_.intensity, v.intensity);
    glUniform1f(u_.smoothness, v.smoothness);
    // The floor of 1 avoids dividing by zero when the window has no height.
    glUniform1f(u_.aspect, static_cast<float>(size.x) / static_cast<float>(std::max(size.y, 1)));
    glUniform3fv(u_.vignetteColor, 1, glm::value_ptr(v.color));
    glUniform2fv(u_.center, 1, glm::value_ptr(v.center));
    glBindVertexArray(emptyVertexArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

}  // namespace kestrow
