// What the fight shows on the screen: the hit marker's and the damage arc's
// fading, the side a hit came from, and where a hurt thing's health bar goes.
#include <gtest/gtest.h>

#include <optional>

#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "ui/UIDamageIndicator.h"
#include "ui/UIHealthBars.h"
#include "ui/UIHitMarker.h"

using namespace kestrow;

// Checks the arithmetic behind the fight's screen feedback without a server or a drawn frame.
// Tables of cases feed elapsed times, directions and positions straight into the functions that
// give a marker's opacity, the angle of a hit and the placement of a health bar. Time is passed in
// as a number, so nothing has to be stepped or waited for.
TEST(HitMarker, ShowsAtOnceAndFadesOutOverItsTimeButNotBeforeTheHit) {
    struct Case {
        double elapsed;
        float opacity;
        const char* what;
    };
    // The fade is linear: 0.15 s of 0.3 s leaves 1 - 0.5 = 0.5. Outside that span, before or
    // after, the opacity is 0.
    const Case cases[] = {
        {0, 1, "at the hit"},
        {0.15, 0.5f, "half way"},
        {0.3, 0, "over"},
        {5, 0, "long gone"},
        {-0.1, 0, "a hit still to come (another clock)"},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(UIHitMarker::Opacity(c.elapsed, 0.3f), c.opacity, 1e-4f) << c.what;
    // A plain 0 / 0 would give NaN, which equals nothing and would fail here.
    EXPECT_EQ(UIHitMarker::Opacity(0, 0), 0) << "a marker of no time shows nothing";
}

TEST(DamageIndicator, PointsAtTheSideTheHitCameFromAsTheViewStands) {
    // The hit normal points back at whatever dealt the damage.
    struct Case {
        Vector3 viewForward;
        Vector3 towardsAttacker;
        std::optional<float> degrees;
        const char* what;
    };
    // Angles run clockwise seen from above, and heights are left out: the view (0, -0.7, 0.7)
    // counts as straight along z and the hit (0.7, 0.3, 0) as along x, so 90. Without enough of a
    // level part in either direction there is no angle.
    const Case cases[] = {
        {{0, 0, 1}, {0, 0, 1}, 0.0f, "ahead"},
        {{0, 0, 1}, {1, 0, 0}, 90.0f, "on the right"},
        {{0, 0, 1}, {0, 0, -1}, 180.0f, "behind"},
        {{0, 0, 1}, {-1, 0, 0}, 270.0f, "on the left"},
        {{1, 0, 0}, {0, 0, -1}, 90.0f, "on the right of a view turned east"},
        {{0, -0.7f, 0.7f}, {0.7f, 0.3f, 0}, 90.0f, "looking down, a bite from a little above"},
        {{0, 0, 1}, {0, 1, 0}, std::nullopt, "a fall: from below, no side"},
        {{0, 0, 1}, {0.1f, -1, 0}, std::nullopt, "nearly straight down"},
        {{0, 0, 1}, {0, 0, 0}, std::nullopt, "no direction at all"},
        {{0, 1, 0}, {1, 0, 0}, std::nullopt, "a view straight up has no ahead"},
    };
    for (const Case& c : cases) {
        const std::optional<float> angle =
            UIDamageIndicator::SourceAngle(c.viewForward, c.towardsAttacker);
        ASSERT_EQ(angle.has_value(), c.degrees.has_value()) << c.what;
        if (angle) {
            // Wraps the difference into -180 to 180, so that 359.8 passes for 0: 359.8 + 540 =
            // 899.8, modulo 360 is 179.8, less 180 is -0.2. The 540 also keeps the dividend
            // positive, since fmod takes its sign.
            const float off = std::fmod(*angle - *c.degrees + 540.0f, 360.0f) - 180.0f;
            EXPECT_NEAR(off, 0, 0.5f) << c.what << ": " << *angle;
        }
    }
}

TEST(HealthBars, ABarShowsOverAThingHurtLatelyAheadAndFadesWithTimeAndDistance) {
    World world;
    GameObject* eye = world.CreateObject("Eye");
    auto* camera = eye->AddComponent<Camera>();
    auto* bars = eye->AddComponent<UIHealthBars>();
    const Vector2 screen{1280, 720};
    struct Case {
        Vector3 anchor;
        double elapsed;
        bool visible;
        const char* what;
    };
    // The camera stands at the origin and looks along z, so a negative z is behind it. Each hidden
    // case breaks one condition only: time, side or distance.
    const Case cases[] = {
        {{0, 0, 10}, 0.5, true, "just hurt, ahead"},
        {{0, 0, 10}, 3.5, true, "still fading"},
        {{0, 0, 10}, 4.5, false, "hurt too long ago"},
        {{0, 0, 10}, -1, false, "never hurt on this clock"},
        {{0, 0, -10}, 0.5, false, "behind the camera"},
        {{0, 0, 60}, 0.5, false, "too far"},
        {{50, 0, 5}, 0.5, false, "off the side"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bars->Place(*camera, c.anchor, 0.5f, c.elapsed, screen).visible, c.visible)
            << c.what;
    const UIHealthBars::Bar fresh = bars->Place(*camera, {0, 0, 10}, 0.25f, 0.5, screen);
    // A point straight ahead lands in the middle of the screen, 1280 / 2 by 720 / 2.
    EXPECT_NEAR(fresh.position.x, 640, 1);
    EXPECT_NEAR(fresh.position.y, 360, 1);
    EXPECT_EQ(fresh.fill, 0.25f);
    EXPECT_EQ(fresh.opacity, 1);
    // The bar is gone after 4 s and fades from 3 s on, so at 3.5 s half is left.
    EXPECT_NEAR(bars->Place(*camera, {0, 0, 10}, 1, 3.5, screen).opacity, 0.5f, 1e-4f)
        << "the last second fades it";
    // At 38 the bar is still drawn but no longer at full strength; at 60, above, it is hidden.
    EXPECT_LT(bars->Place(*camera, {0, 0, 38}, 1, 0.5, screen).opacity, 1) << "far off fades";
    EXPECT_EQ(bars->Place(*camera, {0, 0, 10}, 1.5f, 0.5, screen).fill, 1) << "never overfull";
}
