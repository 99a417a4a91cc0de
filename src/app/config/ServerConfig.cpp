/*
 * Turns the settings file into LaunchOptions, and the key list into the text of a fresh file. Load
 * finds the path, writes the default file if needed and passes the content to LoadText, which
 * parses it and gives each table to ReadSection; there the matching ConfigKey checks and stores
 * the value. Errors travel back as text, and the first one ends the reading. Keys read before it
 * are already stored, so the options must not be used after an error.
 */
#include "app/config/ServerConfig.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

#include "app/config/ConfigKey.h"
#include "platform/engine/DataFolder.h"

namespace kestrow {

namespace config_detail {

std::string Quote(const std::string& text) {
    // The TOML library does the quoting and escaping, so a text holding quotes or backslashes
    // still reads back as the same value.
    std::ostringstream out;
    out << toml::value<std::string>(text);
    return out.str();
}

std::string Number(double value) {
    char text[64];
    // Whole values are printed in full: 2678400 stays as it is, where %g would give 2.6784e+06.
    // The 1e15 bound keeps the digits well within the buffer.
    if (value == std::floor(value) && std::abs(value) < 1e15)
        std::snprintf(text, sizeof text, "%.0f", value);
    else
        std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string RangeText(double min, double max, bool whole) {
    const std::string kind = whole ? "a whole number" : "a number";
    // The default limits of a double lie near 1.8e308 on either side, beyond these marks, so they
    // count as no bound and are left out of the text.
    const bool low = min > -1e300, high = max < 1e300;
    if (low && high) return kind + " from " + Number(min) + " to " + Number(max);
    if (low) return kind + " of at least " + Number(min);
    if (high) return kind + " of at most " + Number(max);
    return kind;
}

}  // namespace config_detail

namespace {

const ConfigKey* FindKey(const std::string& section, const std::string& name) {
    for (const ConfigKey& key : ServerConfigKeys())
        if (key.section == section && key.name == name) return &key;
    return nullptr;
}

// Needed beside FindKey: ReadSection complains about keys only, so an unknown table with no keys
// in it would otherwise pass unnoticed.
bool KnownSection(const std::string& section) {
    for (const ConfigKey& key : ServerConfigKeys())
        if (key.section == section) return true;
    return false;
}

std::string Where(const std::string& source, const toml::source_region& region) {
    return source + ":" + std::to_string(region.begin.line) + ": ";
}

// One [section]'s keys into the options; the first error, or empty.
std::string ReadSection(const std::string& source, const std::string& section,
                        const toml::table& table, LaunchOptions& options) {
    for (const auto& [name, node] : table) {
        const std::string key(name.str());
        const ConfigKey* found = FindKey(section, key);
        if (!found)
            return Where(source, name.source()) + "unknown key '" + key + "' in [" + section + "]";
        // A flag's value stands; the file's is still checked, so a mistake there is
        // found now rather than on the day the flag is dropped.
        LaunchOptions scratch = options;
        // The flag is looked up by its exact text in the key, such as --port, so givenFlags must
        // hold the same spelling.
        const bool flagged = !found->flag.empty() && options.givenFlags.count(found->flag);
        std::string error = found->read(node, flagged ? scratch : options);
        if (!error.empty()) {
            std::ostringstream got;
            got << toml::node_view<const toml::node>{node};
            return Where(source, node.source()) + found->path() + ": " + error + ", got " +
                   got.str();
        }
    }
    return {};
}

}  // namespace

std::filesystem::path ServerConfig::PathFor(const LaunchOptions& options) {
    if (!options.configFile.empty()) return options.configFile;
    const std::filesystem::path folder =
        options.dataDir.empty() ? DefaultUserDataFolder() : std::filesystem::path(options.dataDir);
    return folder / "server.toml";
}

std::string ServerConfig::DefaultText() {
    const LaunchOptions defaults;
    std::string text =
        "# Kestrow dedicated server settings.\n"
        "# Every setting is commented out and shows its default: remove the '#' before one\n"
        "# to set it. A flag on the command line (named where there is one) overrides the\n"
        "# file. An unknown key or a bad value stops the server with the line at fault.\n";
    std::string section;
    for (const ConfigKey& key : ServerConfigKeys()) {
        // The header is written uncommented whenever the section differs from the previous key's.
        // A section split in the key list would get two headers, which TOML refuses as a duplicate
        // table.
        if (key.section != section) {
            section = key.section;
            text += "\n[" + section + "]\n";
        }
        text += "# " + key.help + (key.flag.empty() ? "" : " (flag " + key.flag + ")") + "\n";
        text += "# " + key.name + " = " + key.show(defaults) + "\n";
    }
    return text;
}

std::optional<std::string> ServerConfig::LoadText(std::string_view text, const std::string& source,
                                                  LaunchOptions& options) {
    toml::table root;
    try {
        root = toml::parse(text, source);
    } catch (const toml::parse_error& error) {
        return Where(source, error.source()) + std::string(error.description());
    }
    for (const auto& [name, node] : root) {
        const std::string section(name.str());
        const toml::table* table = node.as_table();
        if (!table)
            return Where(source, name.source()) + "unknown key '" + section +
                   "': settings belong in a [table] such as [server]";
        if (!KnownSection(section))
            return Where(source, name.source()) + "unknown table [" + section + "]";
        if (std::string error = ReadSection(source, section, *table, options); !error.empty())
            return error;
    }
    return std::nullopt;
}

std::optional<std::string> ServerConfig::Load(LaunchOptions& options) {
    const std::filesystem::path path = PathFor(options);
    std::error_code error;
    // Only the default path is filled in when absent; a missing file named by --config falls
    // through to the read error below. A failure to create the folder is not checked here, since
    // the write then fails and is reported.
    if (options.configFile.empty() && !std::filesystem::exists(path, error)) {
        std::filesystem::create_directories(path.parent_path(), error);
        std::ofstream out(path);
        out << DefaultText();
        // Flushing brings out write errors, such as a full disk, that buffering would hide until
        // the stream closes.
        if (!out.flush()) return path.string() + ": cannot write the default settings file";
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return path.string() + ": cannot read the settings file";
    std::ostringstream text;
    text << in.rdbuf();
    return LoadText(text.str(), path.string(), options);
}

}  // namespace kestrow
