// Where other players' names go on the screen.
#include <gtest/gtest.h>

#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "ui/UINameTags.h"

using namespace kestrow;

TEST(NameTags, ANameSitsOverTheHeadAheadAndFadesOutWithDistanceOrBehindTheCamera) {
    World world;
    GameObject* eye = world.CreateObject("Eye");
    auto* camera = eye->AddComponent<Camera>();
    auto* tags = eye->AddComponent<UINameTags>();
    const Vector2 screen{1280, 720};
    struct Case {
        Vector3 feet;
        bool visible;
        const char* what;
    };
    const Case cases[] = {
        {{0, -2.15f, 10}, true, "straight ahead"},
        {{0, -2.15f, -10}, false, "behind the camera"},
        {{0, -2.15f, 60}, false, "too far to read"},
        {{40, -2.15f, 5}, false, "off the side of the screen"},
    };
    for (const Case& c : cases) {
        UINameTags::Tag tag = tags->Place(*camera, c.feet, screen);
        EXPECT_EQ(tag.visible, c.visible) << c.what;
    }
    // Head height is the camera's, so the name sits in the middle of the screen.
    UINameTags::Tag near = tags->Place(*camera, {0, -2.15f, 10}, screen);
    EXPECT_NEAR(near.position.x, 640, 1);
    EXPECT_NEAR(near.position.y, 360, 1);
    EXPECT_EQ(near.opacity, 1);
    UINameTags::Tag far = tags->Place(*camera, {0, -2.15f, 32}, screen);
    ASSERT_TRUE(far.visible);
    EXPECT_GT(far.opacity, 0);
    EXPECT_LT(far.opacity, 1) << "fading near the limit";
    // A player standing lower shows the name lower on the screen.
    EXPECT_GT(tags->Place(*camera, {0, -4, 10}, screen).position.y, near.position.y);
}
