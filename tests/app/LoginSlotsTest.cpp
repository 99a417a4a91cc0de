// Login slots are shared through file locks: what one holder takes, no other
// open of the same folder can take, whether in this process or another, and a
// holder that dies frees its slots.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "app/LoginSlots.h"
#include "persistence/TempFolder.h"

namespace kestrow::testing {
namespace {

TEST(LoginSlots, HoldersOfOneServerShareTheSlotsAndAGivenSlotIsFreeAgain) {
    TempFolder base;
    LoginSlots one("127.0.0.1", 7777, 3, base.path());
    LoginSlots other("127.0.0.1", 7777, 3, base.path());  // another swarm, same server
    LoginSlots elsewhere("127.0.0.1", 7778, 3, base.path());
    std::vector<int> held{one.TryTake(), other.TryTake(), one.TryTake()};
    for (int slot : held)
        ASSERT_GE(slot, 0);
    EXPECT_EQ(other.TryTake(), -1) << "three of three are held";
    const int another = elsewhere.TryTake();
    EXPECT_GE(another, 0) << "another port has slots of its own";
    LoginSlots::Give(held[1]);
    const int again = other.TryTake();
    EXPECT_GE(again, 0);
    LoginSlots::Give(again);
    LoginSlots::Give(held[0]);
    LoginSlots::Give(held[2]);
    LoginSlots::Give(another);
}

TEST(LoginSlots, AHolderThatDiesFreesItsSlot) {
    TempFolder base;
    LoginSlots slots("localhost", 7777, 1, base.path());
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const char taken = slots.TryTake() >= 0 ? 1 : 0;
        (void)!write(ready[1], &taken, 1);
        pause();  // holds the slot until killed
        _exit(0);
    }
    char taken = 0;
    ASSERT_EQ(read(ready[0], &taken, 1), 1);
    ASSERT_EQ(taken, 1);
    EXPECT_EQ(slots.TryTake(), -1) << "the other process holds it";
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    const int slot = slots.TryTake();
    EXPECT_GE(slot, 0);
    LoginSlots::Give(slot);
    close(ready[0]);
    close(ready[1]);
}

TEST(LoginSlots, AHostNameCannotLeadOutOfTheSlotFolder) {
    TempFolder base;
    for (const char* host : {"../../etc", "a/b", "..", "/abs"}) {
        LoginSlots slots(host, 1, 1, base.path());
        EXPECT_EQ(slots.folder().parent_path(), base.path()) << host;
        EXPECT_EQ(slots.folder().filename().string().find('/'), std::string::npos) << host;
    }
}

}  // namespace
}  // namespace kestrow::testing
