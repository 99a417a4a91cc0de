// The records' own rules, in a world without a database: times shown in UTC, a
// sanction in force until its end and gone after it, lifting only what is in force.
#include <gtest/gtest.h>

#include "app/operators/OperatorRecords.h"
#include "platform/engine/World.h"

namespace kestrow {

namespace {
constexpr int64_t kNoon = 639345744000000000;  // 2027-01-03 12:00:00 UTC
// Ticks are 100 ns, ten million to the second, so 90 * kSecond moves noon on to 12:01:30.
constexpr int64_t kSecond = 10'000'000;
}  // namespace

TEST(OperatorRecords, ShowsTimesInUtcAndForGood) {
    EXPECT_EQ(OperatorRecords::FormatUntil(DateTime{kNoon}), "2027-01-03 12:00:00 UTC");
    EXPECT_EQ(OperatorRecords::FormatUntil(DateTime{kNoon + 90 * kSecond}),
              "2027-01-03 12:01:30 UTC");
    // Zero ticks is no date here: it marks a sanction without an end.
    EXPECT_EQ(OperatorRecords::FormatUntil(DateTime{0}), "for good");
}

// The clock is pinned to noon once and then moves with World::Advance, so the ban's end is reached
// by world time and not by the machine's clock.
TEST(OperatorRecords, ASanctionHoldsUntilItsEndOnTheWorldsClock) {
    World world({.name = "server"});
    OperatorRecords records(world);
    ASSERT_TRUE(records.Load()) << "without a database the records live in memory";
    records.SetNow(DateTime{kNoon});
    records.Impose(SanctionKind::Ban, "carl", DateTime{kNoon + 60 * kSecond}, "griefing",
                   "console");
    records.Impose(SanctionKind::Mute, "dora", DateTime{0}, "", "console");
    struct Case {
        double advance;  // world seconds before the look
        bool banned, muted;
    } cases[] = {{0, true, true}, {59.5, true, true}, {1, false, true}};
    // The advances add up: the looks are at 0, 59.5 and 60.5 seconds after noon. The ban ends at
    // 60, so it is gone at the third look, while the mute with no end stays.
    for (const Case& c : cases) {
        world.Advance(c.advance, 0.25f);
        EXPECT_EQ(records.Find(SanctionKind::Ban, "carl").has_value(), c.banned) << c.advance;
        EXPECT_EQ(records.Find(SanctionKind::Mute, "dora").has_value(), c.muted) << c.advance;
        EXPECT_FALSE(records.Find(SanctionKind::Ban, "dora")) << "a mute is no ban";
        EXPECT_FALSE(records.Find(SanctionKind::AddressBan, "carl"));
    }
    // Find already treats the ban as gone; Lift must agree and report that there was nothing to
    // lift.
    EXPECT_FALSE(records.Lift(SanctionKind::Ban, "carl")) << "it had ended already";
    EXPECT_TRUE(records.Lift(SanctionKind::Mute, "dora"));
    EXPECT_TRUE(records.InForce().empty());
}

// Administrators come from two sources. A name from the settings can be neither added nor removed
// through the records, while one added at run time can be taken away again.
TEST(OperatorRecords, AdministratorsComeFromTheSettingsAndFromOp) {
    World world({.name = "server"});
    OperatorRecords records(world);
    ASSERT_TRUE(records.Load());
    records.SetConfigured({"root"});
    EXPECT_TRUE(records.IsAdministrator("root"));
    EXPECT_FALSE(records.IsAdministrator("Root")) << "account names are case-sensitive";
    EXPECT_FALSE(records.AddAdministrator("root", "console"));
    EXPECT_TRUE(records.AddAdministrator("joe", "console"));
    // The list merges both sources, with joe ahead of root although he was added later.
    EXPECT_EQ(records.Administrators(), (std::vector<std::string>{"joe", "root"}));
    EXPECT_FALSE(records.RemoveAdministrator("root")) << "only the settings file takes it away";
    EXPECT_TRUE(records.RemoveAdministrator("joe"));
    EXPECT_FALSE(records.IsAdministrator("joe"));
}

}  // namespace kestrow
