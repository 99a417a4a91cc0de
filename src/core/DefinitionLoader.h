#pragma once
// Collects the definitions of one family (items, recipes) from a folder of JSON files,
// one definition per file, any depth of subfolders. A file that cannot be read, is not
// valid JSON, names an unknown kind or has a field of the wrong type is skipped with an
// error line naming it; every other file still loads. No exception leaves the loader.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/KindRegistry.h"
#include "core/ScriptableObjectNonAlloc.h"
#include "platform/engine/Logger.h"

namespace kestrow {

class DefinitionLoader {
  public:
    // Loads every file, then validates every definition, so that validation may rely on
    // the whole family being present, and fills its cached values: what it returns is
    // complete and read-only from then on.
    template <class Base>
    static std::vector<std::unique_ptr<Base>> LoadFolder(const std::filesystem::path& folder,
                                                         Logger& log) {
        std::vector<std::unique_ptr<Base>> definitions;
        for (const auto& file : FindFiles(folder, log)) {
            auto json = ReadFile(file, log);
            if (!json) continue;
            auto kind = KindOf(*json, file, log);
            if (!kind) continue;
            std::unique_ptr<Base> definition = KindRegistry<Base>::Instance().Create(*kind);
            if (!definition) {
                Skip(file, "unknown kind \"" + *kind + "\"", log);
                continue;
            }
            if (LoadFields(*definition, *json, file, log))
                definitions.push_back(std::move(definition));
        }
        // Filled here, so that nothing is left to fill on a later (shared, read-only) read.
        for (auto& definition : definitions) {
            definition->OnValidate();
            definition->CacheName();
        }
        return definitions;
    }

    // Every .json file below the folder, sorted, so that load order and the order of
    // reported problems do not depend on the file system.
    static std::vector<std::filesystem::path> FindFiles(const std::filesystem::path& folder,
                                                        Logger& log);

  private:
    static std::optional<nlohmann::json> ReadFile(const std::filesystem::path& file, Logger& log);
    static std::optional<std::string> KindOf(const nlohmann::json& json,
                                             const std::filesystem::path& file, Logger& log);
    static bool LoadFields(ScriptableObjectNonAlloc& definition, const nlohmann::json& json,
                           const std::filesystem::path& file, Logger& log);
    static void Skip(const std::filesystem::path& file, const std::string& reason, Logger& log);
};

}  // namespace kestrow
