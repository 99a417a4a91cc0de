#pragma once
// The trigger volume around a monster (usually its child) that offers every
// entity inside it to the monster as a possible target, on entry and on every
// physics step while it stays.
#include "platform/engine/Component.h"

namespace kestrow {

class Monster;

class AggroArea : public Component {
  public:
    Monster* owner = nullptr;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;

  private:
    void Offer(Collider& other);
};

}  // namespace kestrow
