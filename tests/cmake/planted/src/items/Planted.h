#pragma once
// Reaches up to the player: a back-include the check has to report.
#include "items/Item.h"
#include "player/Player.h"
