#pragma once
// Which file a path names right now: its device and inode. A file deleted while a
// program holds it open lives on unnamed, and a file moved in over the path is another
// inode; comparing the identity taken at open with the one the path gives now tells both.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace kestrow {

struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;

    // None when nothing is there (or it cannot be looked at).
    static std::optional<FileIdentity> Of(const std::filesystem::path& file);
    // Why the path no longer names `opened`, or empty when it still does.
    static std::string Change(const std::filesystem::path& file, const FileIdentity& opened);

    bool operator==(const FileIdentity&) const = default;
};

}  // namespace kestrow
