/*
 * Draws small models into the cells of an icon atlas on the GPU and brings the pixels back to the
 * CPU. Bake renders every cell into one offscreen picture kSupersample times too large, reads it
 * back and has Downsample average it into the atlas, which smooths the edges. Each model is framed
 * on its own by an orthographic view fitted to its bounds, so icons fill their cells whatever the
 * model's size. It needs a current GL context throughout.
 */
#include "platform/render/client/IconBaker.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <unordered_map>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/engine/Logger.h"
#include "platform/render/PrimitiveMeshes.h"
#include "platform/render/client/GlMesh.h"
#include "platform/render/client/GlProgram.h"
#include "platform/render/client/OffscreenTarget.h"
#include "platform/render/client/SceneShaders.h"

namespace kestrow {

namespace {

// A key light from the upper left, a weak fill from below and a rim from
// behind, so a dark part still shows its edges against any panel colour.
constexpr const char* kIconFragment = R"(#version 330 core
in vec3 vNormal;
in vec4 vColor;
uniform vec4 uColor;
uniform vec3 uKey;
uniform vec3 uView;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    if (dot(n, uView) < 0.0) n = -n;
    float key = max(dot(n, uKey), 0.0);
    float fill = max(-n.y, 0.0) * 0.15;
    float rim = pow(1.0 - max(dot(n, uView), 0.0), 3.0) * 0.35;
    vec4 base = uColor * vColor;
    vec3 lit = base.rgb * (0.42 + 0.75 * key + fill) + vec3(rim);
    fragColor = vec4(min(lit, vec3(1.0)), base.a);
}
)";

// The game's +Z (forward) becomes GL's -Z.
const glm::mat4 kFlipZ = glm::scale(glm::mat4(1), glm::vec3(1, 1, -1));

// One upload of each unit shape, shared by all the icons of a bake; a part's transform gives it
// its size and place. Building it needs the GL context.
struct Meshes {
    GlMesh box, sphere, cylinder, cone, plane;
    Meshes()
        : box(PrimitiveMeshes::Box()),
          sphere(PrimitiveMeshes::Sphere()),
          cylinder(PrimitiveMeshes::Cylinder()),
          cone(PrimitiveMeshes::Cone()),
          plane(PrimitiveMeshes::Plane()) {}
    const GlMesh* Of(MeshKind kind) const {
        switch (kind) {
            case MeshKind::Box:
                return &box;
            case MeshKind::Sphere:
                return &sphere;
            case MeshKind::Cylinder:
                return &cylinder;
            case MeshKind::Cone:
                return &cone;
            case MeshKind::Plane:
                return &plane;
            // Rock and Tier end up here too, so Of never returns null.
            default:
                return &box;  // capsules and terrain have no icon shape of their own
        }
    }
};

// The corners of every part's unit box, where the view frames them.
struct Frame {
    glm::mat4 view{1}, projection{1};
};

