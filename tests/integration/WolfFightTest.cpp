// Fighting "Wolf 1" of the shipped level 1 over loopback (LevelOneFight): the
// shots that hit what is drawn, the bites it deals, and what both sides see.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "LevelOneFight.h"
#include "items/Projectile.h"
#include "level/HitReaction.h"
#include "level/WolfModel.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/MeshShape.h"
#include "player/kinds/WeaponItem.h"
#include "vitals/Combat.h"
#include "vitals/Health.h"

namespace kestrow::testing {
namespace {

// Where on the drawn wolf a shot is aimed: the centre of the first shape
// under a node of its figure.
struct DrawnPart {
    const char* name;
    const char* node;
};
// GoogleTest finds this through the argument's namespace and uses it to name the parameter of a
// failing case; without it a failure would print the struct's raw bytes, which are two pointers.
void PrintTo(const DrawnPart& part, std::ostream* out) {
    *out << part.name;
}

// The shared stage of these tests. Aim points come from `seen`, the figure the client draws, while
// hits and health are read from `wolf` on the server, so a test passes only if the two agree.
struct LevelOneWolf : LevelOneFight {
    Monster* wolf = nullptr;  // "Wolf 1" on the server
    Monster* seen = nullptr;  // the client's copy
    int hits = 0;             // damage events on the wolf's server copy

    void SetUp() override {
        LevelOneFight::SetUp();
        // An ASSERT that fails in the base SetUp returns from that function alone, so the failure
        // has to be checked here before the half-made session is used.
        if (HasFatalFailure()) return;
        GameObject* object = Named("Wolf 1");
        ASSERT_NE(object, nullptr);
        wolf = object->GetComponent<Monster>();
        wolf->moveProbability = 0;  // it stands still until it is shot
        // This counts events, not damage, so a test can compare the number directly with its
        // shots. The listener captures the fixture and is left in place for the rest of the test.
        wolf->combat->onServerReceivedDamage.AddListener([this](Entity*, int32_t) { ++hits; });
        seen = session.clientCopy<Monster>(0, wolf);
        ASSERT_NE(seen, nullptr);
    }

