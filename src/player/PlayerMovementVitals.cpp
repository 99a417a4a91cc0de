// What the movement asks of the player's vitals, in one place. A player
// without health never dies; one without endurance may always run.
#include "player/PlayerMovement.h"
#include "vitals/Combat.h"
#include "vitals/Endurance.h"
#include "vitals/Health.h"

namespace kestrow {

int PlayerMovement::healthCurrent() const {
    return health ? health->current() : 0;
}

int PlayerMovement::healthMax() const {
    return health ? health->max() : 0;
}

bool PlayerMovement::hasEndurance() const {
    return !endurance || endurance->current() > 0;
}

void PlayerMovement::TakeFallDamage(int amount) {
    if (!health) return;
    health->SetCurrent(health->current() - amount);
    if (combat) combat->RpcOnReceivedDamage(amount, transform().position(), -lastFall);
}

}  // namespace kestrow
