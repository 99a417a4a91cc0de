#include "ui/ScriptedStartActions.h"

#include <cmath>

#include "items/ItemRegistry.h"
#include "items/ScriptableItem.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/input/InputService.h"
#include "platform/render/Camera.h"
#include "player/Player.h"
#include "player/PlayerHotbar.h"
#include "player/PlayerInventory.h"
#include "player/PlayerLook.h"
#include "player/PlayerMovement.h"

namespace kestrow {

KESTROW_COMPONENT(ScriptedStartActions) {}

namespace {

// Frames the camera is held on the point after the warp: the look takes the
// camera over and the interaction finds its target within a few frames.
constexpr int kSettleFrames = 10;

// The key a user presses for the virtual button `name`.
const KeyCode* FirstKey(const InputService& input, const std::string& name) {
    for (const VirtualButton& button : input.virtualButtons())
        if (button.name == name && !button.keys.empty()) return &button.keys.front();
    return nullptr;
}

}  // namespace

bool ScriptedStartActions::Pending(World& world) {
    auto* actions = world.FindObjectOfType<ScriptedStartActions>();
    return actions && actions->stage_ < Stage::Hold;
}

void ScriptedStartActions::Update() {
    Player* player = Player::localPlayer(world());
    if (!player) return;
    switch (stage_) {
        case Stage::Place:
            Place(*player);
            stage_ = Stage::Settle;
            return;
        case Stage::Settle:
            Aim(*player);
            if (++settleFrames_ >= kSettleFrames) StartHolds();
            return;
        case Stage::Hold:
            UpdateHolds();
            if (held_.empty()) stage_ = Stage::Done;
            return;
        case Stage::Done:
            world().Destroy(this);
            return;
    }
}

void ScriptedStartActions::Place(Player& player) {
    const bool asked = spawnAt || lookAt || !give.empty();
    if (asked && !player.isServer()) {
        // A pure client's player is the server's to place and equip.
        world().log().Warning(
            "scripted start: --spawn-at, --look-at and --give work for a host's own player "
            "only; ignored");
        spawnAt.reset();
        lookAt.reset();
        give.clear();
        return;
    }
    if ((spawnAt || lookAt) && player.movement) {
        const Vector3 at = spawnAt.value_or(player.transform().position());
        float yaw = player.transform().eulerAngles().y;
        if (lookAt && glm::length(Vector3(lookAt->x - at.x, 0, lookAt->z - at.z)) > 1e-3f)
            yaw = glm::degrees(std::atan2(lookAt->x - at.x, lookAt->z - at.z));
        player.movement->WarpFacing(at, math::Euler(0, yaw, 0));
        world().log().Info("scripted start: placed at " + std::to_string(at.x) + "," +
                           std::to_string(at.y) + "," + std::to_string(at.z));
    }
    for (const auto& [name, amount] : give)
        Give(player, name, amount);
}

// Into the first empty hotbar slot when one stack holds it and the hotbar takes
// the kind (usable items only), so that a given tool or weapon is at hand; else
// into the inventory, where materials belong.
void ScriptedStartActions::Give(Player& player, const std::string& name, int amount) {
    const ScriptableItem* kind = ItemRegistry::Current().FindByName(name);
    if (!kind) {
        world().log().Warning("scripted start: no item named " + name);
        return;
    }
    const Item item(*kind);
    if (player.hotbar && amount <= kind->maxStack && PlayerHotbar::IsAllowedOnHotbar(item)) {
        SyncListItemSlot& slots = player.hotbar->slots;
        for (int32_t i = 0; i < slots.size(); ++i) {
            if (slots[i].amount > 0) continue;
            slots.Set(i, ItemSlot{item, amount});
            world().log().Info("scripted start: gave " + name + " into hotbar slot " +
                               std::to_string(i));
            return;
        }
    }
    if (player.inventory && player.inventory->Add(item, amount)) {
        world().log().Info("scripted start: gave " + std::to_string(amount) + " " + name);
        return;
    }
    world().log().Warning("scripted start: no room for " + std::to_string(amount) + " " + name);
}

// The body turned with the warp; the camera's pitch comes here, from the eyes
// to the point.
void ScriptedStartActions::Aim(Player& player) {
    if (!lookAt || !player.look || !player.look->camera) return;
    Transform& camera = player.look->camera->transform();
    const Vector3 to = *lookAt - camera.position();
    const float flat = glm::length(Vector3(to.x, 0, to.z));
    if (flat < 1e-3f && std::abs(to.y) < 1e-3f) return;
    const float pitch = glm::degrees(std::atan2(-to.y, flat));  // positive looks down
    camera.SetRotation(math::Euler(pitch, player.transform().eulerAngles().y, 0));
}

void ScriptedStartActions::StartHolds() {
    stage_ = Stage::Hold;
    InputService* input = world().service<InputService>();
    if (!input) return;
    for (const Hold& hold : this->hold) {
        Held held{hold, world().time() + hold.seconds, world().time()};
        if (hold.button == "MouseLeft" || hold.button == "MouseRight") {
            held.mouse = static_cast<int>(hold.button == "MouseLeft" ? MouseButton::Left
                                                                     : MouseButton::Right);
        } else if (const KeyCode* key = FirstKey(*input, hold.button)) {
            held.key = static_cast<int>(*key);
        } else {
            world().log().Warning("scripted start: no button named " + hold.button);
            continue;
        }
        world().log().Info("scripted start: holding " + hold.button);
        held_.push_back(held);
    }
}

void ScriptedStartActions::SetDown(Held& held, bool down) {
    InputService* input = world().service<InputService>();
    if (!input || held.down == down) return;
    held.down = down;
    if (held.mouse >= 0) {
        const auto button = static_cast<MouseButton>(held.mouse);
        down ? input->PressMouseButton(button) : input->ReleaseMouseButton(button);
    } else {
        const auto key = static_cast<KeyCode>(held.key);
        down ? input->PressKey(key) : input->ReleaseKey(key);
    }
}

// A repeated press is let go for one frame between presses, so that each one
// is a new press to the game.
void ScriptedStartActions::UpdateHolds() {
    const double now = world().time();
    for (auto it = held_.begin(); it != held_.end();) {
        Held& held = *it;
        if (now >= held.until) {
            SetDown(held, false);
            world().log().Info("scripted start: released " + held.hold.button);
            it = held_.erase(it);
            continue;
        }
        if (held.hold.every <= 0) {
            SetDown(held, true);
        } else if (held.down) {
            SetDown(held, false);
        } else if (now >= held.nextPress) {
            SetDown(held, true);
            held.nextPress = now + held.hold.every;  // never closer than asked
        }
        ++it;
    }
}

}  // namespace kestrow
