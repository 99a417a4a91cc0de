#include "platform/audio/AudioListener.h"

#include "platform/engine/ComponentRegistry.h"

namespace kestrow {

KESTROW_COMPONENT(AudioListener) {}

}  // namespace kestrow
