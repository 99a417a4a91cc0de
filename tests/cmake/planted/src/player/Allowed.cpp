// Includes only what the player layer sees: itself, what it links and what
// those link in turn, and headers of no layer.
#include <vector>

#include "items/Item.h"
#include "nlohmann/json.hpp"
#include "platform/engine/World.h"
#include "player/Player.h"
#include "vitals/Health.h"
