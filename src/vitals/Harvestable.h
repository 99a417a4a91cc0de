#pragma once
// A resource to hit until it gives out (a tree, a rock); what happens then is
// up to the death components its template carries.
#include "vitals/Entity.h"

namespace kestrow {

class Harvestable : public Entity {};

}  // namespace kestrow
