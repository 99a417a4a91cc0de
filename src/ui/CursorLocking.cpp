/*
 * Awake and AddWindow fill one list of weak references, which Update polls to set the cursor lock
 * afresh each frame.
 */
#include "ui/CursorLocking.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/input/InputService.h"

namespace kestrow {

KESTROW_COMPONENT(CursorLocking) {
    type.Ref("windowsThatUnlockCursor", &CursorLocking::windowsThatUnlockCursor);
}

void CursorLocking::Awake() {
    for (GameObject* window : windowsThatUnlockCursor)
        if (window) AddWindow(*window);
    // The weak references have taken over, so no raw pointer is kept that could outlive its
    // window.
    windowsThatUnlockCursor.clear();
}

void CursorLocking::AddWindow(GameObject& window) {
    windows_.emplace_back(&window);
}

bool CursorLocking::AnyUnlockWindowActive() const {
    // A destroyed window yields null and is passed over.
    for (const auto& window : windows_)
        if (GameObject* w = window.get(); w && w->activeInHierarchy()) return true;
    return false;
}

void CursorLocking::Update() {
    if (auto* input = world().service<InputService>())
        input->SetCursorLocked(!AnyUnlockWindowActive());
}

}  // namespace kestrow