    // Stands the player `metres` south of the wolf, facing it.
    void StandOff(float metres) {
        // The offset is taken from where the wolf stands now, so a later call puts the player back
        // beside a wolf that has moved. The ten steps run before the caller aims or measures.
        session.Place(0, wolf->transform().position() + Vector3(0, 0.3f, -metres));
        session.Steps(10);
    }
    Vector3 Drawn(const DrawnPart& part) {
        // Find takes a path below the root of the client's copy, such as "Frame/Neck/Jaw".
        Transform* node = seen->transform().Find(part.node);
        EXPECT_NE(node, nullptr) << part.node;
        // EXPECT_NE records the failure but carries on, so this return keeps the missing node from
        // being dereferenced.
        if (!node) return seen->transform().position();
        MeshShape* shape = node->gameObject().GetComponentInChildren<MeshShape>();
        // The centre is given in the shape's own space. Transforming it yields the world position
        // in the pose of this moment, so the result goes stale once the figure moves, and callers
        // ask again before a new shot.
        return shape->transform().TransformPoint(shape->center);
    }
};

// The body must stay first: other tests aim at it as kParts[0].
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
    // Damage is read from the shipped definition and health from the wolf, so the expected number
    // of shots follows when either is rebalanced.
    const int damage =
        dynamic_cast<const WeaponItem*>(ScriptableItem::dict().FindByName("Pistol"))->damage;
    const int health = wolf->health->current();
    ASSERT_EQ(health, wolf->health->max());
    int shots = 0, recovered = 0, last = health;
    // The limit of 12 equals the amount handed to Arm, and it ends the loop if the wolf never
    // reaches zero health.
    while (wolf->health->current() > 0 && shots < 12) {
        // The aim is taken afresh for each shot, because the figure may have moved since the last
        // one.
        AimAt(Drawn(part));
        Press();
        ++shots;
        for (int i = 0; i < 20; ++i) {  // past the pistol's 0.35 s cooldown
            session.Step();
            const int now = wolf->health->current();
            // Only rises are added up: health going 80, 81, 61 adds 1. A rise and a hit within the
            // same step show up as their net change.
            recovered += std::max(now - last, 0);
            last = now;
        }
        // One press must give exactly one damage event. The ASSERT ends the test at the first shot
        // that breaks this, so the message names the right shot.
        ASSERT_EQ(hits, shots) << "shot " << shots << " missed";
    }
    EXPECT_EQ(wolf->health->current(), 0);
    // This is a division rounded up over the starting health plus whatever came back. With 100
    // health, 3 recovered and 20 damage it is (100 + 3 + 19) / 20 = 6 shots, where 100 alone would
    // take 5.
    const int needed = (health + recovered + damage - 1) / damage;
    EXPECT_EQ(shots, needed) << recovered << " health recovered during the fight";
}

INSTANTIATE_TEST_SUITE_P(PartsOfTheFigure, DrawnWolfShots, ::testing::ValuesIn(kParts),
                         [](const auto& info) {
                             // GoogleTest allows no spaces in test names, so "hind leg" becomes
                             // "hindleg".
                             std::string name = info.param.name;
                             std::erase(name, ' ');
                             return name;
                         });

TEST_F(LevelOneWolf, AnArrowFliesThroughTheAggroSphereAndStrikesTheDrawnWolf) {
    StandOff(12);
    Arm("Bow", 1, "Arrow");
    Vector3 struck{0, 0, 0};
    // The arrow's position is read inside the damage event, the moment of the strike, since the
    // arrow need not exist once the step is over.
    wolf->combat->onServerReceivedDamage.AddListener([&](Entity*, int32_t) {
        for (Projectile* arrow : session.serverWorld().FindObjectsOfType<Projectile>())
            struck = arrow->transform().position();
    });
    const Vector3 body = Drawn(kParts[0]);
    AimAt(body);
    Press();
    ASSERT_TRUE(session.StepUntil([&] { return hits > 0; }, 200));
    // An arrow stopped by the sphere would be about 8 m from the wolf, far outside the 1 m allowed
    // around a point 0.6 m above its origin.
    EXPECT_LT(math::Distance(struck, wolf->transform().position() + Vector3(0, 0.6f, 0)), 1.0f)
        << "the aggro sphere reaches 8 m out; the arrow must pass it";
}

// One wolf's bite is 8 every 0.5 s; the player's worn items take one off it.
struct BiteCase {
    const char* name;
    float frame;  // seconds per frame on both sides
};

TEST_F(LevelOneWolf, OneWolfBitesAPlayerBesideItAtMostOncePerAttackInterval) {
    // At 15 frames a second the 0.5 s interval is 7.5 frames, so a bite cannot fall exactly on
    // time. The long frame shows whether the limit still holds then.
    const BiteCase cases[] = {{"50 frames a second", 0.02f}, {"15 frames a second", 1 / 15.0f}};
    for (const BiteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The second case would otherwise start with the health the first one left.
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
            // The two worlds are stepped directly, server first, so that the case's own frame
            // length is used.
            session.serverWorld().Step(c.frame);
            client().Step(c.frame);
        }
        // The listener refers to locals of this loop pass, so it must be gone before they are; a
        // bite in the next case would otherwise write to dead variables.
        onServer->combat->onServerReceivedDamage.RemoveListener(listener);
        // Defence is subtracted from damage but a bite costs at least 1: 8 - 1 = 7 here.
        const int bite = std::max(wolf->combat->damage() - onServer->combat->defense(), 1);
        // Five seconds at 0.5 s give at most 10 bites and so at most 70 health. The lower limit of
        // 7 bites leaves room for frames that do not divide the interval.
        const float bitesAtMost = 5 / wolf->attackInterval;
        EXPECT_LE(bites, bitesAtMost);
        EXPECT_GE(bites, bitesAtMost * 0.7f) << "it does bite";
        EXPECT_LE(lost, bitesAtMost * bite);
        EXPECT_LE(last - onServer->health->current(), bitesAtMost * bite);
    }
}

// The clips asked of `source` since the last look, forgetting them.
std::vector<std::string> Heard(AudioSource* source) {
    std::vector<std::string> clips;
    if (!source) return clips;
    for (const AudioSource::OneShot& shot : source->pendingOneShots())
        clips.push_back(shot.clip);
    source->pendingOneShots().clear();
    return clips;
}

bool Contains(const std::vector<std::string>& clips, const std::string& clip) {
    return std::find(clips.begin(), clips.end(), clip) != clips.end();
}

