// The data folder's version record: a folder written by another version of the
// program gets a warning at start, and then names this version.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/DataVersionCheck.h"
#include "persistence/TempFolder.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/Logger.h"

namespace kestrow {
namespace {

std::string Recorded(const std::filesystem::path& folder) {
    std::ifstream in(folder / DataVersionCheck::kFileName);
    std::string line;
    std::getline(in, line);
    return line;
}

TEST(DataVersionCheck, AnotherVersionsFolderIsWarnedOfAndThenNamesThisOne) {
    struct Case {
        const char* what;
        std::optional<std::string> before;  // the file's content; none: no file
        bool warned;
        const char* fragment;
    };
    const std::vector<Case> cases = {
        {"a new folder", std::nullopt, false, ""},
        {"the same version", "0.2.0\n", false, ""},
        {"an older version", "0.1.0\n", true,
         "written by version 0.1.0 of the program; this is "
         "version 0.2.0"},
        {"a newer version, CRLF", "0.9.1\r\n", true, "written by version 0.9.1"},
        {"an empty file", "", true, "written by version (unknown)"},
        {"control characters", std::string("0.1\x1b[2J\n"), true, "version 0.1?[2J of"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        if (c.before) std::ofstream(folder.path() / DataVersionCheck::kFileName) << *c.before;
        Logger log("test");
        LogCapture capture(log);
        DataVersionCheck::Run(folder.path(), "0.2.0", log);
        EXPECT_EQ(capture.Count(LogLevel::Warning), c.warned ? 1u : 0u) << c.what;
        if (c.warned)
            EXPECT_TRUE(capture.ContainsFragment(LogLevel::Warning, c.fragment)) << c.what;
        EXPECT_EQ(Recorded(folder.path()), "0.2.0") << c.what;
        // The next start of this version says nothing.
        capture.Clear();
        DataVersionCheck::Run(folder.path(), "0.2.0", log);
        EXPECT_EQ(capture.Count(LogLevel::Warning), 0u) << c.what;
    }
}

}  // namespace
}  // namespace kestrow
