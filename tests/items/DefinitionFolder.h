#pragma once
// A throw-away folder of item definition files and the registry built from it, served
// by ScriptableItem::dict() while the fixture lives.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <unistd.h>

#include "items/ItemRegistry.h"

namespace kestrow {

class DefinitionFolder {
  public:
    DefinitionFolder() {
        static std::atomic<int> counter{0};
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                ("kestrow-items-" + std::to_string(getpid()) + "-" + std::to_string(++counter) +
                 "-" + (test ? test->name() : "none"));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~DefinitionFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    DefinitionFolder(const DefinitionFolder&) = delete;
    DefinitionFolder& operator=(const DefinitionFolder&) = delete;

    // Writes `text` to a file below the folder, creating its subfolders.
    DefinitionFolder& Write(const std::string& relative, const std::string& text) {
        auto file = path_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        return *this;
    }

    // A plain definition: {"kind": "ScriptableItem", <fields>}.
    DefinitionFolder& Resource(const std::string& relative, const std::string& fields) {
        return Write(relative,
                     R"({"kind": "ScriptableItem")" + (fields.empty() ? "" : ", " + fields) + "}");
    }

    // Builds the registry of the folder (once) and serves it from ScriptableItem::dict().
    ItemRegistry& registry() {
        if (!registry_) {
            registry_ = std::make_unique<ItemRegistry>(path_);
            scope_.emplace(*registry_);
            registry_->Build();
        }
        return *registry_;
    }

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
    std::unique_ptr<ItemRegistry> registry_;
    std::optional<ItemRegistry::Scope> scope_;
};

}  // namespace kestrow
