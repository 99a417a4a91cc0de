/*
 * Holds the steps LoadFolder runs for each definition: list the files, parse one, read its kind,
 * then fill the object created for that kind. A step that fails logs the reason through Skip and
 * returns an empty result or false, which LoadFolder takes as the sign to go on to the next file.
 */
#include "core/DefinitionLoader.h"

#include <algorithm>
#include <exception>
#include <fstream>

#include <nlohmann/json.hpp>

namespace kestrow {

namespace fs = std::filesystem;

std::vector<fs::path> DefinitionLoader::FindFiles(const fs::path& folder, Logger& log) {
    std::vector<fs::path> files;
    // The file system calls below report through this code instead of throwing.
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        log.Error("Definition folder not found: " + folder.string());
        return files;
    }
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied,
                                        error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (it->path().extension() == ".json" && it->is_regular_file(error))
            files.push_back(it->path());
    }
    // A listing that broke off is reported, but the files found until then are still returned and
    // loaded.
    if (error)
        log.Error("Could not list every definition in " + folder.string() + ": " + error.message());
    std::sort(files.begin(), files.end());
    return files;
}

std::optional<nlohmann::json> DefinitionLoader::ReadFile(const fs::path& file, Logger& log) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Skip(file, "cannot be read", log);
        return std::nullopt;
    }
    try {
        // The parser throws on malformed text, so the exception is turned into a skipped file
        // here.
        return nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        Skip(file, e.what(), log);
        return std::nullopt;
    }
}

std::optional<std::string> DefinitionLoader::KindOf(const nlohmann::json& json,
                                                    const fs::path& file, Logger& log) {
    if (!json.is_object()) {
        Skip(file, "a definition must be a JSON object", log);
        return std::nullopt;
    }
    auto kind = json.find("kind");
    // The type is tested before the text is taken out, since get would throw on a number, for
    // example, and nothing here catches it.
    if (kind == json.end() || !kind->is_string()) {
        Skip(file, "field \"kind\" must name the definition's kind", log);
        return std::nullopt;
    }
    return kind->get<std::string>();
}

bool DefinitionLoader::LoadFields(ScriptableObjectNonAlloc& definition, const nlohmann::json& json,
                                  const fs::path& file, Logger& log) {
    // Must come before Load, which falls back on the asset name when the file gives no "name":
    // Potion.json without one is named "Potion".
    definition.SetAssetName(file.stem().string());
    try {
        definition.Load(json);
        // Catches every standard exception, so that wrong field types and a definition's own
        // complaints alike cost only this file.
        return true;
    } catch (const std::exception& e) {
        Skip(file, e.what(), log);
        return false;
    }
}

void DefinitionLoader::Skip(const fs::path& file, const std::string& reason, Logger& log) {
    log.Error("Skipped definition " + file.string() + ": " + reason);
}

}  // namespace kestrow
