// The server's settings file: a fresh file lists every setting commented out, a flag
// beats the file and the file beats the default, and a mistake in the file stops the
// start with the file, the line and the reason.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/DedicatedServer.h"
#include "app/LaunchOptions.h"
#include "app/config/ServerConfig.h"
#include "network/NetworkAuthenticatorKestrow.h"
#include "network/NetworkManagerKestrow.h"
#include "persistence/TempFolder.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkServer.h"

namespace kestrow {
namespace {

// Builds launch options from flags as a real start does, then loads a settings file over them and
// checks the outcome. ParseFlags comes first, because the flags say where the file is and which
// settings it must not override; ServerConfig::Load then fills in the rest and returns an error
// text, or nothing on success. The tests cover the fresh file, the precedence, the error messages
// and, through a started server, the places where the settings arrive.
LaunchOptions ParseFlags(std::vector<std::string> words) {
    words.insert(words.begin(), "kestrow");
    std::vector<char*> argv;
    // The pointers lead into the strings of `words`, so the program name is inserted before this
    // loop; inserting later could move the strings and leave the pointers dangling.
    for (std::string& w : words)
        argv.push_back(w.data());
    LaunchOptions options;
    // An empty result means that the start goes on; a value would be an exit code.
    EXPECT_FALSE(ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options));
    return options;
}

void WriteText(const std::filesystem::path& file, const std::string& text) {
    // The temporary stream is closed at the end of the statement, so the text is on disk before a
    // Load reads it.
    std::ofstream(file) << text;
}

}  // namespace

TEST(ServerConfig, AFirstStartWritesEverySettingCommentedOutAndLoadsAsTheDefaults) {
    TempFolder data;
    LaunchOptions options = ParseFlags({"--server", "--data-dir", data.path().string()});
    // The folder is empty, so this call writes server.toml as well as loading the settings.
    ASSERT_FALSE(ServerConfig::Load(options));
    std::ifstream in(data.path() / "server.toml");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), ServerConfig::DefaultText());
    for (const char* line : {"[server]\n", "# port = 7777\n", "# motd = ''\n",
                             "# administrators = []\n", "# interval = 60\n"})
        EXPECT_NE(text.str().find(line), std::string::npos) << line;
    // Each commented line, uncommented alone, is a valid setting of its default.
    std::istringstream lines(text.str());
    // Keeps the latest table header, because a setting is valid only under its own table: "# port
    // = 7777" after "[server]" is tried as "[server]", then "port = 7777".
    std::string section, line;
    int uncommented = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("[", 0) == 0) section = line;
        // Explanations are told from settings by " = " alone, so a line of prose in the default
        // text that contains it would be tried as a setting and fail here.
        if (line.rfind("# ", 0) != 0 || line.find(" = ") == std::string::npos) continue;
        // New options for each line, so that no setting leans on one loaded before it.
        LaunchOptions fresh;
        EXPECT_FALSE(ServerConfig::LoadText(section + "\n" + line.substr(2) + "\n", "t", fresh))
            << line;
        ++uncommented;
    }
    // Guards against a loop that matches nothing and so passes without a check.
    EXPECT_GT(uncommented, 20);
    EXPECT_EQ(options.port, 7777);
    EXPECT_EQ(options.server.saveInterval, 60);
}

TEST(ServerConfig, AFlagBeatsTheFileAndTheFileBeatsTheDefault) {
    TempFolder data;
    const auto file = data.path() / "mine.toml";
    WriteText(file,
              "[server]\nport = 7871\nframe_rate = 30\nmotd = \"Welcome\"\n"
              "[saving]\ninterval = 15\n[operators]\nadministrators = [\"alice\", \"bob\"]\n");
    struct Case {
        std::vector<std::string> flags;
        int port;
        double frameRate;
    } cases[] = {
        {{}, 7871, 30},
        {{"--port", "7872"}, 7872, 30},
        {{"--port", "7777"}, 7777, 30},  // a flag at the default value still wins
        {{"--frame-rate", "90", "--port", "7873"}, 7873, 90},
    };
    for (Case& c : cases) {
        // Put in front of the case's own flags: the second case becomes --server --config FILE
        // --port 7872. The file says 7871, so 7872 shows that the flag won.
        c.flags.insert(c.flags.begin(), {"--server", "--config", file.string()});
        LaunchOptions options = ParseFlags(c.flags);
        ASSERT_FALSE(ServerConfig::Load(options));
        EXPECT_EQ(options.port, c.port) << c.flags.size();
        EXPECT_EQ(options.frameRate, c.frameRate) << c.flags.size();
        EXPECT_EQ(options.server.motd, "Welcome");
        EXPECT_EQ(options.server.saveInterval, 15);
        EXPECT_EQ(options.server.administrators, (std::vector<std::string>{"alice", "bob"}));
        // A setting missing from the file keeps its default even though others were loaded.
        EXPECT_EQ(options.server.loginTimeout, 10) << "not in the file: the default";
    }
    EXPECT_FALSE(std::filesystem::exists(data.path() / "server.toml"))
        << "a named file is not replaced by a fresh one";
}