// Bounds the model in view space through the corners of each part's unit box, whatever its kind,
// so a round part may be framed a little loosely. A model without parts leaves `low` above `high`.
glm::vec2 ExtentIn(const glm::mat4& view, const IconModel& model, glm::vec3& low, glm::vec3& high) {
    low = glm::vec3(FLT_MAX);
    high = glm::vec3(-FLT_MAX);
    for (const IconPart& part : model.parts)
        for (int i = 0; i < 8; ++i) {
            // The three bits of i choose the signs: i = 5 gives (+0.5, -0.5, +0.5).
            const glm::vec4 corner((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f,
                                   (i & 4) ? 0.5f : -0.5f, 1.0f);
            const glm::vec3 p = glm::vec3(view * kFlipZ * part.transform * corner);
            low = glm::min(low, p);
            high = glm::max(high, p);
        }
    return {high.x - low.x, high.y - low.y};
}

// Fits a camera to a model that has at least one part; Bake skips empty ones, whose bounds would
// be meaningless.
Frame FrameModel(const IconModel& model) {
    const glm::vec3 eye = glm::normalize(glm::vec3(1.0f, 0.45f, -0.55f));  // GL space
    glm::mat4 view = glm::lookAt(eye, glm::vec3(0), glm::vec3(0, 1, 0));
    glm::vec3 low, high;
    const glm::vec2 extent = ExtentIn(view, model, low, high);
    const float longer = std::max(extent.x, extent.y), shorter = std::min(extent.x, extent.y);
    // A long, thin model would leave most of its square cell blank, so it is rolled onto the
    // diagonal, from lower left to upper right. An extent of 2 by 0.5 is rolled (2 > 0.8), one of
    // 1 by 0.8 is not. The bounds must then be measured again.
    if (longer > 1.6f * std::max(shorter, 1e-4f)) {
        const float roll = extent.y > extent.x ? -45.0f : 45.0f;
        view = glm::rotate(glm::mat4(1), glm::radians(roll), glm::vec3(0, 0, 1)) * view;
        ExtentIn(view, model, low, high);
    }
    const glm::vec2 centre = (glm::vec2(low) + glm::vec2(high)) * 0.5f;
    // The longer side sets both axes, which keeps the picture undistorted; 8% is left as a margin,
    // and the small constant keeps the width above zero.
    const float half = std::max(high.x - low.x, high.y - low.y) * 0.5f * 1.08f + 1e-4f;
    const float depth = high.z - low.z + 1.0f;
    Frame frame;
    frame.view = view;
    // The view looks down -Z, so distances are negated z values. With z from -2 to 0.2 the planes
    // lie at -0.7 and 3; a negative near plane is fine for an orthographic view and keeps parts
    // behind the eye.
    frame.projection = glm::ortho(centre.x - half, centre.x + half, centre.y - half,
                                  centre.y + half, -high.z - 0.5f, -high.z + depth);
    return frame;
}

// Sets uniforms on the program in use, so Bake has to call Use first.
void DrawModel(const IconModel& model, const GlProgram& program, const Meshes& meshes) {
    const Frame frame = FrameModel(model);
    const glm::mat4 viewProjection = frame.projection * frame.view;
    glUniformMatrix4fv(program.Uniform("uViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(viewProjection));
    // The inverse carries directions fixed to the camera back into the space the normals are
    // mapped to. The key light therefore stays at the picture's upper left even when the view is
    // rolled.
    const glm::mat3 toView = glm::inverse(glm::mat3(frame.view));
    const glm::vec3 key = glm::normalize(toView * glm::vec3(-0.45f, 0.7f, 0.55f));
    const glm::vec3 viewDir = glm::normalize(toView * glm::vec3(0, 0, 1));
    glUniform3fv(program.Uniform("uKey"), 1, glm::value_ptr(key));
    glUniform3fv(program.Uniform("uView"), 1, glm::value_ptr(viewDir));
    for (const IconPart& part : model.parts) {
        const glm::mat4 placed = kFlipZ * part.transform;
        // The inverse transpose keeps normals perpendicular to surfaces that a part stretches
        // unevenly.
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(placed)));
        glUniformMatrix4fv(program.Uniform("uModel"), 1, GL_FALSE, glm::value_ptr(placed));
        glUniformMatrix3fv(program.Uniform("uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(normal));
        glUniform4fv(program.Uniform("uColor"), 1, glm::value_ptr(part.color));
        meshes.Of(part.kind)->Draw();
    }
}

// Averages each block of kSupersample² pixels of the bottom-up picture into
// the atlas, top row first.
void Downsample(const std::vector<uint8_t>& big, int bigWidth, IconAtlas& atlas) {
    constexpr int s = IconBaker::kSupersample;
    const int width = atlas.width(), height = atlas.height();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < s; ++dy)
                    for (int dx = 0; dx < s; ++dx) {
                        // Flips the rows: y = 0 reads the last s rows of `big`, which GL stores at
                        // the end because it starts from the bottom.
                        const int by = (height - 1 - y) * s + dy, bx = x * s + dx;
                        sum += big[(static_cast<size_t>(by) * bigWidth + bx) * 4 + c];
                    }
                // Clear background pixels count as zeros, so a block half covered by an opaque 200
                // becomes 100 with alpha 127.
                atlas.rgba()[(static_cast<size_t>(y) * width + x) * 4 + c] =
                    static_cast<uint8_t>(sum / (s * s));
            }
}

}  // namespace

// Returns false with the atlas pixels untouched when the program or the target cannot be made.
bool IconBaker::Bake(const std::vector<IconModel>& models, IconAtlas& atlas, Logger& log) {
    GlProgram program;
    // The scene's own vertex stage; only the light differs for an icon.
    if (!program.Build(shaders::kLitVertex, kIconFragment, log)) return false;
    const glm::ivec2 size(atlas.width() * kSupersample, atlas.height() * kSupersample);
    OffscreenTarget target;
    if (!target.Bind(size)) {
        log.Error("icon atlas: the driver refused a " + std::to_string(size.x) + "x" +
                  std::to_string(size.y) + " picture");
        return false;
    }
    const Meshes meshes;
    std::unordered_map<std::string, const IconModel*> byName;
    // When two models share a name, emplace keeps the first. The pointers refer into `models`,
    // which outlives the map.
    for (const IconModel& model : models)
        byName.emplace(model.name, &model);
    // kFlipZ mirrors the triangles' winding, so culling would drop the wrong faces; the shader
    // turns normals towards the viewer instead.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    program.Use();
    const int cell = atlas.cell() * kSupersample;
    for (int i = 0; i < static_cast<int>(atlas.names().size()); ++i) {
        // GL counts rows from the bottom; the atlas from the top.
        const int x = atlas.CellX(i) * kSupersample;
        // In a picture 1024 high with cells of 256, the atlas's top row starts at 768.
        const int y = size.y - atlas.CellY(i) * kSupersample - cell;
        glViewport(x, y, cell, cell);
        // glClear ignores the viewport; without the scissor each clear would wipe the icons
        // already drawn.
        glScissor(x, y, cell, cell);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        auto found = byName.find(atlas.names()[static_cast<size_t>(i)]);
        // A name without a model, or with an empty one, keeps its cleared, fully transparent cell.
        if (found != byName.end() && !found->second->parts.empty())
            DrawModel(*found->second, program, meshes);
    }
    glDisable(GL_SCISSOR_TEST);
    std::vector<uint8_t> big(static_cast<size_t>(size.x) * size.y * 4);
    // Rows must arrive without padding, since `big` is sized and indexed that way.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, big.data());
    // Must follow the read, which takes its pixels from the bound target. The viewport, depth
    // test, culling and blending are not restored, so later drawing has to set its own.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    Downsample(big, size.x, atlas);
    return true;
}

}  // namespace kestrow