TEST_F(LevelOneWolf, AHitTellsTheShooterItLandedAndShowsOnTheWolfWhileAMissTellsNothing) {
    StandOff(10);
    Arm("Pistol", 12);
    AimAt(seen->transform().position() + Vector3(3, 0.5f, 0));  // the grass beside it
    Press();
    session.Steps(20);
    EXPECT_EQ(hits, 0);
    // A negative time means that no hit has been dealt yet.
    EXPECT_LT(own->combat->lastDealtHit().time, 0) << "a miss shows no hit marker";

    const Vector3 body = Drawn(kParts[0]);
    MeshShape* fur =
        seen->transform().Find("Frame")->gameObject().GetComponentInChildren<MeshShape>();
    // The colour has to be kept before the shot, as the flash changes it on this same shape.
    const glm::vec4 furColor = fur->color;
    AimAt(body);
    Press();
    ASSERT_TRUE(session.StepUntil([&] { return own->combat->lastDealtHit().time >= 0; }, 50));
    EXPECT_EQ(own->combat->lastDealtHit().amount, 20);
    EXPECT_LT(math::Distance(own->combat->lastDealtHit().point, body), 1.0f);
    // The wolf's copy heard of it too: it flashes, and its hit faces the shooter.
    ASSERT_TRUE(session.StepUntil([&] { return seen->combat->lastReceivedHit().time >= 0; }, 50));
    const Vector3 towardsShooter = own->transform().position() - seen->transform().position();
    // A positive dot product means the normal lies within 90 degrees of the direction to the
    // shooter.
    EXPECT_GT(glm::dot(seen->combat->lastReceivedHit().normal, towardsShooter), 0);
    EXPECT_TRUE(seen->GetComponent<HitReaction>()->reacting());
    EXPECT_NE(fur->color, furColor) << "flashing";
    session.Steps(25);
    EXPECT_FALSE(seen->GetComponent<HitReaction>()->reacting());
    EXPECT_EQ(fur->color, furColor) << "its own colour again";
}

// The times something began, from a flag read every frame.
struct Starts {
    std::vector<double> times;
    bool was = false;
    // A start is recorded only when the flag turns from false to true. Reading false, true, true,
    // false, true at times 1 to 5 records 2 and 5.
    void Read(bool now, double time) {
        if (now && !was) times.push_back(time);
        was = now;
    }
    // The last start before `time`, or a very early one.
    double LastBefore(double time) const {
        // With no start found, the distance to any real time is huge, so a check with an upper
        // limit fails. Times are appended in order, so the last match is the latest.
        double last = -1e9;
        for (double t : times)
            if (t < time) last = t;
        return last;
    }
};

TEST_F(LevelOneWolf, AnAttackWindsUpAndGrowlsBeforeItsBiteLandsAndTheBittenSeeItsSide) {
    StandOff(1.8f);
    AimAt(Drawn(kParts[0]));  // the player faces the wolf
    std::vector<double> bites;
    onServer->combat->onServerReceivedDamage.AddListener(
        [&](Entity*, int32_t) { bites.push_back(server().time()); });
    WolfModel* figure = seen->GetComponent<WolfModel>();
    Starts windUps, growls, biteSounds;
    const double end = server().time() + 2.5;
    while (server().time() < end) {
        session.Step();
        const double now = client().time();  // both clocks run in step
        // The queue is emptied on each step, so a clip counts for the frame in which it was asked
        // for and the flag can fall again before the next one.
        const std::vector<std::string> clips = Heard(seen->audioSource);
        windUps.Read(figure->windingUp(), now);
        growls.Read(Contains(clips, "growl"), now);
        biteSounds.Read(Contains(clips, "bite"), now);
    }
    ASSERT_GE(bites.size(), 3u);
    // One fewer is accepted because the first attack may have begun before recording did.
    EXPECT_GE(windUps.times.size() + 1, bites.size()) << "a wind-up for every attack";
    EXPECT_GE(growls.times.size() + 1, bites.size()) << "and a growl";
    for (size_t i = 1; i < bites.size(); ++i) {  // the first attack began before the test
        SCOPED_TRACE("bite " + std::to_string(i));
        EXPECT_GE(bites[i] - windUps.LastBefore(bites[i]), 0.4) << "the figure draws back first";
        EXPECT_GE(bites[i] - growls.LastBefore(bites[i]), 0.4) << "and a growl is heard";
        EXPECT_LE(bites[i] - growls.LastBefore(bites[i]), 0.6) << "for this very bite";
        // Looking up to 0.1 s past the bite lets the client's sound come slightly before or after
        // the server's damage.
        EXPECT_LE(std::abs(biteSounds.LastBefore(bites[i] + 0.1) - bites[i]), 0.1)
            << "the bite is heard as it lands";
    }
    ASSERT_GE(own->combat->lastReceivedHit().time, 0);
    EXPECT_FALSE(own->GetComponent<HitReaction>()->reacting())
        << "the bitten player's own copy leaves its hurt to the HUD";
    // The hit's normal points back at the wolf, ahead of the player's view.
    const Vector3 ahead = own->look->camera->transform().forward();
    const Vector3 back = own->combat->lastReceivedHit().normal;
    // Height is dropped and both directions are scaled to length 1, so 0.85 means within about 32
    // degrees of straight ahead.
    EXPECT_GT(glm::dot(glm::normalize(Vector3(ahead.x, 0, ahead.z)),
                       glm::normalize(Vector3(back.x, 0, back.z))),
              0.85f);
}

}  // namespace
}  // namespace kestrow::testing
