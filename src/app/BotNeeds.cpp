/*
 * Sends at most one item use per interval, for a vital below the threshold. SlotToUse goes through
 * the vitals in a fixed order and FirstUsable searches the inventory for each, so the first vital
 * with a usable item wins: with hydration at 0.4 and health at 0.1, a drink comes before a
 * bandage.
 */
#include "app/BotNeeds.h"

#include "player/Player.h"
#include "player/PlayerInventory.h"
#include "player/kinds/PotionItem.h"
#include "vitals/Health.h"
#include "vitals/Hydration.h"
#include "vitals/Nutrition.h"

namespace kestrow {

namespace {

// How much the potion gives of the vital in need.
using Usage = int32_t PotionItem::*;

int FirstUsable(Player& self, Usage usage) {
    const SyncListItemSlot& slots = self.inventory->slots;
    for (int i = 0; i < slots.size(); ++i) {
        const ItemSlot& slot = slots[i];
        const auto* potion = dynamic_cast<const PotionItem*>(slot.item.TryData());
        if (slot.amount > 0 && potion && potion->*usage > 0 &&
            potion->CanUseInventory(self, i) == Usability::Usable)
            return i;
    }
    return -1;
}

}  // namespace

int BotNeeds::SlotToUse(Player& self) const {
    if (!self.inventory || !self.health || self.health->current() <= 0) return -1;
    struct Need {
        Energy* vital;
        Usage usage;
    };
    for (const Need& need : {Need{self.hydration, &PotionItem::usageHydration},
                             Need{self.nutrition, &PotionItem::usageNutrition},
                             Need{self.health, &PotionItem::usageHealth}}) {
        // A vital exactly at the threshold is not in need. One without a usable item falls through
        // to the next instead of ending the search.
        if (!need.vital || need.vital->Percent() >= threshold) continue;
        if (int slot = FirstUsable(self, need.usage); slot >= 0) return slot;
    }
    return -1;
}

void BotNeeds::Update(Player& self, double now) {
    if (now < nextLook_) return;
    nextLook_ = now + interval;
    if (int slot = SlotToUse(self); slot >= 0) self.inventory->CmdUseItem(slot);
}

}  // namespace kestrow
