// The login, character selection and creation screens against a real server
// over loopback, driven the way a user drives them.
#include <gtest/gtest.h>

#include "ClientWithScreens.h"
#include "platform/engine/StoredSettings.h"
#include "ui/ServerAddress.h"
#include "ui/UICharacterCreation.h"
#include "ui/UICharacterSelection.h"
#include "ui/UIConfirmation.h"
#include "ui/UILogin.h"
#include "ui/UIPopup.h"

namespace kestrow::testing {
namespace {

struct LobbyScreens : ClientWithScreens {
    LobbyScreens() : ClientWithScreens(2) {}

    // These are initialised once the base class is built, so the screens must be in the user's
    // world by then. They end with the screens: a test that destroys those has to look its parts
    // up again.
    UILogin* login = user.world->FindObjectOfType<UILogin>();
    UICharacterSelection* selection = user.world->FindObjectOfType<UICharacterSelection>();
    UICharacterCreation* creation = user.world->FindObjectOfType<UICharacterCreation>();
    UIPopup* popup = UIPopup::singleton(*user.world);
    UIConfirmation* confirmation = UIConfirmation::singleton(*user.world);

    void SetUp() override {
        ASSERT_NE(screens, nullptr);
        ASSERT_TRUE(login && selection && creation && popup && confirmation);
        ASSERT_TRUE(session.StartServer());
        // The port is known once the server has started, so this has to follow StartServer.
        user.manager->serverList = {{"Local", "127.0.0.1"}};
        user.manager->port = session.server().server().port();
        ui.Frames(2);
    }
    // Clicks a button once it has been drawn where it stands now.
    void Click(UIButton& button) {
        ui.Frames(2);
        ui.Click(button.lastCenter);
    }
    // Adds to what the field already holds, so a caller clears it first where text may be left
    // over.
    void Type(UIInputField& field, const std::string& text) {
        ui.Frames(2);
        ui.Click(field.lastCenter);
        ui.Type(text);
    }
    void LogIn(const std::string& account, const std::string& password) {
        Type(login->accountInput, account);
        Type(login->passwordInput, password);
        Click(login->loginButton);
    }
    // True once the selection panel is open and the latest list has exactly this many characters,
    // false if that does not happen in time. Message and list are both tested for presence before
    // the size is read.
    bool InLobbyWith(size_t characters) {
        return session.StepUntil([&] {
            const auto& list = user.manager->charactersAvailableMsg;
            return selection->panel->activeSelf() && list && list->characters &&
                   list->characters->size() == characters;
        });
    }
    // Returns after the click without waiting for the server; callers wait with InLobbyWith for
    // the longer list. A failed assert in here ends this helper, not the calling test.
    void Create(const std::string& name) {
        Click(selection->createButton);
        ASSERT_TRUE(creation->IsVisible());
        creation->nameInput.text.clear();  // a create keeps the last name typed
        Type(creation->nameInput, name);
        Click(creation->createButton);
    }
};

// Letters, digits and an underscore pass; a space, a dot, 17 letters and a letter outside ASCII do
// not. Logging in and hosting depend on the account, while the dedicated server and registering
// stay enabled even when it is empty.
TEST_F(LobbyScreens, AnAccountNameTheServerWouldRefuseDisablesLoginAndHostOnly) {
    struct Case {
        const char* account;
        bool allowed;
    };
    for (Case c :
         {Case{"alice", true}, Case{"Alice_2", true}, Case{"al ice", false}, Case{"", false},
          Case{"a.b", false}, Case{"abcdefghijklmnopq", false}, Case{"\xc3\x84rger", false}}) {
        login->accountInput.text = c.account;
        ui.Frame();
        EXPECT_EQ(login->loginButton.interactable, c.allowed) << c.account;
        EXPECT_EQ(login->hostButton.interactable, c.allowed) << c.account;
        EXPECT_TRUE(login->dedicatedButton.interactable) << c.account;
        EXPECT_TRUE(login->registerButton.interactable) << c.account;
    }
    // The same rule with the pointer: clicking the disabled button must not start a connection.
    login->accountInput.text.clear();
    Type(login->accountInput, "al ice");
    Click(login->loginButton);
    session.StepFor(0.2);
    EXPECT_FALSE(user.client().active());
}

TEST_F(LobbyScreens, TheStatusFollowsTheConnectionAndCancelStopsIt) {
    login->accountInput.text = "alice";
    login->passwordInput.text = "secret";
    ui.Frame();
    EXPECT_EQ(login->statusText, "");
    EXPECT_FALSE(login->cancelButton.active);
    // Clicked and updated directly, with no frame or session step between, so the connecting state
    // is seen before the connection gets further.
    ASSERT_TRUE(login->loginButton.Click());
    login->Update();  // the attempt runs, nothing is connected yet
    EXPECT_EQ(login->statusText, "Connecting...");
    EXPECT_TRUE(login->cancelButton.active);
    EXPECT_FALSE(login->loginButton.interactable);
    EXPECT_FALSE(login->dedicatedButton.interactable);
    EXPECT_FALSE(login->serverDropdown.interactable);
    ASSERT_TRUE(session.StepUntil([&] { return user.manager->state == NetworkState::Handshake; }));
    login->Update();
    EXPECT_EQ(login->statusText, "Handshake...");
    EXPECT_EQ(user.authenticator->loginAccount, "alice");
    Click(login->cancelButton);
    EXPECT_FALSE(user.client().active());
    ui.Frame();
    EXPECT_EQ(login->statusText, "");
    EXPECT_TRUE(login->loginButton.interactable);
}

TEST_F(LobbyScreens, ARefusedLoginShowsTheErrorAndTheHangUpInOnePopup) {
    // The second client takes the name alice with another password first, so the user's attempt is
    // refused.
    ASSERT_TRUE(session.LogIn(1, "alice", "secret"));
    LogIn("alice", "wrong");
    ASSERT_TRUE(session.AwaitOffline(0));
    ui.Frame();
    // The refusal and the disconnect are two messages; joined in one popup, the second does not
    // hide the reason given by the first.
    EXPECT_EQ(popup->messageText, "invalid account;\nDisconnected.");
    EXPECT_TRUE(popup->panel->activeSelf());
    EXPECT_TRUE(login->panel->activeSelf());
}

TEST_F(LobbyScreens, CreatingUpToTheLimitThenDeletingOnlyAfterConfirmation) {
    LogIn("alice", "secret");
    ASSERT_TRUE(InLobbyWith(0));
    EXPECT_FALSE(login->panel->activeSelf());
    for (std::string name : {"Aragorn", "Boromir", "Celeborn", "Denethor"}) {
        Create(name);
        // slots still shows the characters from before this create, so one more is awaited: 1 for
        // Aragorn up to 4 for Denethor.
        ASSERT_TRUE(InLobbyWith(selection->slots.size() + 1)) << name;
    }
    ui.Frame();
    EXPECT_EQ(selection->slots[3].nameText, "Denethor");
    EXPECT_FALSE(selection->createButton.interactable);  // 4 of 4

    Click(selection->slots[1].deleteButton);
    ui.Frames(2);
    EXPECT_EQ(confirmation->messageText, "Do you really want to delete <b>Boromir</b>?");
    Click(confirmation->cancelButton);
    // Half a second in which a deletion sent despite the cancel would have changed the list.
    session.StepFor(0.5);
    EXPECT_EQ(session.ListedNames(0),
              (std::vector<std::string>{"Aragorn", "Boromir", "Celeborn", "Denethor"}));
    Click(selection->slots[1].deleteButton);
    Click(confirmation->confirmButton);
    ASSERT_TRUE(InLobbyWith(3));
    EXPECT_EQ(session.ListedNames(0),
              (std::vector<std::string>{"Aragorn", "Celeborn", "Denethor"}));
    ui.Frame();
    EXPECT_TRUE(selection->createButton.interactable);
}

TEST_F(LobbyScreens, TheCreationScreenRefusesBadNamesAndCancelForgetsTheName) {
    LogIn("alice", "secret");
    ASSERT_TRUE(InLobbyWith(0));
    Click(selection->createButton);
    EXPECT_TRUE(creation->IsVisible());
    ui.Frame();
    EXPECT_FALSE(selection->panel->activeSelf());
    EXPECT_EQ(creation->classDropdown.options(), std::vector<std::string>{"Survivor"});
    for (const char* bad : {"", "two words", "abcdefghijklmnopq"}) {
        creation->nameInput.text = bad;
        ui.Frame();
        EXPECT_FALSE(creation->createButton.interactable) << bad;
    }
    // A valid name, so the empty text after cancelling shows that it was cleared.
    creation->nameInput.text = "Legolas";
    Click(creation->cancelButton);
    EXPECT_FALSE(creation->IsVisible());
    EXPECT_EQ(creation->nameInput.text, "");
    ui.Frame();
    EXPECT_TRUE(selection->panel->activeSelf());
}

TEST_F(LobbyScreens, SelectingEntersTheWorldAndHidesEveryScreen) {
    LogIn("alice", "secret");
    ASSERT_TRUE(InLobbyWith(0));
    Create("Aragorn");
    ASSERT_TRUE(InLobbyWith(1));
    ui.Frame();
    EXPECT_EQ(selection->slots[0].image, selection->ClassIcon("Survivor"));
    EXPECT_EQ(selection->ClassIcon("Dragon"), "");  // a class this client does not know
    Click(selection->slots[0].selectButton);
    // Checked before any waiting: the panel closes on the click itself, not when the world is
    // entered.
    EXPECT_FALSE(selection->panel->activeSelf());
    ASSERT_TRUE(session.StepUntil([&] { return user.manager->state == NetworkState::World; }));
    ui.Frame();
    EXPECT_FALSE(selection->panel->activeSelf());
    EXPECT_FALSE(login->panel->activeSelf());
    EXPECT_FALSE(creation->IsVisible());
    EXPECT_TRUE(popup->messageText.empty());
}

TEST_F(LobbyScreens, TheChosenServerIsRememberedByName) {
    user.manager->serverList = {{"Local", "127.0.0.1"}, {"Island", "10.1.2.3"}};
    ui.Frames(2);
    login->serverDropdown.SetValue(1);
    ui.Frame();
    EXPECT_EQ(user.manager->networkAddress, "10.1.2.3");
    user.world->Destroy(screens);
    ui.Frame();
    EXPECT_EQ(user.world->settings().GetString(UILogin::kLastServerKey), "Island");

    // Island moves from index 1 to 2 and Local takes index 1, so a remembered index would pick the
    // wrong server.
    user.manager->serverList = {
        {"Harbour", "10.9.9.9"}, {"Local", "127.0.0.1"}, {"Island", "10.1.2.3"}};
    user.world->Instantiate("ClientScreens");
    ui.Frames(2);
    UILogin* again = user.world->FindObjectOfType<UILogin>();
    EXPECT_EQ(again->serverDropdown.captionText(), "Island");
    EXPECT_EQ(user.manager->networkAddress, "10.1.2.3");
}

}  // namespace
}  // namespace kestrow::testing

