/*
 * Checks what a camera sees, how it maps world points to the screen, and how it is selected and
 * loaded. The view tests push points through the projection and view matrices with a shared
 * helper, while the others ask the camera directly or build one from JSON. The fixture's camera
 * sits on an untagged object and keeps its default lens, so the expected numbers depend on those
 * defaults.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/engine/LogCapture.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"

using namespace kestrow;

namespace {

struct Cameras : ::testing::Test {
    // Has to be declared before the camera, whose initialiser creates an object in it.
    World world;
    Camera* camera = world.CreateObject("Eye")->AddComponent<Camera>();

    // Normalised device coordinates of a world point, and whether it is inside the view.
    bool Visible(const Vector3& p, glm::vec3* ndcOut = nullptr) {
        glm::vec4 clip =
            camera->ProjectionMatrix(16.0f / 9.0f) * camera->ViewMatrix() * glm::vec4(p, 1);
        // Such a point is level with the camera or behind it. Dividing by a negative w would
        // mirror it and could land it inside the view. ndcOut stays unwritten on this path.
        if (clip.w <= 0) return false;
        glm::vec3 ndc = glm::vec3(clip) / clip.w;
        // Written even for a point outside the view, as the range check comes afterwards.
        if (ndcOut) *ndcOut = ndc;
        return std::abs(ndc.x) <= 1 && std::abs(ndc.y) <= 1 && std::abs(ndc.z) <= 1;
    }
};

}  // namespace

TEST_F(Cameras, SeesAheadAlongPlusZAndNothingBehind) {
    glm::vec3 ndc;
    // ASSERT, because ndc may hold nothing usable if this fails.
    ASSERT_TRUE(Visible({0, 0, 5}, &ndc));
    EXPECT_NEAR(ndc.x, 0, 1e-5f);
    EXPECT_FALSE(Visible({0, 0, -5}));
    EXPECT_FALSE(Visible({0, 0, 0.1f}));  // nearer than the near plane
    EXPECT_FALSE(Visible({0, 0, 2000}));  // beyond the far plane
}

TEST_F(Cameras, RightAndUpStayRightAndUpOnScreen) {
    glm::vec3 right, up;
    ASSERT_TRUE(Visible({1, 0, 5}, &right));
    ASSERT_TRUE(Visible({0, 1, 5}, &up));
    EXPECT_GT(right.x, 0);
    EXPECT_GT(up.y, 0);
    // Nearer points have smaller depth, so the depth test keeps the nearer one.
    glm::vec3 near, far;
    ASSERT_TRUE(Visible({0, 0, 3}, &near));
    ASSERT_TRUE(Visible({0, 0, 30}, &far));
    EXPECT_LT(near.z, far.z);
}

TEST_F(Cameras, FollowTheirObjectsPose) {
    struct Case {
        Vector3 position;
        Vector3 euler;
        Vector3 seen;
        Vector3 unseen;
    };
    // Each pose comes with one point it must see and one it must not. In the pitched case the
    // camera is at height 10, so the origin lies 10 ahead of it and (0, 20, 0) lies 10 behind.
    const Case cases[] = {
        {{0, 0, 0}, {0, 90, 0}, {5, 0, 0}, {0, 0, 5}},     // turned right: faces +X
        {{0, 0, 0}, {0, 180, 0}, {0, 0, -5}, {0, 0, 5}},   // turned round
        {{0, 10, 0}, {90, 0, 0}, {0, 0, 0}, {0, 20, 0}},   // pitched 90 down: looks at the ground
        {{10, 0, 10}, {0, 0, 0}, {10, 0, 20}, {0, 0, 5}},  // moved
    };
    for (const Case& c : cases) {
        // Both parts of the pose are set every time, so nothing carries over from the case before.
        camera->transform().SetPosition(c.position);
        camera->transform().SetEulerAngles(c.euler);
        EXPECT_TRUE(Visible(c.seen)) << c.euler.x << " " << c.euler.y;
        EXPECT_FALSE(Visible(c.unseen)) << c.euler.x << " " << c.euler.y;
    }
}

TEST_F(Cameras, ScaleOfTheParentDoesNotSquashThePicture) {
    GameObject* parent = world.CreateObject("Rig");
    // Uneven on purpose: a view matrix that took in this scale would see (1, 1, 5) at about (0.33,
    // 2, 2.5), and x / z would drop from 0.2 to 0.13.
    parent->transform().SetLocalScale({3, 0.5f, 2});
    camera->transform().SetParent(&parent->transform());
    glm::vec3 ndc;
    ASSERT_TRUE(Visible({1, 1, 5}, &ndc));
    camera->transform().SetParent(nullptr);
    glm::vec3 plain;
    ASSERT_TRUE(Visible({1, 1, 5}, &plain));
    EXPECT_NEAR(ndc.x, plain.x, 1e-4f);
    EXPECT_NEAR(ndc.y, plain.y, 1e-4f);
}

TEST_F(Cameras, WorldToScreenPointCountsPixelsFromTheTopLeft) {
    Vector2 screen{1280, 720};
    Vector3 centre = camera->WorldToScreenPoint({0, 0, 10}, screen);
    EXPECT_NEAR(centre.x, 640, 1e-3f);
    EXPECT_NEAR(centre.y, 360, 1e-3f);
    // The third component is the distance ahead in world units, not a depth between 0 and 1, and
    // its sign tells front from behind.
    EXPECT_NEAR(centre.z, 10, 1e-4f);
    Vector3 upRight = camera->WorldToScreenPoint({1, 1, 10}, screen);
    EXPECT_GT(upRight.x, 640);
    EXPECT_LT(upRight.y, 360);
    EXPECT_LT(camera->WorldToScreenPoint({0, 0, -10}, screen).z, 0);
    // The top edge of the view is fieldOfView / 2 above the axis.
    float top = 10 * std::tan(30 * math::kDeg2Rad);
    EXPECT_NEAR(camera->WorldToScreenPoint({0, top, 10}, screen).y, 0, 1e-2f);
}

TEST_F(Cameras, CullingMaskSelectsLayers) {
    camera->cullingMask = (1 << 0) | (1 << 13);
    EXPECT_TRUE(camera->DrawsLayer(0));
    EXPECT_TRUE(camera->DrawsLayer(13));
    EXPECT_FALSE(camera->DrawsLayer(2));
    // All bits are set, including the sign bit that stands for layer 31.
    camera->cullingMask = -1;
    EXPECT_TRUE(camera->DrawsLayer(31));
}

TEST_F(Cameras, MainIsTheEnabledCameraTaggedMainCamera) {
    // The fixture's camera is enabled but has no tag, so it does not count, and it does not step
    // in below when the tagged one is disabled.
    EXPECT_EQ(Camera::Main(world), nullptr);
    GameObject* main = world.CreateObject("Main Camera");
    main->SetTag("MainCamera");
    Camera* mainCamera = main->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(world), mainCamera);
    mainCamera->SetEnabled(false);
    EXPECT_EQ(Camera::Main(world), nullptr);
}

TEST_F(Cameras, TemplatesSetEveryField) {
    // Has to exist before the object is built to catch errors logged on the way.
    LogCapture capture(world.log());
    GameObject* o = world.InstantiateDefinition(nlohmann::json::parse(R"({
      "name": "WeaponCamera", "components": [{ "type": "Camera", "fieldOfView": 45,
        "nearClipPlane": 0.01, "farClipPlane": 10, "depth": 1, "cullingMask": 8192,
        "clearFlags": 3, "backgroundColor": [0, 0, 0, 0], "rect": [0, 0, 0.5, 0.5] }]})"));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(capture.Count(LogLevel::Error), 0u);
    auto* c = o->GetComponent<Camera>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->fieldOfView, 45);
    EXPECT_FLOAT_EQ(c->nearClipPlane, 0.01f);
    EXPECT_EQ(c->farClipPlane, 10);
    EXPECT_EQ(c->depth, 1);
    // The 8192 in the template is bit 13 alone.
    EXPECT_EQ(c->cullingMask, 1 << 13);
    EXPECT_EQ(c->clearFlags, CameraClearFlags::Depth);
    EXPECT_EQ(c->backgroundColor.a, 0);
    EXPECT_EQ(c->rect.z, 0.5f);
}
