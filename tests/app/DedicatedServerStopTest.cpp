// The dedicated server's deliberate stop over a real world and file: it exits 0 when
// every save is written, and with its own code, naming each save it could not write,
// when the disk takes none.
#include <gtest/gtest.h>

#include "app/DedicatedServer.h"
#include "persistence/FileSizeLimit.h"
#include "support/KestrowSession.h"

namespace kestrow::testing {
namespace {

TEST(DedicatedServerStop, ExitsNonZeroNamingTheSavesItCouldNotWrite) {
    for (const bool diskFull : {false, true}) {
        SCOPED_TRACE(diskFull ? "a full disk" : "space enough");
        KestrowSession session;
        ASSERT_TRUE(session.StartServer());
        ASSERT_TRUE(session.Play(0, "alice", "Ann"));
        std::optional<FileSizeLimit> full;
        if (diskFull) full.emplace();
        session.client(0).manager->StopClient();
        ASSERT_TRUE(session.StepUntil([&] { return session.ServerPlayer("Ann") == nullptr; }));
        LogCapture& log = *session.server().log;
        const int code = DedicatedServer::Stop(*session.server().world);
        full.reset();
        if (!diskFull) {
            EXPECT_EQ(code, 0);
            EXPECT_TRUE(log.Contains(LogLevel::Info, "server stopped"));
            EXPECT_EQ(session.Count("SELECT online FROM characters WHERE name = 'Ann'"), 0);
            continue;
        }
        EXPECT_EQ(code, DedicatedServer::kUnwritten);
        EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "server stopped without writing "));
        EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "logout save of Ann"));
        EXPECT_FALSE(log.Contains(LogLevel::Info, "server stopped"));
    }
}

}  // namespace
}  // namespace kestrow::testing
