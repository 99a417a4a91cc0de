/*
 * Brings a bot to a placed building piece in separate steps, at most one per interval: swap a
 * piece from the pack to the hotbar, select its slot, then send the use. Update works out the step
 * afresh from the player's current slots and selection, so a command without effect is sent again
 * an interval later. Place keeps no state and relies on the player passed in, so it can be called
 * without Update's timer.
 */
#include "app/BotBuilding.h"

#include <cmath>

#include "platform/engine/MathUtil.h"
#include "platform/engine/World.h"
#include "player/Player.h"
#include "player/PlayerHotbar.h"
#include "player/PlayerInventory.h"
#include "player/PlayerLook.h"
#include "player/kinds/StructureItem.h"

namespace kestrow {

namespace {

const StructureItem* PieceIn(const ItemSlot& slot) {
    return slot.amount > 0 ? dynamic_cast<const StructureItem*>(&slot.item.data()) : nullptr;
}

int FindPiece(const SyncListItemSlot& slots) {
    for (int i = 0; i < slots.size(); ++i)
        if (PieceIn(slots[i])) return i;
    return -1;
}

int FirstEmpty(const SyncListItemSlot& slots) {
    for (int i = 0; i < slots.size(); ++i)
        if (slots[i].amount <= 0) return i;
    return -1;
}

}  // namespace

void BotBuilding::Update(World& world, double now) {
    if (now < next_) return;
    next_ = now + interval;
    Player* player = Player::localPlayer(world);
    if (!player || !player->hotbar || !player->inventory) return;
    PlayerHotbar& hotbar = *player->hotbar;
    const int onHotbar = FindPiece(hotbar.slots);
    if (onHotbar < 0) {
        // A piece in the pack goes onto a free hotbar slot first; the use waits for
        // the server's answer.
        const int inPack = FindPiece(player->inventory->slots);
        const int free = FirstEmpty(hotbar.slots);
        if (inPack >= 0 && free >= 0) hotbar.CmdSwapInventoryHotbar(inPack, free);
        return;
    }
    // Selecting and using never share a step: the use goes out only once the selection reads as
    // this slot.
    if (hotbar.selection.get() != onHotbar) {
        hotbar.CmdSelect(onHotbar);
        return;
    }
    if (Place(*player, onHotbar)) ++placementsSent_;
}

bool BotBuilding::Place(Player& player, int hotbarIndex) {
    if (!player.hotbar || hotbarIndex < 0 || hotbarIndex >= player.hotbar->slots.size())
        return false;
    const StructureItem* piece = PieceIn(player.hotbar->slots[hotbarIndex]);
    if (!piece || !player.look) return false;
    const Vector3 head = player.look->headPosition();
    const float facing = player.transform().eulerAngles().y;
    // At most 12 turns times 31 pitches (20, 22, up to 80), so 372 checks when nothing fits; the
    // first aim that passes ends the search.
    for (float turn : {0.f, 15.f, -15.f, 30.f, -30.f, 45.f, -45.f, 60.f, -60.f, 90.f, -90.f, 180.f})
        for (float pitch = 20; pitch <= 80; pitch += 2) {
            const Vector3 direction = math::Forward(math::Euler(pitch, facing + turn, 0));
            const Vector3 aim = head + direction * 10.0f;
            if (piece->CanUseHotbar(player, hotbarIndex, aim) != Usability::Usable) continue;
            player.hotbar->CmdUseItem(hotbarIndex, aim);
            return true;
        }
    return false;
}

}  // namespace kestrow
