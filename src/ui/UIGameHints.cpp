/*
 * Turns changes in the local player's state into HUD notices. Each frame Update finds the player
 * and the notices, then runs the reload watch, the pick-up count and the four vital checks.
 * WatchReload must come before ShowPickups, because it clears `counted_` when the player is a new
 * one, and ShowPickups then takes its first count as a baseline instead of announcing it. The
 * reload notice is posted later, from a listener on the player's reloading component.
 */
#include "ui/UIGameHints.h"

#include <fmt/format.h>

#include "items/ItemSlot.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "player/Player.h"
#include "player/PlayerEquipment.h"
#include "player/PlayerHotbar.h"
#include "player/PlayerInventory.h"
#include "player/PlayerReloading.h"
#include "ui/UIHudNotice.h"
#include "ui/UISlotName.h"
#include "vitals/Health.h"
#include "vitals/Hydration.h"
#include "vitals/Nutrition.h"
#include "vitals/Temperature.h"

namespace kestrow {

KESTROW_COMPONENT(UIGameHints) {
    type.Field("lowShare", &UIGameHints::lowShare);
    type.Field("lowRepeat", &UIGameHints::lowRepeat);
    type.Field("pickupSeconds", &UIGameHints::pickupSeconds);
}

namespace {

constexpr glm::vec4 kPickupColor{0.75f, 1, 0.6f, 1};
constexpr glm::vec4 kWarningColor{1, 0.55f, 0.3f, 1};

// Sums stacks of one name: 5 Wood in the inventory and 3 in the hotbar make 8. Empty slots are
// skipped before their item is read.
void Count(std::map<std::string, int32_t>& carried, const SyncListItemSlot& slots) {
    for (const ItemSlot& slot : slots)
        if (slot.amount > 0) carried[slot.item.name()] += slot.amount;
}

}  // namespace

std::map<std::string, int32_t> UIGameHints::Carried(const Player& player) {
    std::map<std::string, int32_t> carried;
    if (player.inventory) Count(carried, player.inventory->slots);
    if (player.hotbar) Count(carried, player.hotbar->slots);
    if (player.equipment) Count(carried, player.equipment->slots);
    return carried;
}

std::string UIGameHints::PickupText(const std::string& item, int32_t amount) {
    return fmt::format("+{} {}", amount, UISlotName::Shown(item));
}

void UIGameHints::Update() {
    Player* player = Player::localPlayer(world());
    UIHudNotice* notices = UIHudNotice::Of(world());
    if (!player || !notices) {
        // Forgetting the player makes WatchReload start afresh when one is found again, even if it
        // is the same one.
        watched_ = 0;
        return;
    }
    WatchReload(*player);
    ShowPickups(*player, *notices);
    WarnLow(player->health, "health", "Health low: bandage the wound, eat and drink", *notices);
    WarnLow(player->hydration, "hydration", "Thirsty: drink water", *notices);
    WarnLow(player->nutrition, "nutrition", "Hungry: eat something", *notices);
    WarnLow(player->temperature, "temperature", "Freezing: get warm by a fire", *notices);
}

void UIGameHints::WatchReload(Player& player) {
    // Passes once per player; the rest sets up the new one.
    if (watched_ == player.gameObject().instanceId()) return;
    watched_ = player.gameObject().instanceId();
    counted_ = false;
    if (!player.reloading) return;
    // The world, not the widget: the screens may go before the player does.
    World* in = &world();
    player.reloading->onAmmoMissing.SetListener([in](std::string ammo) {
        UIHudNotice* target = UIHudNotice::Of(*in);
        if (!target) return;
        const std::string name = UISlotName::Shown(ammo);
        target->Post("reload",
                     fmt::format("No {} in the inventory: R loads the weapon from there", name),
                     kWarningColor);
    });
}

void UIGameHints::ShowPickups(const Player& player, UIHudNotice& notices) {
    std::map<std::string, int32_t> now = Carried(player);
    // The dead carry nothing, and the respawned get their defaults back: neither
    // is a pick-up.
    if (!player.health || player.health->current() <= 0) counted_ = false;
    if (!counted_) {
        carried_ = std::move(now);
        counted_ = true;
        return;
    }
    const double time = world().clock().time();
    for (const auto& [name, amount] : now) {
        const auto before = carried_.find(name);
        // A name not carried before counts from 0. Going from 5 to 8 grows by 3, while using or
        // dropping items gives a negative number and is skipped.
        const int32_t grown = amount - (before == carried_.end() ? 0 : before->second);
        if (grown <= 0) continue;
        Pickup& recent = pickups_[name];
        // Growth within `pickupSeconds` of the last adds up: 3 Wood and then 2 more a second later
        // post "+3 Wood" and "+5 Wood" under the same key. After that time the sum starts from 0.
        if (recent.until <= time) recent.amount = 0;
        recent.amount += grown;
        recent.until = time + pickupSeconds;
        notices.Post("pickup " + name, PickupText(name, recent.amount), kPickupColor,
                     pickupSeconds);
    }
    // The baseline follows losses too, so an item dropped and taken up again counts as a pick-up.
    carried_ = std::move(now);
}

void UIGameHints::WarnLow(const Energy* vital, const char* key, const char* text,
                          UIHudNotice& notices) {
    if (!vital) return;
    const bool low = vital->max() > 0 && vital->Percent() < lowShare;
    if (!low) {
        // Recovery drops the time of the last warning, so the next fall below the share warns at
        // once instead of waiting out `lowRepeat`.
        lowSince_.erase(key);
        return;
    }
    const double time = world().clock().time();
    const auto last = lowSince_.find(key);
    // With the default of 30, a vital that warned at 100 and stays low warns again at 130.
    if (last != lowSince_.end() && time - last->second < lowRepeat) return;
    lowSince_[key] = time;
    notices.Post(std::string("low ") + key, text, kWarningColor, 5);
}

}  // namespace kestrow
