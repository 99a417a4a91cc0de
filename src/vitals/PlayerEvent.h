#pragma once
// An event whose listeners take a player (the database's character load and
// save hooks). Player sits in the layer above; a declaration is all we need.
#include "platform/engine/Event.h"

namespace kestrow {

class Player;

// An alias rather than a subclass, so templates wire it like any other event.
using PlayerEvent = Event<Player*>;

}  // namespace kestrow
