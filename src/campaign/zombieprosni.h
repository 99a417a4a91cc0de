#pragma once
// A wake-up trigger: anything that enters it switches on `zliemobi` (a group
// of monsters waiting inactive). Every entry switches it on again; nothing
// here switches it off. Device side only.
#include "platform/engine/Component.h"

namespace kestrow {

class zombieprosni : public Component {
  public:
    GameObject* zliemobi = nullptr;

    void OnTriggerEnter(Collider& other) override;
};

}  // namespace kestrow
