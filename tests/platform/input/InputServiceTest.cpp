/*
 * Feeds the input service raw events such as keys, pointer motion, touches and text, and checks
 * what a game polls afterwards. The usual path is to send events, run one Frame() and read the
 * state: the step turns what was gathered into edges that last one frame, held states, axis values
 * and touch phases. The screen size, the interface flags and the presence of a mouse are plain
 * settings that count at once, without a frame. The key name tests at the end need no service.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/engine/World.h"
#include "platform/input/InputService.h"

using namespace kestrow;

namespace {

// A world with only the input service; Frame() runs one 50 fps frame.
struct Input : ::testing::Test {
    World world;
    InputService& input = world.AddService<InputService>(world);
    void Frame() { world.Step(0.02f); }
};

}  // namespace

TEST_F(Input, KeyEdgesLastOneFrameWhileHeldLasts) {
    input.PressKey(KeyCode::Space);
    Frame();
    EXPECT_TRUE(input.GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(input.GetKey(KeyCode::Space));
    EXPECT_TRUE(input.anyKeyDown());
    Frame();
    EXPECT_FALSE(input.GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(input.GetKey(KeyCode::Space));
    input.ReleaseKey(KeyCode::Space);
    Frame();
    EXPECT_TRUE(input.GetKeyUp(KeyCode::Space));
    // The release ends the held state in the same frame that reports the up edge.
    EXPECT_FALSE(input.GetKey(KeyCode::Space));
    Frame();
    EXPECT_FALSE(input.GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(input.anyKey());
}

// A click shorter than a frame: down, up and held for that one frame, for
// everything the game polls as held, then released.
TEST_F(Input, APressAndReleaseBetweenTwoFramesCountsAsHeldForThatFrame) {
    struct Case {
        const char* what;
        std::function<void()> press, release;
        std::function<bool()> down, up, held;
    };
    // Each row carries its own way to press, release and ask, so one loop serves keys, mouse,
    // touch and axes. The touch row relies on the default screen size: its point has to lie in the
    // area of "Jump". The axis row asks for the raw value instead of a held key.
    const std::vector<Case> cases = {
        {"key", [&] { input.PressKey(KeyCode::F); }, [&] { input.ReleaseKey(KeyCode::F); },
         [&] { return input.GetKeyDown(KeyCode::F); }, [&] { return input.GetKeyUp(KeyCode::F); },
         [&] { return input.GetKey(KeyCode::F) && input.anyKey(); }},
        {"left mouse button", [&] { input.PressMouseButton(MouseButton::Left); },
         [&] { input.ReleaseMouseButton(MouseButton::Left); },
         [&] { return input.GetMouseButtonDown(MouseButton::Left); },
         [&] { return input.GetMouseButtonUp(MouseButton::Left); },
         [&] { return input.GetMouseButton(MouseButton::Left); }},
        {"virtual button by its key", [&] { input.PressKey(KeyCode::R); },
         [&] { input.ReleaseKey(KeyCode::R); }, [&] { return input.GetButtonDown("razvertka"); },
         [&] { return input.GetButtonUp("razvertka"); },
         [&] { return input.GetButton("razvertka"); }},
        {"virtual button by a touch",
         [&] {
             input.BeginTouch(3, {1180, 620});
         },
         [&] {
             input.EndTouch(3, {1180, 620});
         },
         [&] { return input.GetButtonDown("Jump"); }, [&] { return input.GetButtonUp("Jump"); },
         [&] { return input.GetButton("Jump"); }},
        {"a key of an axis", [&] { input.PressKey(KeyCode::W); },
         [&] { input.ReleaseKey(KeyCode::W); }, [&] { return input.GetKeyDown(KeyCode::W); },
         [&] { return input.GetKeyUp(KeyCode::W); },
         [&] { return input.GetAxisRaw("Vertical") == 1; }},
    };
    for (const Case& c : cases) {
        c.press();
        // Both events come before the frame. A service that kept just the latest state would see a
        // key that is up and miss the click.
        c.release();
        Frame();
        EXPECT_TRUE(c.down()) << c.what;
        EXPECT_TRUE(c.up()) << c.what;
        EXPECT_TRUE(c.held()) << c.what << ": the press is not lost";
        Frame();
        EXPECT_FALSE(c.down()) << c.what;
        EXPECT_FALSE(c.held()) << c.what << ": released from the next frame on";
    }
}

TEST_F(Input, AnyKeyHelpersTestOnlyTheListedKeys) {
    input.PressKey(KeyCode::Alpha3);
    Frame();
    const std::vector<KeyCode> row{KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3};
    const std::vector<KeyCode> other{KeyCode::Return};
    EXPECT_TRUE(input.AnyKeyDown(row));
    EXPECT_TRUE(input.AnyKeyPressed(row));
    EXPECT_FALSE(input.AnyKeyDown(other));
    // An empty list matches nothing, even while a key is down.
    EXPECT_FALSE(input.AnyKeyDown(std::vector<KeyCode>{}));
    EXPECT_FALSE(input.AnyKeyPressed(std::vector<KeyCode>{}));
    // One match in the list is enough.
    EXPECT_TRUE(input.AnyKeyDown({KeyCode::Return, KeyCode::Alpha3}));
    Frame();
    // In the second frame the key is still held but its down edge is over, which is where the two
    // helpers differ.
    EXPECT_FALSE(input.AnyKeyDown(row));
    EXPECT_TRUE(input.AnyKeyPressed(row));
}

TEST_F(Input, KeyAxesEaseTowardsTheirTargetAndSnapOnReversal) {
    struct Case {
        const char* axis;
        KeyCode key;
        float raw;
    };
    for (Case c : {Case{"Horizontal", KeyCode::D, 1}, Case{"Horizontal", KeyCode::LeftArrow, -1},
                   Case{"Vertical", KeyCode::W, 1}, Case{"Vertical", KeyCode::S, -1},
                   Case{"Horizontal2", KeyCode::E, 1}, Case{"Horizontal2", KeyCode::Q, -1}}) {
        SCOPED_TRACE(c.axis);
        input.PressKey(c.key);
        Frame();
        EXPECT_EQ(input.GetAxisRaw(c.axis), c.raw);
        // The raw value jumps to its target at once, while the eased one moves 3 * 0.02 = 0.06
        // towards it in the first frame.
        EXPECT_NEAR(input.GetAxis(c.axis), c.raw * 0.06f, 1e-5f);  // 3 per second
        // At 3 per second the way from 0 to 1 takes a third of a second, so after a full second
        // the axis must rest exactly on its target.
        world.Advance(1.0);
        EXPECT_EQ(input.GetAxis(c.axis), c.raw);
        input.ReleaseKey(c.key);
        // Lets the axis ease back to 0, as the next case may use the same one.
        world.Advance(1.0);
        EXPECT_EQ(input.GetAxis(c.axis), 0);
    }
    input.PressKey(KeyCode::D);
    world.Advance(1.0);
    input.ReleaseKey(KeyCode::D);
    // The axis stands at 1 when A takes over. Easing alone would leave 1 - 0.06 = 0.94 after a
    // frame; the expected -0.06 means it snapped to 0 first and eased from there.
    input.PressKey(KeyCode::A);
    Frame();
    EXPECT_NEAR(input.GetAxis("Horizontal"), -0.06f, 1e-5f);
}

TEST_F(Input, OpposingKeysCancelOut) {
    input.PressKey(KeyCode::A);
    input.PressKey(KeyCode::D);
    Frame();
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0);
}

TEST_F(Input, PointerAxesFollowTheFramesMotionUnsmoothed) {
    // Gives the pointer a known start without any motion, since MoveMouseTo works out the motion
    // from the last position.
    input.MoveMouse({100, 100}, {0, 0});
    Frame();
    input.MoveMouseTo({110, 95});
    input.MoveMouseTo({130, 90});
    input.Scroll(1);
    Frame();
    EXPECT_EQ(input.mousePosition(), Vector2(130, 90));
    // The two moves add up: 30 pixels to the right give 3.0 and 10 pixels up give 1.0, a tenth for
    // each pixel.
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), 1.0f);  // the pointer went up the screen
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse ScrollWheel"), 0.1f);
    EXPECT_EQ(input.GetAxisRawScrollUniversal(), 1);
    Frame();
    // No easing back as with keys: a frame without motion reads 0 at once.
    EXPECT_EQ(input.GetAxis("Mouse X"), 0);
    EXPECT_EQ(input.GetAxisRawScrollUniversal(), 0);
    input.Scroll(-2);
    Frame();
    // Only the direction is reported, so -2 gives -1.
    EXPECT_EQ(input.GetAxisRawScrollUniversal(), -1);
}

TEST_F(Input, VirtualButtonsFollowTheirDesktopKeys) {
    struct Case {
        const char* button;
        KeyCode key;
    };
    for (Case c :
         {Case{"Jump", KeyCode::Space}, Case{"Crouch", KeyCode::C}, Case{"Use", KeyCode::F},
          Case{"inventory", KeyCode::Tab}, Case{"razvertka", KeyCode::R}}) {
        SCOPED_TRACE(c.button);
        input.PressKey(c.key);
        Frame();
        EXPECT_TRUE(input.GetButtonDown(c.button));
        EXPECT_TRUE(input.GetButton(c.button));
        Frame();
        EXPECT_FALSE(input.GetButtonDown(c.button));
        input.ReleaseKey(c.key);
        Frame();
        EXPECT_TRUE(input.GetButtonUp(c.button));
        EXPECT_FALSE(input.GetButton(c.button));
    }
    // An unknown name reads as not pressed.
    EXPECT_FALSE(input.GetButton("NoSuchButton"));
}

TEST_F(Input, AFingerOnATouchButtonPressesItUntilItLifts) {
    input.SetScreenSize({1000, 500});
    EXPECT_FALSE(input.touchSupported());
    const VirtualButton* jump = nullptr;
    for (const VirtualButton& b : input.virtualButtons())
        if (b.name == "Jump") jump = &b;
    ASSERT_NE(jump, nullptr);
    // Button areas are stored as fractions of the screen, so the middle of the area times the
    // screen size gives the pixel to touch.
    Vector2 centre = (jump->areaMin + jump->areaMax) * 0.5f * Vector2(1000, 500);
    input.BeginTouch(7, centre);
    input.BeginTouch(8, {500, 250});  // a finger elsewhere presses nothing
    Frame();
    // This was false before the first touch: the service learns that touch exists by receiving
    // one.
    EXPECT_TRUE(input.touchSupported());
    EXPECT_TRUE(input.GetButtonDown("Jump"));
    EXPECT_FALSE(input.GetButtonDown("Crouch"));
    Frame();
    EXPECT_TRUE(input.GetButton("Jump"));
    EXPECT_FALSE(input.GetButtonDown("Jump"));
    input.MoveTouch(7, centre + Vector2(400, 0));  // sliding off keeps the press, as a thumb does
    // The finger lifts far outside the area and must still release the button it first pressed.
    input.EndTouch(7, centre + Vector2(400, 0));
    Frame();
    EXPECT_TRUE(input.GetButtonUp("Jump"));
    EXPECT_FALSE(input.GetButton("Jump"));
}

TEST_F(Input, ButtonsCanBeRemappedOrAdded) {
    // A known name is redefined, so Space stops working for "Jump"; an unknown one such as
    // "Sprint" is added.
    input.DefineButton({.name = "Jump", .keys = {KeyCode::J}});
    input.DefineButton({.name = "Sprint", .keys = {KeyCode::LeftShift}});
    input.PressKey(KeyCode::Space);
    input.PressKey(KeyCode::LeftShift);
    Frame();
    EXPECT_FALSE(input.GetButtonDown("Jump"));
    EXPECT_TRUE(input.GetButtonDown("Sprint"));
    // Space is still held from before. It no longer belongs to "Jump", so J gives a fresh down
    // edge.
    input.PressKey(KeyCode::J);
    Frame();
    EXPECT_TRUE(input.GetButtonDown("Jump"));
}

TEST_F(Input, TouchPhasesAdvanceAndEndedTouchesLeave) {
    input.BeginTouch(1, {10, 10});
    Frame();
    ASSERT_EQ(input.touches().size(), 1u);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Began);
    Frame();
    // Began lasts one frame; a finger that does not move is Stationary from then on.
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Stationary);
    input.MoveTouch(1, {15, 10});
    Frame();
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Moved);
    // The motion since the last frame, from x 10 to x 15.
    EXPECT_EQ(input.touches()[0].deltaPosition, Vector2(5, 0));
    input.EndTouch(1, {15, 10});
    Frame();
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Ended);
    // The ended touch stays in the list for one frame so that its end can be seen, but it is no
    // longer counted as a finger on the screen.
    EXPECT_EQ(input.touchCount(), 0);
    Frame();
    EXPECT_TRUE(input.touches().empty());
}

TEST_F(Input, PinchIsTheChangeOfFingerDistanceAndNeedsExactlyTwoFingers) {
    input.BeginTouch(1, {100, 100});
    Frame();
    input.MoveTouch(1, {90, 100});
    Frame();
    EXPECT_EQ(input.GetPinch(), 0);  // one finger
    input.BeginTouch(2, {200, 100});
    // This frame sets the distance to compare with: from x 90 to x 200 is 110.
    Frame();
    input.MoveTouch(1, {80, 100});
    input.MoveTouch(2, {210, 100});
    Frame();
    EXPECT_FLOAT_EQ(input.GetPinch(), 20);  // 110 apart before, 130 now
    input.MoveTouch(2, {190, 100});
    Frame();
    // The second finger goes back to 190, so the distance falls from 130 to 110.
    EXPECT_FLOAT_EQ(input.GetPinch(), -20);
    input.BeginTouch(3, {300, 300});
    // This move alone widens the first pair by 60, so a 0 shows that the third finger switches the
    // pinch off.
    input.MoveTouch(2, {250, 100});
    Frame();
    EXPECT_EQ(input.GetPinch(), 0);  // three fingers
}

TEST_F(Input, ZoomUsesTheWheelWithAMouseAndThePinchWithout) {
    input.BeginTouch(1, {100, 100});
    input.BeginTouch(2, {200, 100});
    Frame();
    input.MoveTouch(2, {240, 100});
    input.Scroll(-1);
    Frame();
    // The fingers moved 40 apart in the same frame, but with a mouse present the wheel wins.
    EXPECT_EQ(input.GetZoomUniversal(), -1);
    input.SetMousePresent(false);
    // No new frame is run: the choice between wheel and pinch is made when the value is read. The
    // distance went from 100 to 140.
    EXPECT_FLOAT_EQ(input.GetZoomUniversal(), 40);
}

TEST_F(Input, PointsOnTheScreenEdgeAreInside) {
    input.SetScreenSize({800, 600});
    for (Vector2 p : {Vector2(0, 0), Vector2(800, 600), Vector2(400, 300)})
        EXPECT_TRUE(input.IsPointInScreen(p)) << p.x << "," << p.y;
    // The edges belong to the screen, but half a pixel beyond them is already outside.
    for (Vector2 p : {Vector2(-0.5f, 10), Vector2(10, 600.5f), Vector2(801, 0)})
        EXPECT_FALSE(input.IsPointInScreen(p)) << p.x << "," << p.y;
}

TEST_F(Input, CursorIsOverTheInterfaceByPointerHeldWidgetOrATouch) {
    EXPECT_FALSE(input.IsCursorOverUserInterface());
    input.SetUserInterfaceState(true, false, false);
    EXPECT_TRUE(input.IsCursorOverUserInterface());
    input.SetUserInterfaceState(false, true, false);
    EXPECT_TRUE(input.IsCursorOverUserInterface());
    // The third flag alone counts as active input but does not put the cursor over the interface.
    input.SetUserInterfaceState(false, false, true);
    EXPECT_FALSE(input.IsCursorOverUserInterface());
    EXPECT_TRUE(input.AnyInputActive());

    // For touches the service asks this function, which here calls everything left of x 100
    // interface. The finger at 300 misses and the one at 50 hits; one hit is enough while the
    // other finger stays down.
    input.SetUserInterfaceHitTest([](const Vector2& p) { return p.x < 100; });
    input.BeginTouch(4, {300, 300});
    Frame();
    EXPECT_FALSE(input.IsCursorOverUserInterface());
    input.BeginTouch(5, {50, 300});
    Frame();
    EXPECT_TRUE(input.IsCursorOverUserInterface());
}

TEST_F(Input, TypedTextIsKeptForOneFrame) {
    input.EnterText("pa");
    // Pieces entered before the same frame are joined in order, and a character of more than one
    // byte comes through unharmed.
    input.EnterText("ß");
    Frame();
    EXPECT_EQ(input.textInput(), "paß");
    Frame();
    EXPECT_EQ(input.textInput(), "");
}

TEST_F(Input, EventSourceFeedsTheFrameItIsAskedIn) {
    int asked = 0;
    // The step calls the source once and before it works out the frame's state, so W is already
    // down in the frame that asked for it.
    input.SetEventSource([&] {
        ++asked;
        input.PressKey(KeyCode::W);
    });
    Frame();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(input.GetKeyDown(KeyCode::W));
}

TEST(KeyCodes, EveryKeyHasAUniqueNameThatReadsBack) {
    // Starts at 1, so the value 0 is not held to the rule. Reading each name back also proves it
    // unique: two keys with one name could not both return to themselves.
    for (int i = 1; i < kKeyCodeCount; ++i) {
        auto key = static_cast<KeyCode>(i);
        std::string_view name = KeyCodeName(key);
        ASSERT_FALSE(name.empty()) << i;
        EXPECT_EQ(KeyCodeFromName(name), key) << name;
    }
    EXPECT_EQ(KeyCodeFromName("LeftAlt"), KeyCode::LeftAlt);
    // An empty or unknown name gives None, so a caller can tell a failed lookup from a real key.
    EXPECT_EQ(KeyCodeFromName(""), KeyCode::None);
    EXPECT_EQ(KeyCodeFromName("Hyper"), KeyCode::None);
}

TEST(KeyCodes, TemplatesNameKeysByText) {
    KeyCode key = KeyCode::None;
    std::string error;
    EXPECT_TRUE(FieldParser<KeyCode>::Parse("Tab", key, error));
    EXPECT_EQ(key, KeyCode::Tab);
    // A failed parse must leave the old value alone: after an unknown name and after a number in
    // place of text, key is still Tab.
    EXPECT_FALSE(FieldParser<KeyCode>::Parse("Tabulator", key, error));
    EXPECT_FALSE(FieldParser<KeyCode>::Parse(9, key, error));
    EXPECT_EQ(key, KeyCode::Tab);
}
