#pragma once
// Where the client hears from, usually on the main camera. The audio service
// uses the first active one; without one, sounds are heard from the origin.
#include "platform/engine/Component.h"

namespace kestrow {

class AudioListener : public Component {};

}  // namespace kestrow
