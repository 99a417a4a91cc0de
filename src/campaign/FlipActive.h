#pragma once
// The menu buttons that show one panel and hide another flip objects' active flags.
#include "platform/engine/GameObject.h"

namespace kestrow {

// Turns an object on when it is off and off when it is on; none is ignored.
inline void FlipActive(GameObject* object) {
    if (object) object->SetActive(!object->activeSelf());
}

}  // namespace kestrow
