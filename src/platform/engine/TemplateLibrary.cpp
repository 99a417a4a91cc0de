/*
 * Finds definitions in loaded_ first, then through an index of file paths that is built on the
 * first need. A file is parsed when its template is first asked for and then kept in loaded_.
 */
#include "platform/engine/TemplateLibrary.h"

#include <fstream>

#include "platform/engine/Logger.h"

namespace kestrow {

TemplateLibrary::TemplateLibrary(std::filesystem::path folder, Logger& log)
    : folder_(std::move(folder)), log_(log) {}

void TemplateLibrary::Index() {
    // Set before the scan, so a missing folder is not looked for again on each call.
    indexed_ = true;
    std::error_code error;
    if (!std::filesystem::is_directory(folder_, error)) return;
    for (auto& entry : std::filesystem::recursive_directory_iterator(folder_, error)) {
        if (entry.path().extension() != ".json") continue;
        std::string name = entry.path().stem().string();
        // Subfolders are not part of the name, so trees/Oak.json and old/Oak.json clash. The first
        // one the iterator meets is kept, and that order is unspecified.
        if (files_.contains(name))
            log_.Error("two object templates are named " + name + ": " + files_[name].string() +
                       " and " + entry.path().string());
        else
            files_[name] = entry.path();
    }
}

bool TemplateLibrary::Contains(const std::string& name) {
    if (!indexed_) Index();
    return loaded_.contains(name) || files_.contains(name);
}

const nlohmann::json* TemplateLibrary::Find(const std::string& name) {
    // Looking here first lets a definition given to Add take precedence over a file of the same
    // name.
    if (auto it = loaded_.find(name); it != loaded_.end()) return &it->second;
    if (!indexed_) Index();
    auto file = files_.find(name);
    if (file == files_.end()) {
        log_.Error("no object template named " + name);
        return nullptr;
    }
    std::ifstream in(file->second);
    auto parsed = nlohmann::json::parse(in, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        log_.Error("object template " + file->second.string() + " is not a JSON object");
        return nullptr;
    }
    // Map nodes do not move, so the returned pointer stays valid as more templates load.
    return &(loaded_[name] = std::move(parsed));
}

void TemplateLibrary::Add(const std::string& name, nlohmann::json definition) {
    loaded_[name] = std::move(definition);
}

}  // namespace kestrow
