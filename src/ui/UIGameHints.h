#pragma once
// Tells the local player, through the HUD's notices, what the game does not
// show by itself: what was just picked up ("+3 Wood"), a vital running low,
// and why the reload key did nothing. Pick-ups are read from the growth of
// what the player carries (inventory, hotbar and worn items together, so a
// move between them is no pick-up); a new player, a respawn or a death starts
// the count afresh. Each low vital warns when it falls below `lowShare` of its
// maximum and again every `lowRepeat` seconds while it stays there. Client only.
#include <cstdint>
#include <map>
#include <string>

#include "platform/engine/Component.h"

namespace kestrow {

class Energy;
class Player;
class UIHudNotice;

class UIGameHints : public Component {
  public:
    float lowShare = 0.25f;
    float lowRepeat = 30;
    float pickupSeconds = 2.5f;

    // What `player` carries, by item name.
    static std::map<std::string, int32_t> Carried(const Player& player);
    // "+3 Wood", with the name's words apart.
    static std::string PickupText(const std::string& item, int32_t amount);

    void Update() override;

  private:
    struct Pickup {
        int32_t amount = 0;
        double until = 0;
    };

    void WatchReload(Player& player);
    void ShowPickups(const Player& player, UIHudNotice& notices);
    void WarnLow(const Energy* vital, const char* key, const char* text, UIHudNotice& notices);

    uint64_t watched_ = 0;  // the player whose pick-ups and reloads are watched
    bool counted_ = false;
    std::map<std::string, int32_t> carried_;
    std::map<std::string, Pickup> pickups_;   // recent ones, summed while shown
    std::map<std::string, double> lowSince_;  // vital key -> when it warned last
};

}  // namespace kestrow
