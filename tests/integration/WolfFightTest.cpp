// Fighting a wolf on the shipped level 1: a dedicated server and one client
// over loopback, the whole level on both sides (terrain, trees, cabin, the
// three wolves and their aggro spheres), real Bullet and Detour. The client
// aims with its own camera and presses the primary button; the server decides.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "items/ItemRegistry.h"
#include "items/Projectile.h"
#include "items/ScriptableItem.h"
#include "items/WeaponItem.h"
#include "platform/input/InputService.h"
#include "platform/navigation/Navigation.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshShape.h"
#include "player/PlayerHotbar.h"
#include "player/PlayerLook.h"
#include "player/PlayerReloading.h"
#include "player/SurvivorSession.h"
#include "vitals/Combat.h"
#include "vitals/Health.h"
#include "world/MonsterSession.h"

namespace kestrow::testing {
namespace {

void AddLevelOne(World& world) {
    std::ifstream file(std::string(KESTROW_DATA_DIR) + "/scenes/level1.json");
    const nlohmann::json scene = nlohmann::json::parse(file);
    for (const nlohmann::json& object : scene["objects"])
        if (object.value("template", "") != "NetworkManager") world.InstantiateDefinition(object);
    PhysicsWorld::Of(world).SyncTransforms();
    Navigation::Of(world).Rebuild();
}

// Where on the drawn wolf a shot is aimed: the centre of the first shape
// under a node of its figure.
struct DrawnPart {
    const char* name;
    const char* node;
};
void PrintTo(const DrawnPart& part, std::ostream* out) {
    *out << part.name;
}

struct LevelOneWolf : ::testing::Test {
    MonsterSession session{1, AddLevelOne};
    Player* onServer = nullptr;  // the client's player on the server
    Player* own = nullptr;       // and its own copy
    Monster* wolf = nullptr;     // "Wolf 1" on the server
    Monster* seen = nullptr;     // the client's copy
    int hits = 0;                // damage events on the wolf's server copy

    void SetUp() override {
        ASSERT_TRUE(session.Start());
        onServer = session.player(0);
        own = session.clientCopy<Player>(0, onServer);
        ASSERT_NE(own, nullptr);
        FillSlots(*onServer->inventory, onServer->inventory->DefaultSlots());
        FillSlots(*onServer->equipment, onServer->equipment->DefaultSlots());
        FillSlots(*onServer->hotbar, onServer->hotbar->DefaultSlots());
        for (Monster* m : session.serverWorld().FindObjectsOfType<Monster>())
            if (m->gameObject().name() == "Wolf 1") wolf = m;
        ASSERT_NE(wolf, nullptr);
        wolf->moveProbability = 0;  // it stands still until it is shot
        wolf->combat->onServerReceivedDamage.AddListener([this](Entity*, int32_t) { ++hits; });
        seen = session.clientCopy<Monster>(0, wolf);
        ASSERT_NE(seen, nullptr);
        ASSERT_NE(own->look->camera, nullptr) << "the level's main camera";
    }
    World& client() { return *session.clients[0].world; }

