/*
 * Plays a small campaign through its real scenes and checks what finishing a level leaves behind.
 * Finishing stores progress in the device's settings, the unlock rules turn that number into open
 * levels, and the next level's controller reads it again. The tests step the world between cause
 * and check, because scene loads and triggers take effect during a step.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "campaign/CampaignWorld.h"
#include "campaign/LevelController.h"
#include "campaign/LevelProgress.h"
#include "platform/engine/StoredSettings.h"

using namespace kestrow;
using namespace kestrow::testing;

namespace {

TEST(LevelCampaign, ProgressRecordsTheHighestLevelFinishedAndNeverTheLast) {
    // Each row finishes one more level, in order, on one device.
    struct Step {
        int finished;
        int stored;
    };
    CampaignWorld device;
    EXPECT_EQ(LevelProgress::Stored(device.world()), 0);
    // Progress only rises: 1, then 2, and replaying level 1 leaves it at 2. Finishing level 5 also
    // leaves 2, and level 3 then raises it to 3.
    for (Step step : {Step{1, 1}, Step{2, 2}, Step{1, 2}, Step{5, 2}, Step{3, 3}}) {
        ASSERT_TRUE(device.Finish(step.finished)) << "level " << step.finished;
        // The default of -1 keeps a missing key apart from a stored 0.
        EXPECT_EQ(device.world().settings().GetInt(LevelProgress::kKey, -1), step.stored)
            << "after level " << step.finished;
    }
    // Restart replaces the World, so it is fetched from the device again and progress can only
    // come from the settings on disk.
    device.Restart();
    EXPECT_EQ(LevelProgress::Stored(device.world()), 3);
}

// Every level up to the one after the highest completed: finishing level 3 or
// 4 keeps the earlier ones open, and the fifth opens after the fourth.
TEST(LevelCampaign, TheMenuUnlocksEveryLevelUpToTheOneAfterTheHighestCompleted) {
    using Unlocks = LevelProgress::Unlocks;
    struct Case {
        int progress;
        Unlocks unlocks;
    };
    // The four flags stand for levels 2 to 5, as level 1 needs none. Progress 2 opens levels 2 and
    // 3, giving true, true, false, false; values outside the campaign, such as -1 or 5, give none
    // or all.
    for (Case c : {Case{0, {false, false, false, false}}, Case{1, {true, false, false, false}},
                   Case{2, {true, true, false, false}}, Case{3, {true, true, true, false}},
                   Case{4, {true, true, true, true}}, Case{5, {true, true, true, true}},
                   Case{-1, {false, false, false, false}}})
        EXPECT_EQ(LevelProgress::UnlocksFor(c.progress), c.unlocks) << c.progress;
    for (int progress : {0, 3, 9})
        EXPECT_TRUE(LevelProgress::IsUnlocked(progress, 1)) << "the first is always open";
    EXPECT_FALSE(LevelProgress::IsUnlocked(9, 0)) << "no level 0 in the campaign";
}

TEST(LevelCampaign, EveryEntryEndsTheLevelOnceAndTheNextLevelTakesOver) {
    CampaignWorld device;
    World& world = device.world();
    ASSERT_TRUE(world.scenes().Load(2));
    world.Step(0.02f);
    LevelController* level = LevelController::instance(world);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->sceneIndex, 2);
    // The scene is still loaded after this call, so the same controller can be told again within
    // the frame.
    level->isEndGame();
    level->isEndGame();  // a second collider in the same frame
    world.Step(0.02f);
    EXPECT_EQ(world.scenes().active()->name, "Menu");
    // The controller goes with its scene, and the lookup must then give null, not a stale pointer.
    EXPECT_EQ(LevelController::instance(world), nullptr);
    ASSERT_TRUE(world.scenes().Load(1));
    world.Step(0.02f);
    ASSERT_NE(LevelController::instance(world), nullptr);
    EXPECT_EQ(LevelController::instance(world)->sceneIndex, 1);
    // Level 2 was finished above, so the controller of level 1 finds 2 as the stored progress.
    EXPECT_EQ(LevelController::instance(world)->LevelComplete, 2);
}

TEST(LevelCampaign, AWakeUpTriggerSwitchesItsMonstersOnForEveryEntry) {
    CampaignWorld device;
    World& world = device.world();
    GameObject* trigger = world.InstantiateDefinition(nlohmann::json::parse(R"({
        "name": "Den", "components": [
            {"type": "BoxCollider", "isTrigger": true, "size": [4, 2, 4]},
            {"type": "zombieprosni", "zliemobi": "@Pack"}],
        "children": [{"name": "Pack", "active": false, "position": [0, -50, 0]}]})"));
    // The lookup has to find the child although it is inactive.
    GameObject* pack = trigger->transform().Find("Pack")
                           ? &trigger->transform().Find("Pack")->gameObject()
                           : nullptr;
    ASSERT_NE(pack, nullptr);
    // The crate starts with its underside at 2.5, above the trigger's top at 1, so it enters by
    // falling and does not begin inside.
    auto dropCrate = [&] {
        world.InstantiateDefinition(nlohmann::json::parse(R"({"name": "Crate",
            "position": [0, 3, 0],
            "components": [{"type": "BoxCollider", "size": [1, 1, 1]}, {"type": "Rigidbody"}]})"));
        world.Advance(1.5);
    };
    dropCrate();
    EXPECT_TRUE(pack->activeSelf());
    // Switched off by hand, so that only a second entry can switch it on again.
    pack->SetActive(false);
    dropCrate();
    EXPECT_TRUE(pack->activeSelf());
}

}  // namespace
