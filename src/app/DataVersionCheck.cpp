/*
 * Compares the version recorded in the data folder with the running one, warns when they differ
 * and records the new one. Run returns the earlier record, or nothing when the file could not be
 * opened, which brings no version warning. Failing to write the record is logged but does not stop
 * the caller.
 */
#include "app/DataVersionCheck.h"

#include <fstream>
#include <system_error>

#include "platform/engine/Logger.h"

namespace kestrow {

namespace {

// A version is a short line of printable ASCII; anything else in the file is not one.
std::optional<std::string> ReadVersion(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    std::string line;
    std::getline(in, line, '\n');
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The text ends up in a log line, so its length is bounded and each byte outside printable
    // ASCII becomes a question mark.
    if (line.size() > 64) line.resize(64);
    for (char& c : line)
        if (c < 0x20 || c > 0x7e) c = '?';
    return line;
}

// Written beside and renamed over, so a crash never leaves half a file.
bool WriteVersion(const std::filesystem::path& file, std::string_view version) {
    std::filesystem::path temporary = file;
    temporary += ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << version << '\n';
        // Flushing brings out a write error, such as a full disk, before the rename replaces the
        // old record.
        if (!out.flush()) return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, file, error);
    return !error;
}

}  // namespace

std::optional<std::string> DataVersionCheck::Run(const std::filesystem::path& folder,
                                                 std::string_view version, const Logger& log) {
    const std::filesystem::path file = folder / kFileName;
    const std::optional<std::string> recorded = ReadVersion(file);
    if (recorded && *recorded == version) return recorded;
    if (recorded)
        log.Warning("the data folder " + folder.string() + " was written by version " +
                    (recorded->empty() ? std::string("(unknown)") : *recorded) +
                    " of the program; this is version " + std::string(version) +
                    ": keep a copy of it before playing on");
    std::error_code error;
    // The error is not looked at here: without a folder the write below fails and logs the
    // warning.
    std::filesystem::create_directories(folder, error);
    if (!WriteVersion(file, version))
        log.Warning("cannot record the program's version in " + file.string());
    return recorded;
}

}  // namespace kestrow
