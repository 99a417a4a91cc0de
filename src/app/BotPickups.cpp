#include "app/BotPickups.h"

#include "level/ItemDrop.h"
#include "platform/engine/World.h"
#include "player/Player.h"
#include "player/PlayerInteraction.h"
#include "player/PlayerLook.h"

namespace kestrow {

namespace {

// Aim a little above the pivot: the drops' colliders stand on the ground.
Vector3 AimPoint(const ItemDrop& drop) {
    return drop.transform().position() + Vector3{0, 0.1f, 0};
}

}  // namespace

ItemDrop* BotPickups::NearestInReach(Player& self) {
    if (!self.look || !self.interaction) return nullptr;
    const Vector3 head = self.look->headPosition();
    // The reach is measured to the pivot, which lies a little below the aim.
    const float reach = self.interaction->range - 0.2f;
    ItemDrop* nearest = nullptr;
    float best = reach;
    for (ItemDrop* drop : ItemDrop::enabled(self.world())) {
        const float distance = glm::distance(head, AimPoint(*drop));
        if (drop->amount > 0 && distance < best) {
            best = distance;
            nearest = drop;
        }
    }
    return nearest;
}

void BotPickups::Update(Player& self, double now) {
    if (now < nextLook_) return;
    nextLook_ = now + interval;
    if (ItemDrop* drop = NearestInReach(self)) self.interaction->CmdInteract(AimPoint(*drop));
}

}  // namespace kestrow
