// A game controller's buttons and sticks, and rebinding the keys of virtual
// buttons and axes, through the input service's own events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/World.h"
#include "platform/input/InputService.h"

using namespace kestrow;

namespace {

struct Pad : ::testing::Test {
    World world;
    InputService& input = world.AddService<InputService>(world);
    // Presses and stick moves are gathered until the next step; what the tests poll changes only
    // after this.
    void Frame() { world.Step(0.02f); }
};

TEST_F(Pad, APadButtonPressesTheVirtualButtonsThatListItAndRebindingKeepsTheTouchArea) {
    // A copy, not a reference: rebinding changes the entry itself, and the old area and label are
    // needed for the comparison at the end.
    const VirtualButton before =
        *std::find_if(input.virtualButtons().begin(), input.virtualButtons().end(),
                      [](const VirtualButton& b) { return b.name == "Jump"; });
    // Replaces both lists of the button, so Space no longer counts and G and A do.
    input.SetButtonKeys("Jump", {KeyCode::G}, {PadButton::A});
    input.PressPadButton(PadButton::A);
    Frame();
    EXPECT_TRUE(input.GetButtonDown("Jump"));
    EXPECT_TRUE(input.GetButton("Jump"));
    EXPECT_FALSE(input.GetButton("Crouch")) << "B is not A";
    Frame();
    EXPECT_FALSE(input.GetButtonDown("Jump"));
    EXPECT_TRUE(input.GetButton("Jump")) << "held";
    input.ReleasePadButton(PadButton::A);
    Frame();
    EXPECT_TRUE(input.GetButtonUp("Jump"));

    input.PressKey(KeyCode::Space);
    Frame();
    EXPECT_FALSE(input.GetButtonDown("Jump")) << "the old key no longer jumps";
    input.PressKey(KeyCode::G);
    Frame();
    EXPECT_TRUE(input.GetButtonDown("Jump"));
    const VirtualButton& after =
        *std::find_if(input.virtualButtons().begin(), input.virtualButtons().end(),
                      [](const VirtualButton& b) { return b.name == "Jump"; });
    EXPECT_EQ(after.areaMin, before.areaMin);
    EXPECT_EQ(after.areaMax, before.areaMax);
    EXPECT_EQ(after.label, before.label);
}

TEST_F(Pad, SticksDriveTheMoveAndLookAxesPastTheDeadZone) {
    struct Case {
        PadAxis stick;
        float lean;
        const char* axis;
        float raw;  // expected, after one 0.02 s frame
    };
    // The right stick works as a speed: a full lean is worth kStickAxisPerSecond * 0.02 in one
    // frame. The left stick's lean is the axis value itself.
    const float look = InputService::kStickAxisPerSecond * 0.02f;
    // A lean of -0.6 reads as -0.6, so the dead zone drops small leans such as 0.1 without
    // rescaling the larger ones.
    const std::vector<Case> cases = {
        {PadAxis::LeftY, 1.0f, "Vertical", 1.0f},
        {PadAxis::LeftY, -0.6f, "Vertical", -0.6f},
        {PadAxis::LeftX, 0.1f, "Horizontal", 0.0f},  // a resting stick's drift
        {PadAxis::LeftX, 3.0f, "Horizontal", 1.0f},  // clamped
        {PadAxis::RightX, 1.0f, "Mouse X", look},
        {PadAxis::RightY, -0.5f, "Mouse Y", -0.5f * look},
    };
    for (const Case& c : cases) {
        input.MovePadAxis(c.stick, c.lean);
        Frame();
        EXPECT_NEAR(input.GetAxisRaw(c.axis), c.raw, 1e-5f) << c.axis << " at " << c.lean;
        // Some cases share a stick, so each puts it back to rest before the next begins.
        input.MovePadAxis(c.stick, 0);
        Frame();
        EXPECT_EQ(input.GetAxisRaw(c.axis), 0) << c.axis << " back at rest";
    }
}

TEST_F(Pad, InvertedMouseYTurnsUpIntoDownAndNewAxisKeysMoveTheAxis) {
    input.MoveMouse({10, 10}, {0, -20});  // the mouse pushed away: up
    Frame();
    // Screen y grows downwards, so a motion of -20 must give a positive axis. The value is kept to
    // check that inverting changes only the sign.
    const float up = input.GetAxisRaw("Mouse Y");
    EXPECT_GT(up, 0);
    input.SetAxisInverted("Mouse Y", true);
    // The motion has to be sent again, because a mouse axis holds just the motion of its own
    // frame.
    input.MoveMouse({10, 10}, {0, -20});
    Frame();
    EXPECT_FLOAT_EQ(input.GetAxisRaw("Mouse Y"), -up);

    // The first list drives the axis to 1, the second to -1. Both replace the old keys.
    input.SetAxisKeys("Vertical", {KeyCode::I, KeyCode::UpArrow}, {KeyCode::K});
    input.PressKey(KeyCode::W);
    Frame();
    EXPECT_EQ(input.GetAxisRaw("Vertical"), 0) << "W no longer walks";
    input.ReleaseKey(KeyCode::W);
    input.PressKey(KeyCode::I);
    Frame();
    EXPECT_EQ(input.GetAxisRaw("Vertical"), 1);
    input.PressKey(KeyCode::K);
    Frame();
    EXPECT_EQ(input.GetAxisRaw("Vertical"), 0) << "both held cancel";
}

}  // namespace
