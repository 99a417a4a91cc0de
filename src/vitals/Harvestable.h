#pragma once
// A resource to hit until it gives out (a tree, a rock); what happens then is
// up to the death components its template carries. A resource may need a
// tool: only a swing of an item whose category begins with `toolCategory`
// works it, so bare hands and shots leave a tree standing; `hint` tells the
// player, when aimed at, what it gives and what works it.
#include <string>
#include <string_view>

#include "vitals/Entity.h"

namespace kestrow {

class Harvestable : public Entity {
  public:
    // Empty: every hit works it, bare hands and shots included.
    std::string toolCategory;
    std::string hint;

    // Whether a swing of an item of category `swung` works it. Bare hands, a
    // shot or a monster's bite swing no item: an empty category, which no
    // required tool begins. The vitals know items only by their category.
    bool TakesHitsFrom(std::string_view swung) const;
    // The same for any victim; every other kind of entity takes every hit.
    static bool TakesHit(const Entity& victim, std::string_view swung);
};

}  // namespace kestrow
