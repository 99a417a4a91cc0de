/*
 * Builds the same camera setup on the client's own copy of a player and on the server's copy, and
 * compares which camera stays enabled.
 */
#include <gtest/gtest.h>

#include "campaign/AvatarCamera.h"
#include "platform/render/Camera.h"
#include "support/KestrowSession.h"

namespace kestrow::testing {
namespace {

// Gives a player object an avatar camera the way a class template would.
Camera* AddAvatarCamera(Player& player) {
    GameObject* lens = player.world().CreateObject("AvatarCamera", &player.transform());
    Camera* camera = lens->AddComponent<Camera>();
    auto* avatar = player.gameObject().AddComponent<AvatarCamera>();
    // Both fields are filled before the step below, the one frame the component gets before the
    // caller reads enabled().
    avatar->owner = player.GetComponent<NetworkIdentity>();
    avatar->avatarCamera = camera;
    player.world().Step(kFrame);
    return camera;
}

TEST(AvatarCamera, OnlyTheOwningClientsCopyKeepsItsCameraOn) {
    KestrowSession session(1);
    ASSERT_TRUE(session.StartServer());
    ASSERT_TRUE(session.Play(0, "alice", "Aragorn"));
    Player* own = Player::localPlayer(*session.client(0).world);
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(AddAvatarCamera(*own)->enabled());
    // An identical setup on the same character, so the world it lives in makes the difference.
    Player* onServer = session.ServerPlayer("Aragorn");
    ASSERT_NE(onServer, nullptr);
    EXPECT_FALSE(AddAvatarCamera(*onServer)->enabled());
}

}  // namespace
}  // namespace kestrow::testing
