#pragma once
// The game's table of actions a player can rebind, with their default keys,
// and what a binding moves: a virtual button ("Jump"), one side of an axis
// ("Vertical"), or a key field of the local player's components (the run key,
// the hotbar's number keys). The player's choice of key for an action is kept
// in the stored settings as "Key.<action>" with the key's name ("Key.Jump":
// "G"); an action without one uses its default.
//
// Actions that only matter while a panel is open (splitting a stack) may share
// a key with actions in the world; two actions of the same place on one key
// are a conflict, shown on the settings screen and left to the player to
// resolve (both keep working, each does its own thing).
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Gamepad.h"
#include "platform/input/KeyCode.h"

namespace kestrow {

class InputService;
class StoredSettings;
class World;

enum class BindingPlace { World, Panels };

struct KeyAction {
    std::string id;  // "Jump", "Hotbar3"
    std::string label;
    KeyCode defaultKey = KeyCode::None;
    std::vector<KeyCode> alsoKeys;  // fixed second keys (the arrows)
    std::vector<PadButton> pad;     // the controller's buttons for it
    BindingPlace place = BindingPlace::World;
    bool rebindable = true;
};

struct KeyConflict {
    std::string first, second;  // action ids, in table order
    KeyCode key = KeyCode::None;
};

class KeyBindings {
  public:
    static constexpr const char* kPrefix = "Key.";

    static const std::vector<KeyAction>& Actions();
    static const KeyAction* Find(std::string_view id);
    // The player's key, else the default; the default also when the stored
    // name is not a key (a damaged or hand-edited file).
    static KeyCode KeyOf(const StoredSettings& settings, std::string_view id);
    // Every key the action answers to: its key and its fixed second keys.
    static std::vector<KeyCode> KeysOf(const StoredSettings& settings, const KeyAction& action);
    // False (and nothing stored) for an unknown or fixed action or no key.
    static bool Rebind(StoredSettings& settings, std::string_view id, KeyCode key);
    static void ResetAll(StoredSettings& settings);
    static std::vector<KeyConflict> Conflicts(const StoredSettings& settings);
    // The labels of the actions that share `id`'s key in its place.
    static std::vector<std::string> ConflictsOf(const StoredSettings& settings,
                                                std::string_view id);

    // The virtual buttons and key axes of the input service.
    static void ApplyToInput(InputService& input, const StoredSettings& settings);
    // The key fields of the local player's components and of the screens.
    static void ApplyToWorld(World& world, const StoredSettings& settings);
};

}  // namespace kestrow
