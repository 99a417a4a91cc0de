#pragma once
// The dedicated server's configuration file (TOML). A setting comes from the command
// line when its flag was given, else from the file, else its default. A server that
// starts without a file writes one (server.toml in the data folder) that lists every
// setting, commented out, with its default. An unknown key or a bad value stops the
// start with the file, the line and the reason: a server running on a setting its
// operator mistyped would be worse than one that does not start.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/LaunchOptions.h"

namespace kestrow {

class ServerConfig {
  public:
    // The file --config names, else server.toml in the data folder.
    static std::filesystem::path PathFor(const LaunchOptions& options);
    // Every setting, commented out, with its default and what it means.
    static std::string DefaultText();
    // Reads the file PathFor names into `options` (writing the default file first when
    // --config was not given and there is none). The error text, or nothing.
    static std::optional<std::string> Load(LaunchOptions& options);
    // The same on a text; `source` names it in the errors.
    static std::optional<std::string> LoadText(std::string_view text, const std::string& source,
                                               LaunchOptions& options);
};

}  // namespace kestrow
