#pragma once
// The object templates a world can instantiate by name: every JSON file under
// a folder (file name without ".json" is the template's name), plus templates
// added in code by tests and tools. Files are read when first asked for.
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace kestrow {

class Logger;

class TemplateLibrary {
  public:
    TemplateLibrary(std::filesystem::path folder, Logger& log);

    // The template's definition, or null (with an error logged) when there is none.
    const nlohmann::json* Find(const std::string& name);
    bool Contains(const std::string& name);
    void Add(const std::string& name, nlohmann::json definition);

  private:
    void Index();

    std::filesystem::path folder_;
    Logger& log_;
    bool indexed_ = false;
    std::map<std::string, std::filesystem::path> files_;
    std::map<std::string, nlohmann::json> loaded_;
};

}  // namespace kestrow
