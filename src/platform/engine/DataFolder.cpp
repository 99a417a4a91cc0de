/*
 * Picks the content and user data folders from environment variables, treating an empty variable
 * like an unset one.
 */
#include "platform/engine/DataFolder.h"

#include <cstdlib>

namespace kestrow {

std::filesystem::path ContentFolder() {
    if (const char* env = std::getenv("KESTROW_DATA"); env && *env) return env;
    return KESTROW_DATA_DIR;
}

std::filesystem::path DefaultUserDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "kestrow";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "kestrow";
    // With neither variable usable, the result depends on the working directory at the time of the
    // call.
    return std::filesystem::current_path() / "kestrow-data";
}

}  // namespace kestrow
