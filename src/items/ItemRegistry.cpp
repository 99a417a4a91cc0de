/*
 * Loads a folder of definitions, refuses the whole set when names repeat, and otherwise indexes it
 * by name hash. The vector owns the definitions and the map borrows pointers into them, so both
 * must live and change together. Current() picks the registry in use: the innermost Scope's, or
 * the content folder's.
 */
#include "items/ItemRegistry.h"

#include "core/DefinitionLoader.h"
#include "core/Extensions.h"
#include "platform/engine/DataFolder.h"
#include "platform/engine/Logger.h"

namespace kestrow {

namespace {

ItemRegistry* scoped = nullptr;

}  // namespace

bool ItemRegistry::Build() {
    if (built_) return true;
    auto definitions = DefinitionLoader::LoadFolder<ScriptableItem>(folder_, Logger::Process());
    // Returns before anything is stored, so a later call starts again from an empty registry.
    if (ReportDuplicateNames(definitions)) return false;
    Index(std::move(definitions));
    built_ = true;
    return true;
}

bool ItemRegistry::ReportDuplicateNames(
    const std::vector<std::unique_ptr<ScriptableItem>>& definitions) const {
    auto duplicates = Extensions::FindDuplicates(
        definitions, [](const std::unique_ptr<ScriptableItem>& d) { return d->name(); });
    for (const auto& name : duplicates) {
        Logger::Process().Error(
            "Resources folder contains multiple ScriptableItems with the name " + name +
            ". If you are using subfolders like 'Warrior/Ring' and 'Archer/Ring', then rename "
            "them to 'Warrior/(Warrior)Ring' and 'Archer/(Archer)Ring' instead.");
    }
    return !duplicates.empty();
}

void ItemRegistry::Index(std::vector<std::unique_ptr<ScriptableItem>> definitions) {
    for (const auto& definition : definitions) {
        int32_t hash = Extensions::GetStableHashCode(definition->name());
        // emplace leaves an existing entry alone, and `it` then points at the definition that
        // holds the hash.
        auto [it, added] = byHash_.emplace(hash, definition.get());
        // Different names, same hash: items would silently turn into each other on the
        // wire, so the first (in file order) keeps the hash and the clash is reported.
        if (!added) {
            Logger::Process().Error("ScriptableItems " + it->second->name() + " and " +
                                    definition->name() + " have the same name hash " +
                                    std::to_string(hash) + "; rename one of them. " +
                                    definition->name() + " is not available.");
        }
    }
    // Moving the vector moves the owning pointers but not the definitions, so the addresses in
    // byHash_ stay valid. A definition that lost a hash clash is still owned here, though no
    // lookup finds it.
    definitions_ = std::move(definitions);
}

const ScriptableItem* ItemRegistry::Find(int32_t hash) const {
    auto it = byHash_.find(hash);
    return it == byHash_.end() ? nullptr : it->second;
}

const ScriptableItem* ItemRegistry::FindByName(std::string_view name) const {
    const ScriptableItem* definition = Find(Extensions::GetStableHashCode(name));
    // Another name can share the hash, so the full name decides.
    return definition && definition->name() == name ? definition : nullptr;
}

ItemRegistry& ItemRegistry::Current() {
    if (scoped) return *scoped;
    // Created on first use and still unbuilt: lookups find nothing until Build() succeeds.
    static ItemRegistry content(ContentFolder() / "items");
    return content;
}

ItemRegistry::Scope::Scope(ItemRegistry& registry) : previous_(scoped) {
    scoped = &registry;
}

// Puts back what was served before, so scopes may nest but must end in reverse order.
ItemRegistry::Scope::~Scope() {
    scoped = previous_;
}

}  // namespace kestrow
