/*
 * Looks a path up afresh with stat on each call and words any difference from the identity taken
 * at open; nothing is kept between calls.
 */
#include "persistence/FileIdentity.h"

#include <sys/stat.h>

namespace kestrow {

std::optional<FileIdentity> FileIdentity::Of(const std::filesystem::path& file) {
    struct stat info {};
    // A link count of zero means the inode no longer has a name, so it counts as absent even
    // though stat succeeded.
    if (::stat(file.c_str(), &info) != 0 || info.st_nlink == 0) return std::nullopt;
    return FileIdentity{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

std::string FileIdentity::Change(const std::filesystem::path& file, const FileIdentity& opened) {
    const std::optional<FileIdentity> now = Of(file);
    if (!now) return "the database file " + file.string() + " was deleted while the server runs";
    if (*now != opened)
        return "the database file " + file.string() +
               " was replaced by another file while the server runs";
    return {};
}

}  // namespace kestrow
