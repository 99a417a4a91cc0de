#pragma once
// Crafts one recipe from the crafting panel as soon as the panel is open: a scripted
// start (`--craft NAME`) chooses the inventory stacks of the recipe's ingredients
// through the same drag messages the slot framework sends, then presses the panel's
// craft button, which stays as deaf as for a user while the panel's rules disable it.
// It logs what it did and removes itself after the press (or when the inventory does
// not hold the ingredients). Client only.
#include <string>

#include "platform/engine/Component.h"

namespace kestrow {

class ScriptedCraft : public Component {
  public:
    std::string recipe;

    void Update() override;

  private:
    bool chosen_ = false;
};

}  // namespace kestrow
