// Scripted starts play the real screens against a real server.
#include <gtest/gtest.h>

#include "platform/ui/HeadlessUiDriver.h"
#include "support/KestrowSession.h"
#include "ui/ScriptedStart.h"
#include "ui/UILogin.h"

namespace kestrow::testing {
namespace {

// The driver draws the one client's world, so the scripted start has actual screens to fill in
// while the server runs in the same session.
struct ScriptedStarts : ::testing::Test {
    KestrowSession session{1};
    KestrowPeer& user = session.client(0);
    HeadlessUiDriver ui{*user.world};

    void SetUp() override { ASSERT_TRUE(session.StartServer()); }
    // Needs a running server, since the address takes the port it listens on; SetUp has started it
    // by then. The fields are filled before the world's next step, so the component has its whole
    // script when it first runs. The returned reference dies with the component, which removes
    // itself once it is done.
    ScriptedStart& Script(const std::string& account, const std::string& character) {
        GameObject* screens = user.world->Instantiate("ClientScreens");
        auto* script = screens->AddComponent<ScriptedStart>();
        script->way = ScriptedStart::Way::Connect;
        script->address = "127.0.0.1:" + std::to_string(session.server().server().port());
        script->account = account;
        script->password = "secret";
        script->character = character;
        return *script;
    }
    bool Entered() {
        return session.StepUntil([&] { return user.manager->state == NetworkState::World; });
    }
};

TEST_F(ScriptedStarts, ConnectingCreatesAMissingCharacterAndEntersTheWorldWithIt) {
    Script("alice", "Aragorn");
    ASSERT_TRUE(Entered());
    EXPECT_EQ(session.ListedNames(0), std::vector<std::string>{"Aragorn"});
    EXPECT_NE(session.ServerPlayer("Aragorn"), nullptr);
    EXPECT_TRUE(user.log->Contains(LogLevel::Info, "scripted start: in the world as Aragorn"));
    // The address became a server choice of its own, which is what "LastServer" keeps.
    UILogin* login = user.world->FindObjectOfType<UILogin>();
    EXPECT_EQ(login->serverDropdown.captionText(),
              "127.0.0.1:" + std::to_string(session.server().server().port()));
    // The removal is checked after a little more time, not at the moment the state turns to World.
    session.StepFor(0.2);
    EXPECT_EQ(user.world->FindObjectOfType<ScriptedStart>(), nullptr);  // done, and gone
}

TEST_F(ScriptedStarts, AnExistingCharacterIsSelectedAmongOthersWithoutCreatingIt) {
    // The two characters are made by hand, then the client goes offline, because the script
    // connects through the same manager.
    ASSERT_TRUE(session.LogIn(0, "alice", "secret"));
    ASSERT_TRUE(session.Create(0, "Aragorn"));
    ASSERT_TRUE(session.Create(0, "Boromir"));
    user.manager->StopClient();
    ASSERT_TRUE(session.AwaitOffline(0));
    Script("alice", "Boromir");
    ASSERT_TRUE(Entered());
    EXPECT_NE(session.ServerPlayer("Boromir"), nullptr);
    // Aragorn was created first, so his absence shows that the choice goes by name and not by
    // place in the list.
    EXPECT_EQ(session.ServerPlayer("Aragorn"), nullptr);
    EXPECT_FALSE(user.log->Contains(LogLevel::Info, "scripted start: creating Boromir"));
}

TEST_F(ScriptedStarts, WhatTheScreensRefuseIsLeftToTheUser) {
    Script("al ice", "Aragorn");
    session.StepFor(0.5);
    EXPECT_TRUE(user.log->Contains(LogLevel::Warning,
                                   "scripted start: the account name is not allowed; the login "
                                   "screen is yours"));
    // The space in "al ice" is refused before a connection is opened.
    EXPECT_FALSE(user.client().active());
    ASSERT_TRUE(session.LogIn(0, "bob", "other"));  // the account exists with another password
    user.manager->StopClient();
    ASSERT_TRUE(session.AwaitOffline(0));
    // Script instantiates ClientScreens again, so the earlier set has to be gone first or two
    // login screens would share the world.
    user.world->Destroy(user.world->Find("ClientScreens"));
    session.Step();
    Script("bob", "Bard");
    session.StepFor(1);
    EXPECT_TRUE(user.log->Contains(LogLevel::Warning,
                                   "scripted start: the login failed; the login screen is yours"));
    EXPECT_EQ(user.manager->state, NetworkState::Offline);
}

}  // namespace
}  // namespace kestrow::testing
