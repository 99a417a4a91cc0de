// Registered as "zombieprosni", its old name, which the levels' scenes use.
#pragma once
// A wake-up trigger: anything that enters it switches on `sleepers` (a group
// waiting inactive; "zliemobi" in the scenes). Every entry switches it on
// again; nothing here switches it off.
//
// Monsters are networked, so on a server the group's children are only the
// places where they wake: with `spawnTemplate` set, the first wake-up makes
// one copy of that template at each child's pose and spawns it for every
// client; later entries spawn nothing more. A client only switches the group
// on; it gets the monsters from the server.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/WeakRef.h"

namespace kestrow {

class WakeUpTrigger : public Component {
  public:
    GameObject* sleepers = nullptr;
    std::string spawnTemplate;  // empty: the group itself is all there is

    void OnTriggerEnter(Collider& other) override;
    // The monsters this trigger woke on the server.
    const std::vector<WeakRef<GameObject>>& woken() const { return woken_; }

  private:
    void SpawnMonsters();

    std::vector<WeakRef<GameObject>> woken_;
    bool spawned_ = false;
};

}  // namespace kestrow
