#pragma once
// Every item definition of one folder, keyed by the stable hash of its name. The game
// uses the content folder's registry through ScriptableItem::dict(); tests build their
// own from small folders and put them in place with a Scope.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "items/ScriptableItem.h"

namespace kestrow {

class ItemRegistry {
  public:
    explicit ItemRegistry(std::filesystem::path folder) : folder_(std::move(folder)) {}
    ItemRegistry(const ItemRegistry&) = delete;
    ItemRegistry& operator=(const ItemRegistry&) = delete;

    // Collects the folder's definitions once. While two definitions share a name the
    // registry stays unbuilt and returns false; each later call collects and checks again,
    // so a fixed folder is picked up without a restart.
    bool Build();
    bool built() const { return built_; }

    // nullptr when no definition has the hash (or the registry is unbuilt).
    const ScriptableItem* Find(int32_t hash) const;
    const ScriptableItem* FindByName(std::string_view name) const;
    bool Contains(int32_t hash) const { return Find(hash) != nullptr; }
    size_t size() const { return byHash_.size(); }
    const std::unordered_map<int32_t, const ScriptableItem*>& entries() const { return byHash_; }
    const std::filesystem::path& folder() const { return folder_; }

    // The registry that ScriptableItem::dict() serves: the content folder's, unless a
    // Scope has put another one in place.
    static ItemRegistry& Current();

    // Serves `registry` from ScriptableItem::dict() while the scope lives.
    class Scope {
      public:
        explicit Scope(ItemRegistry& registry);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        ItemRegistry* previous_;
    };

  private:
    bool ReportDuplicateNames(
        const std::vector<std::unique_ptr<ScriptableItem>>& definitions) const;
    void Index(std::vector<std::unique_ptr<ScriptableItem>> definitions);

    std::filesystem::path folder_;
    bool built_ = false;
    std::vector<std::unique_ptr<ScriptableItem>> definitions_;
    std::unordered_map<int32_t, const ScriptableItem*> byHash_;
};

}  // namespace kestrow
