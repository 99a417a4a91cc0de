#pragma once
// Every recipe of one kind (crafting or furnace) in a folder, by name, in the order the
// files are collected (sorted paths), which is the order Find tries them in. Built on
// first use; while two recipes of the kind share a name it stays unbuilt, logs one
// error per name and tries again at the next use. Tests build their own from small
// folders and put them in place with a Scope, as for the item registry.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/DefinitionLoader.h"
#include "core/Extensions.h"
#include "items/ScriptableRecipe.h"
#include "platform/engine/DataFolder.h"
#include "platform/engine/Logger.h"

namespace kestrow {

template <class Recipe>
class RecipeRegistry {
  public:
    explicit RecipeRegistry(std::filesystem::path folder) : folder_(std::move(folder)) {}
    RecipeRegistry(const RecipeRegistry&) = delete;
    RecipeRegistry& operator=(const RecipeRegistry&) = delete;

    bool Build() {
        if (built_) return true;
        std::vector<std::unique_ptr<Recipe>> mine;
        for (auto& definition :
             DefinitionLoader::LoadFolder<ScriptableRecipe>(folder_, Logger::Process()))
            if (auto* recipe = dynamic_cast<Recipe*>(definition.get())) {
                definition.release();
                mine.emplace_back(recipe);
            }
        auto duplicates = Extensions::FindDuplicates(
            mine, [](const std::unique_ptr<Recipe>& r) { return r->name(); });
        for (const std::string& name : duplicates)
            Logger::Process().Error(
                "Resources folder contains multiple " + std::string(Recipe::kKind) +
                "s with the name " + name +
                ". If you are using subfolders like 'Warrior/Ring' and 'Archer/Ring', then "
                "rename them to 'Warrior/(Warrior)Ring' and 'Archer/(Archer)Ring' instead.");
        if (!duplicates.empty()) return false;
        recipes_ = std::move(mine);
        for (const auto& recipe : recipes_)
            byName_.emplace(recipe->name(), recipe.get());
        built_ = true;
        return true;
    }
    bool built() const { return built_; }

    const Recipe* Find(std::string_view name) const {
        auto it = byName_.find(name);
        return it == byName_.end() ? nullptr : it->second;
    }
    // Collection order.
    const std::vector<std::unique_ptr<Recipe>>& all() const { return recipes_; }
    size_t size() const { return recipes_.size(); }

    // The registry Recipe::dict serves: the content folder's, unless a Scope put another.
    static RecipeRegistry& Current() {
        if (scoped()) return *scoped();
        static RecipeRegistry content(ContentFolder() / "recipes");
        return content;
    }

    class Scope {
      public:
        explicit Scope(RecipeRegistry& registry) : previous_(scoped()) { scoped() = &registry; }
        ~Scope() { scoped() = previous_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        RecipeRegistry* previous_;
    };

  private:
    static RecipeRegistry*& scoped() {
        static RecipeRegistry* registry = nullptr;
        return registry;
    }

    std::filesystem::path folder_;
    bool built_ = false;
    std::vector<std::unique_ptr<Recipe>> recipes_;
    std::map<std::string, const Recipe*, std::less<>> byName_;
};

}  // namespace kestrow
