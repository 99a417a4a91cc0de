/*
 * Loads the shipped scenes into a World and checks their order, that they load without errors,
 * that a navigation mesh joins the start positions and the monsters, and that level one has the
 * tags and names it needs. LoadErrors does the loading: it captures the log, steps one frame and
 * returns the errors, after which the tests look at the world it left behind.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/engine/LogCapture.h"
#include "platform/engine/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/Collider.h"

namespace kestrow {

namespace {

// The shipped scenes, loaded headless as the dedicated server loads them.
struct Levels : ::testing::Test {
    World world{{.name = "levels"}};
    Navigation& navigation = Navigation::Of(world);

    // Errors of the load, except components that later game code registers:
    // this test links only the platform, the app's tests see the whole game.
    std::vector<std::string> LoadErrors(int buildIndex) {
        // Attached before the load and kept through the step, so errors from reading the scene and
        // from its first frame are both caught.
        LogCapture capture(world.log());
        EXPECT_TRUE(world.scenes().Load(buildIndex));
        world.Step(0.02f);
        std::vector<std::string> errors;
        for (auto& text : capture.Texts(LogLevel::Error))
            if (text.find("no component type") == std::string::npos) errors.push_back(text);
        return errors;
    }
    std::set<std::string> Tags() const {
        std::set<std::string> tags;
        // Objects marked for destruction may still be listed, and their tags must not count as
        // present.
        for (auto& o : world.objects())
            if (!o->destroying()) tags.insert(o->tag());
        return tags;
    }
};

}  // namespace

TEST_F(Levels, TheMenuComesFirstAndTheLevelsAreNumberedOneToFive) {
    auto& scenes = world.scenes().scenes();
    // Fatal, because the at() calls below need indices 0 to 5 to exist.
    ASSERT_EQ(scenes.size(), 6u);
    EXPECT_EQ(scenes.at(0).name, "Menu");
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(scenes.at(i).name, "Level" + std::to_string(i));
    // Comparing with an empty vector, rather than testing empty(), prints the messages themselves
    // when a load goes wrong.
    EXPECT_EQ(LoadErrors(0), std::vector<std::string>{});
}

TEST_F(Levels, EveryLevelLoadsWithAMeshUnderEveryStartPositionAndMonster) {
    for (int level = 1; level <= 5; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        EXPECT_EQ(LoadErrors(level), std::vector<std::string>{});
        const NavMesh* mesh = navigation.mesh();
        ASSERT_NE(mesh, nullptr);
        auto starts = world.FindObjectsWithTag("StartPosition");
        EXPECT_GE(starts.size(), 4u);
        for (GameObject* start : starts) {
            Vector3 p = start->transform().position();
            NavMeshHit hit;
            // The nearest mesh point within 1 m may lie to the side of the start, so finding one
            // is not enough. A start 0.4 m beyond the mesh edge passes here but fails the 0.05 m
            // limit on the horizontal distance.
            ASSERT_TRUE(mesh->SamplePosition(p, hit, 1.0f)) << start->name();
            EXPECT_LT(glm::distance(Vector2(p.x, p.z), Vector2(hit.position.x, hit.position.z)),
                      0.05f)
                << start->name() << " is not on the mesh but beside it";
            // Recast's surface floats a few 0.1 m cells above the ground it was made from.
            EXPECT_NEAR(hit.position.y, p.y, 0.5f) << start->name();
        }
        for (NavMeshAgent* agent : world.FindObjectsOfType<NavMeshAgent>()) {
            EXPECT_TRUE(agent->isOnNavMesh()) << agent->gameObject().name();
            NavMeshPath path;
            // A partial path returns true as well, so the status has to be checked too: only
            // Complete means that the monster can walk all the way.
            EXPECT_TRUE(mesh->CalculatePath(agent->transform().position(),
                                            starts[0]->transform().position(), path));
            EXPECT_EQ(path.status, NavMeshPathStatus::Complete)
                << agent->gameObject().name() << " cannot reach the camp";
        }
    }
}

TEST_F(Levels, LevelOneHoldsEveryKindOfPlace) {
    ASSERT_EQ(LoadErrors(1), std::vector<std::string>{});
    std::set<std::string> tags = Tags();
    for (const char* tag :
         {"Ground", "Tree", "Rock", "Water", "Ladder", "Campfire", "HeatSource", "Cabin", "Door",
          "Furnace", "Storage", "ItemDrop", "Monster", "StartPosition", "LevelEnd"})
        EXPECT_TRUE(tags.contains(tag)) << tag;
    // These mark volumes to be entered, and a solid collider would keep bodies out of them.
    for (const char* tag : {"Water", "Ladder", "HeatSource", "LevelEnd"}) {
        GameObject* volume = world.FindWithTag(tag);
        ASSERT_NE(volume, nullptr) << tag;
        Collider* c = volume->GetComponent<Collider>();
        ASSERT_NE(c, nullptr) << tag;
        EXPECT_TRUE(c->isTrigger) << tag;
    }
    // Furnaces and chests are saved by name, so no two may share one.
    std::set<std::string> names;
    // insert().second is false for a name already in the set. One set serves both tags, so a
    // furnace and a chest may not share a name either.
    for (const char* tag : {"Furnace", "Storage"})
        for (GameObject* o : world.FindObjectsWithTag(tag))
            EXPECT_TRUE(names.insert(o->name()).second) << o->name();
    EXPECT_GE(names.size(), 4u);
}

}  // namespace kestrow