namespace kestrow::testing {
namespace {

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Both ways of starting a server go to the port the test's server already holds, so neither can
// listen there. The popup has to name the port and the cause, and no network may stay active.
TEST_F(LobbyScreens, AHostOrServerWhosePortIsTakenSaysSoOnTheLoginScreen) {
    for (UIButton* button : {&login->hostButton, &login->dedicatedButton}) {
        // Emptied so that the second button cannot pass on the first one's message.
        popup->messageText.clear();
        login->accountInput.text = "alice";
        user.manager->port = session.server().server().port();  // the server listens there
        ui.Frame();
        Click(*button);
        ui.Frame();
        EXPECT_TRUE(Has(popup->messageText,
                        "on port " + std::to_string(user.manager->port) + ": another program"))
            << button->label << ": " << popup->messageText;
        EXPECT_FALSE(user.manager->isNetworkActive());
        EXPECT_TRUE(login->panel->activeSelf());
    }
}

TEST_F(LobbyScreens, ARefusedConnectionAndAServerThatWentAwayAreToldApart) {
    // A port nobody listens on any more: the server's own, once it stopped.
    const int port = session.server().server().port();
    // The port was read while the server still ran; stopping it leaves an address where nobody
    // accepts connections.
    session.server().manager->StopServer();
    login->accountInput.text = "alice";
    login->passwordInput.text = "secret";
    login->addressInput.text = "127.0.0.1:" + std::to_string(port);
    ui.Frame();
    Click(login->loginButton);
    ASSERT_TRUE(session.StepUntil([&] { return !user.client().active(); }));
    ui.Frames(2);
    const std::string where = "127.0.0.1:" + std::to_string(port);
    EXPECT_TRUE(Has(popup->messageText, "Cannot reach a server at " + where)) << popup->messageText;
    EXPECT_FALSE(Has(popup->messageText, "went away"));

    // In the world, then the server stops: the player is told it went away.
    popup->messageText.clear();
    ASSERT_TRUE(session.StartServer());
    // Read again, as a restarted server need not have the same port.
    login->addressInput.text = "127.0.0.1:" + std::to_string(session.server().server().port());
    ui.Frame();
    Click(login->loginButton);
    ASSERT_TRUE(InLobbyWith(0));
    Create("Aragorn");
    ASSERT_TRUE(InLobbyWith(1));
    Click(selection->slots[0].selectButton);
    ASSERT_TRUE(session.StepUntil([&] { return user.manager->state == NetworkState::World; }));
    session.server().manager->StopServer();
    ASSERT_TRUE(session.StepUntil([&] { return user.manager->state == NetworkState::Offline; }));
    ui.Frames(2);
    EXPECT_TRUE(Has(popup->messageText, "went away: the connection was lost"))
        << popup->messageText;
    EXPECT_TRUE(login->panel->activeSelf());
}

TEST_F(LobbyScreens, ATypedAddressTakesTheListsPlaceAndABadOneCannotLogIn) {
    struct Case {
        std::string typed;
        bool valid;
    };
    // A port must be all digits from 1 to 65535 with a host before it, so 0, 65536, -1, 12a, an
    // empty port and a missing host fail. An IPv6 address needs brackets to set its own colons
    // apart from the port's. An empty field is valid and leaves the choice to the list.
    const std::vector<Case> cases = {
        {"", true},        {"10.0.0.5", true},    {"10.0.0.5:8000", true}, {"[::1]:7777", true},
        {"host:0", false}, {"host:65536", false}, {"host:-1", false},      {"host:12a", false},
        {":7777", false},  {"a b:7777", false},   {"host:", false},        {"::1", false},
    };
    login->accountInput.text = "alice";
    for (const Case& c : cases) {
        login->addressInput.text = c.typed;
        ui.Frame();
        EXPECT_EQ(login->loginButton.interactable, c.valid) << c.typed;
    }
    // The second argument is the port used when none is typed: 8000 wins over 7777, while island
    // gets 7777. Brackets are stripped from the host.
    EXPECT_EQ(ServerAddress::Parse("10.0.0.5:8000", 7777), (ServerAddress{"10.0.0.5", 8000}));
    EXPECT_EQ(ServerAddress::Parse("island", 7777), (ServerAddress{"island", 7777}));
    EXPECT_EQ(ServerAddress::Parse("[::1]", 7777), (ServerAddress{"::1", 7777}));

    // A login goes where the typed address says, and the address is remembered.
    login->passwordInput.text = "secret";
    login->addressInput.text = "127.0.0.1:" + std::to_string(session.server().server().port());
    user.manager->port = 1;  // what the list would use instead
    ui.Frame();
    Click(login->loginButton);
    // Reaching the lobby shows that the typed port was used and not the 1 set above; the manager's
    // port is replaced by it.
    ASSERT_TRUE(InLobbyWith(0));
    EXPECT_EQ(user.manager->port, session.server().server().port());
    // Copied now, because the field goes away with the screens.
    const std::string typed = login->addressInput.text;
    user.world->Destroy(screens);
    ui.Frame();
    EXPECT_EQ(user.world->settings().GetString(UILogin::kLastAddressKey), typed);
}

}  // namespace
}  // namespace kestrow::testing
