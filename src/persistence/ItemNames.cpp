/*
 * Copies a registry's hash-to-name pairs into a table that is not changed afterwards, and hands
 * the previous table back while its hashes still match.
 */
#include "persistence/ItemNames.h"

#include <algorithm>

#include "items/ItemRegistry.h"

namespace kestrow {

ItemNames::ItemNames(const ItemRegistry& registry) {
    names_.reserve(registry.size());
    for (const auto& [hash, definition] : registry.entries())
        names_.emplace(hash, definition->name());
}

std::shared_ptr<const ItemNames> ItemNames::For(const ItemRegistry& registry,
                                                std::shared_ptr<const ItemNames> last) {
    if (last && last->Matches(registry)) return last;
    return std::make_shared<const ItemNames>(registry);
}

const std::string* ItemNames::Find(int32_t hash) const {
    auto it = names_.find(hash);
    // Points into names_, so the caller must keep the table alive.
    return it == names_.end() ? nullptr : &it->second;
}

bool ItemNames::Matches(const ItemRegistry& registry) const {
    const auto& entries = registry.entries();
    // The size check catches a removed item: with hashes 1 and 2 here and only 1 in the registry,
    // all_of alone would pass.
    return entries.size() == names_.size() &&
           std::all_of(entries.begin(), entries.end(),
                       [this](const auto& entry) { return names_.count(entry.first) > 0; });
}

}  // namespace kestrow
