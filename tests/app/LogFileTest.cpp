// The operator's log file: the console's lines from every world, rotated by size, and
// never a password, neither from a login nor from the commands an operator runs.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/LogFile.h"
#include "app/operators/OperatorSession.h"
#include "core/Utils.h"
#include "persistence/TempFolder.h"
#include "platform/engine/World.h"

namespace kestrow {

namespace {

// Reads a log file back whole, so the tests can search it for text that must or must not be there.
// The tests log through worlds while a LogFile object is alive, then look at the file, its rotated
// siblings or its error.
std::string FileText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(LogFile, TakesTheLinesOfEveryWorldAndRotatesBySize) {
    TempFolder folder;
    const auto file = folder.path() / "logs" / "server.log";
    {
        // A limit of 1 MiB for the current file and two rotated files beside it, as the checks
        // below show.
        LogFile log(file, 1, 2);
        ASSERT_TRUE(log.open()) << log.error();
        World a({.name = "alpha", .dataFolder = folder.path()});
        World b({.name = "beta", .dataFolder = folder.path()});
        a.log().Info("first line");
        b.log().Warning("second line");
        // Read while the log is still open, so a line has to reach the disk without waiting for
        // the close, and before the filler rotates these two lines away.
        const std::string text = FileText(file);
        EXPECT_NE(text.find("[alpha] info: first line\n"), std::string::npos) << text;
        EXPECT_NE(text.find("[beta] warning: second line\n"), std::string::npos) << text;
        // 2500 lines of more than 1000 bytes exceed 2.5 million bytes, which passes the limit of
        // 1048576 twice and so leaves server.1.log and server.2.log.
        const std::string filler(1000, 'z');
        for (int i = 0; i < 2500; ++i)
            a.log().Info(filler);
    }
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "logs" / "server.1.log"));
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "logs" / "server.2.log"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "logs" / "server.3.log"));
    EXPECT_LE(std::filesystem::file_size(file), 1024u * 1024u);
    // Closed, the file takes no more lines.
    World later({.name = "later", .dataFolder = folder.path()});
    later.log().Info("after the end");
    EXPECT_EQ(FileText(file).find("after the end"), std::string::npos);
}

TEST(LogFile, AFolderThatCannotBeMadeIsAnError) {
    TempFolder folder;
    // A plain file in the place of a parent folder makes the path impossible whatever the user's
    // permissions are.
    std::ofstream(folder.path() / "plain") << "x";
    LogFile log(folder.path() / "plain" / "server.log", 1, 1);
    EXPECT_FALSE(log.open());
    EXPECT_FALSE(log.error().empty());
}

TEST(LogFile, APasswordNeverShowsInTheLogTheConsoleOrThePlayersList) {
    TempFolder folder;
    const auto file = folder.path() / "server.log";
    LogFile log(file, 10, 1);
    ASSERT_TRUE(log.open());
    const std::string password = "Tr0ub4dor-and-3-horses";
    testing::OperatorSession ops(testing::OperatorSession::Defaults(), 1);
    ASSERT_TRUE(ops.Start());
    ASSERT_TRUE(ops.session.LogIn(0, "alice", password));
    ASSERT_TRUE(ops.session.Create(0, "Alice") && ops.session.Select(0, 0));
    std::vector<std::string> answered;
    for (const char* line : {"players", "status", "bans"})
        for (const std::string& a : ops.Console(line))
            answered.push_back(a);
    // The hash derived from the password with salt and account name is searched for as well as the
    // plain password.
    const std::string sent =
        Utils::PBKDF2Hash(password, ops.session.client(0).authenticator->passwordSalt + "alice");
    std::vector<std::string> everything = answered;
    for (testing::KestrowPeer* peer : {&ops.session.server(), &ops.session.client(0)})
        for (const LogLine& line : peer->log->Lines())
            everything.push_back(line.text);
    // Added last, because the next check takes back() for the file's text.
    everything.push_back(FileText(file));
    // Shows that the login did reach the file; without it the searches below would also pass on an
    // empty log.
    EXPECT_NE(everything.back().find("login successful: alice"), std::string::npos);
    for (const std::string& text : everything) {
        EXPECT_EQ(text.find(password), std::string::npos) << text;
        EXPECT_EQ(text.find(sent), std::string::npos) << text;
    }
}

}  // namespace kestrow
