#pragma once
// Frees the cursor while a window that needs the pointer is open (the login
// screen, the inventory) and otherwise locks it to the screen's centre and
// hides it, for looking around. Client only, every frame.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/WeakRef.h"

namespace kestrow {

class CursorLocking : public Component {
  public:
    // Template field; read once at wake, so a window destroyed later is simply gone.
    std::vector<GameObject*> windowsThatUnlockCursor;

    void Awake() override;
    void Update() override;
    // Adds a window at run time (panels that come later).
    void AddWindow(GameObject& window);
    bool AnyUnlockWindowActive() const;

  private:
    std::vector<WeakRef<GameObject>> windows_;
};

}  // namespace kestrow
