#pragma once
// A hit zone: sits on a collider's object (a head, a weak spot) and scales
// the damage of every hit on that collider.
#include "platform/engine/Component.h"

namespace kestrow {

class DamageArea : public Component {
  public:
    float multiplier = 1;
};

}  // namespace kestrow
