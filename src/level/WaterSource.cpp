/*
 * Adds one drink to a player's hydration on the server; a player without hydration is left alone.
 */
#include "level/WaterSource.h"

#include "platform/engine/ComponentRegistry.h"
#include "player/Player.h"
#include "vitals/Hydration.h"
#include "vitals/SaturatingInt.h"

namespace kestrow {

KESTROW_COMPONENT(WaterSource) {
    type.Field("hydrationPerDrink", &WaterSource::hydrationPerDrink);
    type.Field("interactionText", &WaterSource::interactionText);
}

void WaterSource::OnInteractServer(Player& player) {
    if (!player.hydration) return;
    // Summed in 64 bits, since 2147483640 + 25 would already overflow an int32.
    const int64_t drunk = int64_t{player.hydration->current()} + hydrationPerDrink;
    player.hydration->SetCurrent(SaturateToInt32(drunk));
}

}  // namespace kestrow
