#pragma once
// The game's client screens on client 0 of a session with a real server over
// loopback, drawn by a headless interface driver: what the tests of a screen
// start from. A screen's component is looked up once the screens exist.
#include <gtest/gtest.h>

#include "platform/ui/HeadlessUiDriver.h"
#include "support/KestrowSession.h"

namespace kestrow::testing {

struct ClientWithScreens : ::testing::Test {
    explicit ClientWithScreens(int clientCount = 1) : session(clientCount) {}

    KestrowSession session;
    KestrowPeer& user = session.client(0);
    HeadlessUiDriver ui{*user.world};
    GameObject* screens = user.world->Instantiate("ClientScreens");

    // Starts the server and takes the user into the world as "alice" playing
    // "Aragorn", its screens drawn once there.
    void EnterWorld() {
        ASSERT_TRUE(session.StartServer());
        ASSERT_TRUE(session.EnterWorld(0, "alice", "Aragorn"));
        ui.Frames(2);
    }
};

}  // namespace kestrow::testing
