// The client's diagnostics on a client in the world of a real server over loopback:
// the log console (F2) with its filters and the cursor it frees, and the monster
// path display (F3), which only a world that runs the server can show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClientWithScreens.h"
#include "level/Monster.h"
#include "platform/input/InputService.h"
#include "ui/UILogConsole.h"
#include "ui/UINavigationPaths.h"

namespace kestrow::testing {
namespace {

// Tests the log console and the monster path display on a client that has entered a real server's
// world. Keys go in through the client's input service and take effect as the session steps; the
// console and path components are then asked directly what they show. The console reads lines from
// several worlds, which is why the helpers put the world's name before each text.
struct Diagnostics : ClientWithScreens {
    // The base class has created the screens by the time these members are initialised, so the
    // lookups can find their components. SetUp checks them for null before it enters the world.
    UILogConsole* console = user.world->FindObjectOfType<UILogConsole>();
    UINavigationPaths* paths = user.world->FindObjectOfType<UINavigationPaths>();

    void SetUp() override {
        ASSERT_TRUE(screens && console && paths);
        EnterWorld();
    }
    InputService& input() { return *user.world->service<InputService>(); }
    // The key stays down for one whole step and is up for another, so two presses of the same key
    // count as two.
    void Press(KeyCode key) {
        input().PressKey(key);
        session.Step();
        input().ReleaseKey(key);
        session.Step();
    }
    std::vector<std::string> Shown() {
        std::vector<std::string> texts;
        for (const LogRing::Line* line : console->Shown())
            texts.push_back("[" + line->world + "] " + line->text);
        return texts;
    }
    // Matches the entire line including the "[world] " prefix, not a part of it.
    bool Shows(const std::string& text) {
        for (const std::string& line : Shown())
            if (line == text) return true;
        return false;
    }
};

TEST_F(Diagnostics, F2ShowsTheLogOfEveryWorldFreesTheCursorAndFiltersByLevelAndText) {
    ASSERT_FALSE(console->open());
    ASSERT_TRUE(input().cursorLocked());
    Press(KeyCode::F2);
    ASSERT_TRUE(console->open());
    EXPECT_FALSE(input().cursorLocked()) << "the filter and the scroll bar take the pointer";
    EXPECT_TRUE(Shows("[server] login successful: alice"));
    // One warning on the server and one error on the client, beside the login line at info level:
    // each case can then tell levels and worlds apart.
    session.server().world->log().Warning("the bridge is down");
    user.world->log().Error("the boat sank");
    session.Step();
    ui.Frames(1);
    EXPECT_TRUE(Shows("[server] the bridge is down"));
    EXPECT_TRUE(Shows("[" + user.world->name() + "] the boat sank"));

    struct Case {
        bool info, warning, error;
        const char* filter;
        bool bridge, boat, login;
    } cases[] = {
        {true, true, true, "", true, true, true},
        {false, true, true, "", true, true, false},
        {false, false, true, "", false, true, false},
        {true, true, true, "BRIDGE", true, false, false},
        {true, true, true, "server", true, false, true},  // the world's name counts too
        {true, false, false, "bridge", false, false, false},
    };
    // A line must pass both its level and the text filter. "BRIDGE" finds the lower-case line, so
    // case is ignored; "server" keeps the bridge line by its world's name alone; "bridge" with
    // warnings off finds nothing. No frame runs in between, as Shown() applies the settings when
    // called.
    for (const Case& c : cases) {
        console->shownLevels[0] = c.info;
        console->shownLevels[1] = c.warning;
        console->shownLevels[2] = c.error;
        console->filter = c.filter;
        EXPECT_EQ(Shows("[server] the bridge is down"), c.bridge) << c.filter;
        EXPECT_EQ(Shows("[" + user.world->name() + "] the boat sank"), c.boat) << c.filter;
        bool login = false;
        for (const std::string& line : Shown())
            login |= line.find("login successful: alice") != std::string::npos;
        EXPECT_EQ(login, c.login) << c.filter;
    }
    Press(KeyCode::F2);
    EXPECT_FALSE(console->open());
    EXPECT_TRUE(input().cursorLocked());
}

TEST_F(Diagnostics, MonsterPathsShowOnlyWhereTheServerRuns) {
    Press(KeyCode::F3);
    EXPECT_FALSE(paths->shown()) << "a plain client has no monsters' paths";
    EXPECT_TRUE(user.log->Contains(LogLevel::Info, "monster paths are shown on a host only"));

    World& host = *session.server().world;
    // The server's world gets a display component of its own, made by hand on a plain object.
    auto* hostPaths = host.CreateObject("Paths")->AddComponent<UINavigationPaths>();
    ASSERT_TRUE(hostPaths->Toggle());
    EXPECT_TRUE(hostPaths->shown());
    GameObject* wolf = host.Instantiate("Wolf", {3, 0, 4});
    ASSERT_NE(wolf, nullptr);
    session.Step();
    const auto routes = hostPaths->Routes();
    // Every monster has a route, even one that stands idle.
    ASSERT_EQ(routes.size(), host.FindObjectsOfType<Monster>().size());
    bool found = false;
    for (const auto& route : routes)
        if (route.label == wolf->name() + " IDLE") {
            found = true;
            ASSERT_FALSE(route.points.empty());
            // The route starts at the monster itself, here x = 3 from the spawn point, with half a
            // metre of slack.
            EXPECT_NEAR(route.points.front().x, 3, 0.5f);
            EXPECT_FALSE(route.hasTarget);
        }
    // Without this the test would pass when no label matched and the checks in the loop never ran.
    EXPECT_TRUE(found);
    ASSERT_TRUE(hostPaths->Toggle());
    EXPECT_FALSE(hostPaths->shown());
}

}  // namespace
}  // namespace kestrow::testing
