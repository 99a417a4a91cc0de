#pragma once
// Ammunition: a plain stackable kind that a ranged weapon names as the rounds
// it loads. Reloading finds it in the inventory by name; it is never used itself.
#include "items/ScriptableItem.h"

namespace kestrow {

class AmmoItem : public ScriptableItem {};

}  // namespace kestrow
