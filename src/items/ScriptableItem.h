#pragma once
// The definition of an item kind, shared read-only by every copy of the item. Plain
// resources (wood, stone) are direct instances; usable kinds derive from it.
#include <cstdint>
#include <string>

#include "core/ScriptableObjectNonAlloc.h"
#include "platform/engine/FieldParser.h"

namespace kestrow {

class ItemRegistry;

class ScriptableItem : public ScriptableObjectNonAlloc {
  public:
    int32_t maxStack = 1;
    int32_t maxDurability = 1000;  // 0: the item has no durability
    bool destroyable = false;
    std::string toolTip;
    std::string image;        // icon name
    std::string drop;         // item-drop template spawned when the item is dropped
    std::string modelPrefab;  // model template shown in a hand or worn location

    // The registry of every shipped definition by name hash, built on first use. Look a
    // hash up here when it may be missing; Item::data() when it must exist.
    static const ItemRegistry& dict();

    // The template with this level's placeholders filled; every override fills its own
    // placeholders in the text of its base's ToolTip().
    virtual std::string ToolTip() const;

    void Load(const nlohmann::json& json) override;
    // Stackable items carry no durability.
    void OnValidate() override;
};

// Object templates name a definition by its name ("defaultItems" of the hotbar),
// resolved through the content registry.
template <>
struct FieldParser<const ScriptableItem*> {
    static bool Parse(const nlohmann::json& j, const ScriptableItem*& out, std::string& error);
};

}  // namespace kestrow
