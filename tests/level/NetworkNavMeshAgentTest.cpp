// What the navigation record sends and how clients follow it.
#include <gtest/gtest.h>

#include "level/MonsterSession.h"
#include "level/NetworkNavMeshAgent.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/net/NetworkWriter.h"

namespace kestrow::testing {
namespace {

// Checks the position and path records that a wolf's NetworkNavMeshAgent exchanges between server
// and client. Some tests drive the server's agent through a running session and read changes of
// lastSyncTime to tell when a record went out, then compare the client's copy with the wolf.
// Others build a record by hand and pass it to OnDeserialize, which gives exact control over lag,
// path flag and length. SetUp has to bring the session up and let the wolf reach the client first,
// because copy() looks up the client's object for the server's component.
struct NavRecords : ::testing::Test {
    MonsterSession session{1};
    Monster* wolf = nullptr;
    NetworkNavMeshAgent* sync = nullptr;

    void SetUp() override {
        ASSERT_TRUE(session.Start());
        session.Place(0, {-25, 0, -25});  // observes the wolf, out of its trigger
        wolf = session.SpawnWolf({0, 0, 0});
        // At zero the wolf starts no walk of its own, so each record a test sees comes from what
        // that test did.
        wolf->moveProbability = 0;
        sync = wolf->gameObject().GetComponent<NetworkNavMeshAgent>();
        // The spawn needs some steps to reach the client, and copy() is checked right after them.
        session.Steps(20);
        ASSERT_NE(copy(), nullptr);
    }
    NetworkNavMeshAgent* copy() { return session.clientCopy<NetworkNavMeshAgent>(0, sync); }
    // Frames in which a record went out, over `frames` frames.
    std::vector<int> RecordFrames(int frames) {
        // A record is noticed by a change of lastSyncTime between two steps, so several within one
        // step would count once. Index 0 is the first step after the call.
        std::vector<int> sent;
        double last = sync->lastSyncTime();
        for (int i = 0; i < frames; ++i) {
            session.Step();
            if (sync->lastSyncTime() != last) sent.push_back(i);
            last = sync->lastSyncTime();
        }
        return sent;
    }
    // The order of writes has to match the order in which OnDeserialize reads. The last vector is
    // a destination when hasPath is true and a velocity otherwise, and the closing float exists
    // just for a path.
    static std::vector<uint8_t> Record(Vector3 position, float speed, bool hasPath,
                                       Vector3 destinationOrVelocity) {
        NetworkWriter w;
        w.WriteVector3(position);
        w.WriteFloat(speed);
        w.WriteBool(hasPath);
        w.WriteVector3(destinationOrVelocity);
        if (hasPath) w.WriteFloat(0);
        // The bytes are copied into a vector because the writer is local and ends with this call.
        return {w.ToSpan().begin(), w.ToSpan().end()};
    }
};

TEST_F(NavRecords, AWalkToAFixedDestinationSendsARecordWhenSetAndAgainWhenItEnds) {
    EXPECT_TRUE(RecordFrames(10).empty()) << "a wolf standing still sends nothing";
    wolf->agent->speed = 5;
    ASSERT_TRUE(wolf->agent->SetDestination({6, 0, 0}));
    // The first entry belongs to the new destination and the second to the end of the walk.
    std::vector<int> walk = RecordFrames(100);
    ASSERT_GE(walk.size(), 2u);
    EXPECT_LE(walk.front(), 1) << "the destination goes out at once";
    // Nothing while it walks: the next record is the path's end.
    ASSERT_FALSE(wolf->agent->hasPath());
    // If records went out during the walk, the second would follow closely on the first; an index
    // above 20 shows the silence between them.
    EXPECT_GT(walk[1], 20);
    EXPECT_LT(math::Distance(copy()->transform().position(), wolf->transform().position()), 0.3f)
        << "the client walked the same path itself";
}

TEST_F(NavRecords, AWarpWhileStandingStillIsAnRpcAndNoRecord) {
    wolf->agent->speed = 5;
    ASSERT_TRUE(wolf->agent->Warp({0, 0, -30}));
    const double before = sync->lastSyncTime();
    session.Steps(2);
    // The time has not changed although the client's copy is 30 units away from where it stood, so
    // the new position cannot have come in a record.
    EXPECT_EQ(sync->lastSyncTime(), before);
    EXPECT_LT(math::Distance(copy()->transform().position(), Vector3(0, 0, -30)), 0.3f);
}

TEST_F(NavRecords, AClientLaggingMoreThanTwiceTheSpeedIsMovedAtOnce) {
    struct Case {
        float lag;
        // The records carry speed 5, so the limit is 10: a lag of 11 is over it and moves the
        // copy, a lag of 9 is under it and leaves the copy in place.
        bool moved;
    } cases[] = {{11, true}, {9, false}};
    for (const Case& c : cases) {
        NetworkNavMeshAgent* client = copy();
        // Back to the origin before each case, so that the distance to the record's position
        // equals the lag; otherwise the second case would start from 11.
        client->agent->Warp({0, 0, 0});
        const auto bytes = Record({c.lag, 0, 0}, 5, false, Vector3(0));
        NetworkReader reader(bytes);
        ASSERT_TRUE(client->OnDeserialize(reader, false));
        // Read without a step in between, so a move has to have happened inside OnDeserialize.
        const float x = client->transform().position().x;
        EXPECT_EQ(std::abs(x - c.lag) < 0.3f, c.moved) << c.lag;
        // Together with the check above this rules out a place in between: the copy is either at
        // the record's position or still at the origin.
        EXPECT_EQ(std::abs(x) < 0.3f, !c.moved) << c.lag;
    }
}

TEST_F(NavRecords, ADestinationForAnAgentOffTheMeshIsDroppedWithAWarningEachTime) {
    // A world of its own without a navigation mesh.
    World bare(WorldOptions{.name = "bare"});
    LogCapture log(bare.log());
    GameObject* object = bare.Instantiate("Wolf", {3, 0, 4}, Quaternion(1, 0, 0, 0));
    bare.Step(0.02f);
    auto* agent = object->GetComponent<NetworkNavMeshAgent>();
    // The same record goes in twice, and the count of 2 below shows that the warning is not
    // limited to the first time.
    for (int i = 0; i < 2; ++i) {
        const auto bytes = Record({3, 0, 4}, 5, true, {9, 0, 9});
        NetworkReader reader(bytes);
        // Dropping the destination is no read error: the record was consumed in full, so the
        // result is still true.
        ASSERT_TRUE(agent->OnDeserialize(reader, false));
    }
    const std::string warning =
        "NetworkNavMeshAgent.OnDeserialize: agent not on NavMesh, name=Wolf position=(3.0, 0.0, "
        "4.0) destination=(9.0, 0.0, 9.0)";
    int count = 0;
    for (const std::string& text : log.Texts(LogLevel::Warning))
        count += text == warning ? 1 : 0;
    EXPECT_EQ(count, 2);
    EXPECT_FALSE(agent->agent->hasPath());
}

// A bot's world builds no navigation mesh: its copy of a wolf takes the
// server's position from every record, walks nothing itself and logs nothing
// (a line per wolf per record and bot was most of a swarm's log).
TEST_F(NavRecords, AWorldNobodyWatchesPutsTheCopyAtTheServersPositionWithoutAWarning) {
    World bare(WorldOptions{.name = "bot", .watched = false});
    LogCapture log(bare.log());
    GameObject* object = bare.Instantiate("Wolf", {3, 0, 4}, Quaternion(1, 0, 0, 0));
    bare.Step(0.02f);
    auto* agent = object->GetComponent<NetworkNavMeshAgent>();
    // Records with and without a path alternate, since the position must be taken over in both
    // cases.
    const struct {
        Vector3 position;
        bool hasPath;
    } records[] = {{{5, 1, 6}, true}, {{7, 1, 8}, false}, {{-2, 0, 1}, true}};
    for (const auto& record : records) {
        const auto bytes = Record(record.position, 5, record.hasPath, {9, 0, 9});
        NetworkReader reader(bytes);
        ASSERT_TRUE(agent->OnDeserialize(reader, false));
        EXPECT_EQ(object->transform().position(), record.position);
        // With a path to (9, 0, 9) a walking agent would leave the record's position during this
        // step.
        bare.Step(0.02f);
        EXPECT_EQ(object->transform().position(), record.position) << "it does not walk on";
    }
    EXPECT_TRUE(log.Texts(LogLevel::Warning).empty());
}

TEST_F(NavRecords, ATruncatedRecordIsRefused) {
    auto bytes = Record({1, 0, 0}, 5, true, {2, 0, 0});
    // With a path the record ends in a float, so one byte less leaves that last read short.
    bytes.pop_back();
    NetworkReader reader(bytes);
    EXPECT_FALSE(copy()->OnDeserialize(reader, false));
}

}  // namespace
}  // namespace kestrow::testing
