#pragma once
// The data folder remembers which version of the program wrote it last, in a file
// "version" beside the database and the stored settings. At start the program
// compares it with its own: another version's folder gets a warning (its database
// or settings may be of another form; take a backup before going on), and the file
// then names this version. A folder without the file is taken as new.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kestrow {

class Logger;

class DataVersionCheck {
  public:
    static constexpr const char* kFileName = "version";

    // Checks and records; the version that was recorded before, if any.
    static std::optional<std::string> Run(const std::filesystem::path& folder,
                                          std::string_view version, const Logger& log);
};

}  // namespace kestrow
