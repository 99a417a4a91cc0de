/*
 * Works in two phases, with slot_ as the state: negative until the piece is handed out, the hotbar
 * slot afterwards. Update first waits for a local player on the server side, fills and selects a
 * free slot, then on later calls tries to place the piece until that works or time runs out. Each
 * ending goes through Finish, which logs one line and destroys the component.
 */
#include "app/client/ScriptedBuild.h"

#include <cmath>

#include "app/BotBuilding.h"
#include "items/ItemRegistry.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "player/Player.h"
#include "player/PlayerConstruction.h"
#include "player/PlayerHotbar.h"
#include "player/kinds/StructureItem.h"

namespace kestrow {

KESTROW_COMPONENT(ScriptedBuild) {
    type.Field("piece", &ScriptedBuild::piece);
}

void ScriptedBuild::Update() {
    Player* player = Player::localPlayer(world());
    if (!player || !player->isServer() || !player->hotbar || !player->construction) return;
    PlayerHotbar& hotbar = *player->hotbar;
    if (slot_ < 0) {
        const auto* item =
            dynamic_cast<const StructureItem*>(ScriptableItem::dict().FindByName(piece));
        if (!item) return Finish("scripted build: " + piece + " is no building piece");
        for (int i = 0; i < hotbar.slots.size() && slot_ < 0; ++i)
            if (hotbar.slots[i].amount <= 0) slot_ = i;
        if (slot_ < 0) return Finish("scripted build: no free hotbar slot for " + piece);
        hotbar.slots.Set(slot_, ItemSlot{Item(*item), 2});
        hotbar.Select(slot_);
        // A piece's first rotation faces along Z; turned when the player looks along X.
        const float yaw = player->transform().eulerAngles().y;
        // The sine of the yaw is the X share of the view direction, and 0.7071 is about the sine
        // of 45 degrees: yaw 90 gives 1 and index 1, yaw 30 gives 0.5 and index 0.
        const bool alongX = std::abs(std::sin(yaw * 3.14159265f / 180)) > 0.7071f;
        player->construction->SetRotationIndex(alongX ? 1 : 0);
        startedAt_ = world().time();
        return;
    }
    if (BotBuilding::Place(*player, slot_)) return Finish("scripted build: placed " + piece);
    // Counted from the hand-out, so the wait for the player to appear does not use up the limit.
    if (world().time() - startedAt_ > giveUpAfter) Finish("scripted build: no spot for " + piece);
}

void ScriptedBuild::Finish(const std::string& line) {
    world().log().Info(line);
    world().Destroy(this);
}

}  // namespace kestrow
