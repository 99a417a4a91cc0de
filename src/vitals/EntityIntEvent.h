#pragma once
// An event whose listeners take an entity and a number: Combat's
// onServerReceivedDamage passes (attacker, damage dealt).
#include <cstdint>

#include "platform/engine/Event.h"

namespace kestrow {

class Entity;

// An alias rather than a subclass, so templates wire it like any other event.
using EntityIntEvent = Event<Entity*, int32_t>;

}  // namespace kestrow