TEST(ServerConfig, AMistakeStopsTheStartWithTheFileTheLineAndTheReason) {
    struct Case {
        const char* text;
        const char* error;  // after "FILE:"
    } cases[] = {
        {"[server]\nport = 7871\nprot = 7872\n", "3: unknown key 'prot' in [server]"},
        {"[sever]\nport = 1\n", "1: unknown table [sever]"},
        {"port = 7871\n", "1: unknown key 'port': settings belong in a [table] such as [server]"},
        {"[server]\n\nport = 70000\n",
         "3: server.port: expected a whole number from 1 to 65535, got 70000"},
        {"[server]\nport = \"7871\"\n",
         "2: server.port: expected a whole number from 1 to 65535, got '7871'"},
        {"[server]\nframe_rate = 0.5\n",
         "2: server.frame_rate: expected a number from 1 to 1000, got 0.5"},
        {"[server]\nmotd = 5\n", "2: server.motd: expected a text in quotes, got 5"},
        {"[operators]\nadministrators = \"alice\"\n",
         "2: operators.administrators: expected a list of texts, such as [\"alice\", \"bob\"], "
         "got 'alice'"},
        {"[saving]\ninterval = -1\n",
         "2: saving.interval: expected a number from 1 to 86400, got -1"},
        // A flag's value stands, yet the file's mistake is still found.
        {"[server]\nport = 0\n", "2: server.port: expected a whole number from 1 to 65535, got 0"},
    };
    // The port flag is given in all of these cases, so the last one shows that 0 in the file is
    // refused although 7874 would have been used.
    for (const Case& c : cases) {
        TempFolder data;
        const auto file = data.path() / "server.toml";
        WriteText(file, c.text);
        LaunchOptions options =
            ParseFlags({"--server", "--port", "7874", "--data-dir", data.path().string()});
        const auto error = ServerConfig::Load(options);
        ASSERT_TRUE(error) << c.text;
        EXPECT_EQ(*error, file.string() + ":" + c.error);
    }
    TempFolder data;
    const auto file = data.path() / "server.toml";
    // Not valid TOML at all, unlike the cases above, which parse but hold a wrong name or value.
    WriteText(file, "[server]\nport = = 3\n");
    LaunchOptions options = ParseFlags({"--server", "--data-dir", data.path().string()});
    const auto error = ServerConfig::Load(options);
    ASSERT_TRUE(error);
    // rfind with position 0 tests for a prefix: file and line are fixed, the wording of the reason
    // is left open.
    EXPECT_EQ(error->rfind(file.string() + ":2: ", 0), 0u) << *error;
    // A file named by --config must exist. The missing server.toml of a data folder is written
    // afresh instead, as the first test shows.
    LaunchOptions missing =
        ParseFlags({"--server", "--config", (data.path() / "none.toml").string()});
    EXPECT_EQ(ServerConfig::Load(missing),
              (data.path() / "none.toml").string() + ": cannot read the settings file");
}

TEST(ServerConfig, TheServerRunsOnTheFilesSettings) {
    TempFolder data;
    WriteText(data.path() / "server.toml",
              "[saving]\ninterval = 20\n[login]\ntimeout = 3\nworkers = 3\n"
              "[connections]\nmax_connections = 12\n[movement]\nmax_refused_moves = 3\n"
              "[log]\nlines_per_connection = 6\nlines_per_address = 4\n");
    LaunchOptions options = ParseFlags({"--server", "--data-dir", data.path().string()});
    ASSERT_FALSE(ServerConfig::Load(options));
    // Set after Load, so the server binds to a free port and not to the default 7777, which may be
    // in use.
    options.port = 0;
    World world({.name = "server", .dataFolder = data.path()});
    ASSERT_TRUE(DedicatedServer(options).Start(world));
    NetworkManagerKestrow* manager = NetworkManagerKestrow::Of(world);
    EXPECT_EQ(manager->saveInterval, 20);
    EXPECT_EQ(manager->maxConnections, 12);
    // The limit has to arrive in the network server as well as in the manager.
    EXPECT_EQ(manager->server().maxConnections, 12);
    EXPECT_EQ(manager->maxRefusedMoves, 3);
    EXPECT_EQ(manager->server().maxLogLinesPerConnection, 6);
    EXPECT_EQ(manager->server().maxLogLinesPerAddress, 4);
    auto* login = manager->GetComponent<NetworkAuthenticatorKestrow>();
    EXPECT_EQ(login->loginTimeout, 3);
    EXPECT_EQ(login->loginWorkers, 3);
}

TEST(ServerConfig, APasswordFileGivesThePasswordWithoutItsLineEnd) {
    TempFolder data;
    const auto file = data.path() / "password";
    // Only the first line counts: its CRLF is dropped, the space inside it stays and the second
    // line is ignored.
    WriteText(file, "s3cret word\r\nsecond line\n");
    // The password is there after parsing the flags; no settings file is loaded for it.
    LaunchOptions options = ParseFlags({"--account", "alice", "--password-file", file.string()});
    EXPECT_EQ(options.password, "s3cret word");
}

}  // namespace kestrow
