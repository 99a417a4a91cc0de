#include <gtest/gtest.h>

#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Frustum.h"

using namespace kestrow;

TEST(Frustum, KeepsWhatTheCameraCanSeeAndDropsTheRest) {
    World world;
    Camera* camera = world.CreateObject("Eye")->AddComponent<Camera>();
    camera->transform().SetPosition({0, 2, 0});
    camera->transform().SetEulerAngles({0, 90, 0});  // looking along +X
    Frustum view(camera->ProjectionMatrix(16.0f / 9.0f) * camera->ViewMatrix());
    struct Case {
        Vector3 centre;
        float radius;
        bool visible;
    };
    const Case cases[] = {
        {{10, 2, 0}, 0.5f, true},    // ahead
        {{-10, 2, 0}, 0.5f, false},  // behind
        {{0.2f, 2, 0}, 0.5f, true},  // straddling the near plane
        {{10, 2, 40}, 1, false},     // far off to the side
        {{10, 2, 7}, 1.5f, true},    // just inside the left edge
        {{1500, 2, 0}, 1, false},    // beyond the far plane
        {{-10, 2, 0}, 11, true},     // big enough to reach into the view from behind
    };
    for (const Case& c : cases)
        EXPECT_EQ(view.Intersects(c.centre, c.radius), c.visible)
            << c.centre.x << "," << c.centre.y << "," << c.centre.z << " r " << c.radius;
}