    // Stands the player `metres` south of the wolf, facing it.
    void StandOff(float metres) {
        session.Place(0, wolf->transform().position() + Vector3(0, 0.3f, -metres));
        session.Steps(10);
    }
    void Arm(const std::string& weapon, int32_t ammo, const std::string& rounds = "") {
        Item item(*ScriptableItem::dict().FindByName(weapon));
        item.ammo = ammo;
        onServer->hotbar->slots.Set(0, ItemSlot{item, 1});
        ASSERT_TRUE(session.StepUntil([&] { return own->hotbar->slots[0].item.ammo == ammo; }));
        if (!rounds.empty())
            onServer->inventory->slots.Set(
                0, ItemSlot{Item(*ScriptableItem::dict().FindByName(rounds)), 20});
        session.Steps(5);
    }
    Vector3 Drawn(const DrawnPart& part) {
        Transform* node = seen->transform().Find(part.node);
        EXPECT_NE(node, nullptr) << part.node;
        if (!node) return seen->transform().position();
        MeshShape* shape = node->gameObject().GetComponentInChildren<MeshShape>();
        return shape->transform().TransformPoint(shape->center);
    }
    // Turns the client's body and camera so the crosshair sits on `point`.
    void AimAt(const Vector3& point) {
        Transform& camera = own->look->camera->transform();
        const Vector3 to = point - camera.position();
        const float yaw = glm::degrees(std::atan2(to.x, to.z));
        const float pitch = glm::degrees(std::atan2(-to.y, glm::length(Vector2(to.x, to.z))));
        own->transform().SetRotation(math::Euler(0, yaw, 0));
        camera.SetLocalRotation(math::Euler(pitch, 0, 0));
        client().Step(kStep);  // the look places its camera after the turn
    }
    // One press of the primary button, for one client frame.
    void Press() {
        InputService& in = *session.clients[0].input;
        in.PressMouseButton(MouseButton::Left);
        session.Step();
        in.ReleaseMouseButton(MouseButton::Left);
    }
};

const DrawnPart kParts[] = {
    {"body", "Frame"},           {"head", "Frame/Neck"},
    {"snout", "Frame/Neck/Jaw"}, {"hind leg", "Frame/BackLeftLeg/Knee"},
    {"tail", "Frame/Tail"},
};

struct DrawnWolfShots : LevelOneWolf, ::testing::WithParamInterface<DrawnPart> {};

TEST_P(DrawnWolfShots, PistolShotsFromTenMetresKillItInTheHitsItsHealthAndTheDamageGive) {
    const DrawnPart& part = GetParam();
    StandOff(10);
    Arm("Pistol", 12);
    const int damage =
        dynamic_cast<const WeaponItem*>(ScriptableItem::dict().FindByName("Pistol"))->damage;
    const int health = wolf->health->current();
    ASSERT_EQ(health, wolf->health->max());
    int shots = 0, recovered = 0, last = health;
    while (wolf->health->current() > 0 && shots < 12) {
        AimAt(Drawn(part));
        Press();
        ++shots;
        for (int i = 0; i < 20; ++i) {  // past the pistol's 0.35 s cooldown
            session.Step();
            const int now = wolf->health->current();
            recovered += std::max(now - last, 0);
            last = now;
        }
        ASSERT_EQ(hits, shots) << "shot " << shots << " missed";
    }
    EXPECT_EQ(wolf->health->current(), 0);
    const int needed = (health + recovered + damage - 1) / damage;
    EXPECT_EQ(shots, needed) << recovered << " health recovered during the fight";
}

INSTANTIATE_TEST_SUITE_P(PartsOfTheFigure, DrawnWolfShots, ::testing::ValuesIn(kParts),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::erase(name, ' ');
                             return name;
                         });

TEST_F(LevelOneWolf, AnArrowFliesThroughTheAggroSphereAndStrikesTheDrawnWolf) {
    StandOff(12);
    Arm("Bow", 1, "Arrow");
    Vector3 struck{0, 0, 0};
    wolf->combat->onServerReceivedDamage.AddListener([&](Entity*, int32_t) {
        for (Projectile* arrow : session.serverWorld().FindObjectsOfType<Projectile>())
            struck = arrow->transform().position();
    });
    const Vector3 body = Drawn(kParts[0]);
    AimAt(body);
    Press();
    ASSERT_TRUE(session.StepUntil([&] { return hits > 0; }, 200));
    EXPECT_LT(math::Distance(struck, wolf->transform().position() + Vector3(0, 0.6f, 0)), 1.0f)
        << "the aggro sphere reaches 8 m out; the arrow must pass it";
}

// One wolf's bite is 8 every 0.5 s; the player's worn items take one off it.
struct BiteCase {
    const char* name;
    float frame;  // seconds per frame on both sides
};

TEST_F(LevelOneWolf, OneWolfBitesAPlayerBesideItAtMostOncePerAttackInterval) {
    const BiteCase cases[] = {{"50 frames a second", 0.02f}, {"15 frames a second", 1 / 15.0f}};
    for (const BiteCase& c : cases) {
        SCOPED_TRACE(c.name);
        onServer->health->SetCurrent(onServer->health->max());
        StandOff(1.8f);
        int bites = 0, lost = 0, last = onServer->health->current();
        auto counter = [&](Entity*, int32_t dealt) {
            ++bites;
            lost += dealt;
        };
        const auto listener = onServer->combat->onServerReceivedDamage.AddListener(counter);
        const double end = session.serverWorld().time() + 5;
        while (session.serverWorld().time() < end) {
            session.serverWorld().Step(c.frame);
            client().Step(c.frame);
        }
        onServer->combat->onServerReceivedDamage.RemoveListener(listener);
        const int bite = std::max(wolf->combat->damage() - onServer->combat->defense(), 1);
        const float bitesAtMost = 5 / wolf->attackInterval;
        EXPECT_LE(bites, bitesAtMost);
        EXPECT_GE(bites, bitesAtMost * 0.7f) << "it does bite";
        EXPECT_LE(lost, bitesAtMost * bite);
        EXPECT_LE(last - onServer->health->current(), bitesAtMost * bite);
    }
}

}  // namespace
}  // namespace kestrow::testing
