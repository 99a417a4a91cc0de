#pragma once
// Water a player can drink by aiming at it and pressing "Use" (a pond's
// volume). Reach is measured to the surface the aim meets, not to the pivot in
// the middle of the pond; each drink gives `hydrationPerDrink`.
#include <cstdint>
#include <string>

#include "platform/engine/Component.h"
#include "player/Interactable.h"

namespace kestrow {

class WaterSource : public Component, public Interactable {
  public:
    int32_t hydrationPerDrink = 25;
    std::string interactionText = "Drink";

    std::string GetInteractionText() override { return interactionText; }
    void OnInteractClient(Player&) override {}
    // Server: the player's hydration rises, up to its limit.
    void OnInteractServer(Player& player) override;
    bool reachedAtPivot() const override { return false; }
};

}  // namespace kestrow
