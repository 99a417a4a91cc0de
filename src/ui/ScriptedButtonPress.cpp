/*
 * A small state machine that does one thing per frame: release the held key, press the next
 * button, or finish.
 */
#include "ui/ScriptedButtonPress.h"

#include "platform/engine/World.h"
#include "platform/input/InputService.h"
#include "player/Player.h"

namespace kestrow {

void ScriptedButtonPress::Update() {
    InputService* input = world().service<InputService>();
    if (!input || !Player::localPlayer(world())) return;
    // Release goes first and uses up the frame, so two buttons take five: press, release, press,
    // release, destroy.
    if (releaseKey_ >= 0) {
        input->ReleaseKey(static_cast<KeyCode>(releaseKey_));
        releaseKey_ = -1;
        return;
    }
    if (next_ >= buttons.size()) return world().Destroy(this);
    // Advancing before the search means an unknown name is warned about once and skipped.
    const std::string& name = buttons[next_++];
    for (const VirtualButton& button : input->virtualButtons()) {
        if (button.name != name || button.keys.empty()) continue;
        input->PressKey(button.keys.front());
        releaseKey_ = static_cast<int>(button.keys.front());
        world().log().Info("scripted start: pressed " + name);
        return;
    }
    world().log().Warning("scripted start: no button named " + name);
}

}  // namespace kestrow
