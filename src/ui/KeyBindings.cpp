/*
 * Holds the table of actions and works out which keys each one answers to, from the stored choice
 * or the table's default. KeyOf and KeysOf are the single way to that answer: the conflict checks
 * and both Apply methods go through them. Rebind and ResetAll touch only the store, so a new key
 * reaches the game when the Apply methods run afterwards. Crouch, Use and Reload feed both a
 * virtual button and a component's field, so running just one of the two leaves those out of step.
 */
#include "ui/KeyBindings.h"

#include <algorithm>

#include "platform/engine/StoredSettings.h"
#include "platform/engine/World.h"
#include "platform/input/InputService.h"
#include "player/Player.h"
#include "player/PlayerConstruction.h"
#include "player/PlayerHotbar.h"
#include "player/PlayerInteraction.h"
#include "player/PlayerInventory.h"
#include "player/PlayerLook.h"
#include "player/PlayerMovement.h"
#include "player/PlayerStorageUsage.h"
#include "ui/UIChat.h"
#include "ui/UILogConsole.h"
#include "ui/UINavigationPaths.h"

namespace kestrow {

namespace {

constexpr int kHotbarKeys = 10;

// The defaults describe the common case: a rebindable action in the world with one key and no
// controller button.
KeyAction Act(std::string id, std::string label, KeyCode key, std::vector<KeyCode> also = {},
              std::vector<PadButton> pad = {}, BindingPlace place = BindingPlace::World,
              bool rebindable = true) {
    return {std::move(id), std::move(label), key, std::move(also), std::move(pad),
            place,         rebindable};
}

// The ids are also the tail of the stored setting's name and are looked up as literals further
// down. Renaming one orphans the player's stored key, and the Apply methods dereference some
// lookups without a check. The order of the rows is the order in which conflicts are reported.
std::vector<KeyAction> MakeActions() {
    using K = KeyCode;
    using P = PadButton;
    std::vector<KeyAction> a = {
        Act("MoveForward", "Move forward", K::W, {K::UpArrow}),
        Act("MoveBack", "Move back", K::S, {K::DownArrow}),
        Act("MoveLeft", "Move left", K::A, {K::LeftArrow}),
        Act("MoveRight", "Move right", K::D, {K::RightArrow}),
        Act("TurnLeft", "Turn left", K::Q),
        Act("TurnRight", "Turn right", K::E),
        Act("Run", "Run", K::LeftShift),
        Act("Jump", "Jump", K::Space, {}, {P::A}),
        Act("Crouch", "Crouch", K::C, {}, {P::B}),
        Act("Crawl", "Crawl", K::V),
        Act("Use", "Use, pick up, open", K::F, {}, {P::X}),
        Act("Reload", "Reload, rotate a piece", K::R, {}, {P::Y}),
        Act("Inventory", "Inventory", K::Tab, {}, {P::Back}),
        Act("FreeLook", "Look around", K::LeftAlt),
        Act("Chat", "Chat", K::Return),
        Act("LogConsole", "Log console", K::F2),
        Act("MonsterPaths", "Monster paths (host)", K::F3),
    };
    for (int i = 0; i < kHotbarKeys; ++i) {
        // Slot 1 sits on Alpha1 and slot 10 on Alpha0: for i = 9, (9 + 1) % 10 is 0. The sum
        // relies on the digit keys having consecutive values.
        const auto key = static_cast<K>(static_cast<int>(K::Alpha0) + (i + 1) % 10);
        a.push_back(
            Act("Hotbar" + std::to_string(i + 1), "Hotbar slot " + std::to_string(i + 1), key));
    }
    // Run has LeftShift too; the Panels place keeps the two from counting as a conflict.
    a.push_back(Act("SplitStack", "Split a stack (drag)", K::LeftShift, {K::RightShift}, {},
                    BindingPlace::Panels));
    // Being fixed, this stays on Escape even if the store holds a key for it, yet it still takes
    // part in the conflict checks.
    a.push_back(Act("Pause", "Pause", K::Escape, {}, {P::Start}, BindingPlace::World, false));
    return a;
}

// The virtual button each action presses, where it has one.
const char* ButtonOf(std::string_view id) {
    // Actions that return null here reach the game through an axis or a component's field, or are
    // read elsewhere.
    if (id == "Jump") return "Jump";
    if (id == "Crouch") return "Crouch";
    if (id == "Use") return "Use";
    if (id == "Reload") return "razvertka";
    if (id == "Inventory") return "inventory";
    return nullptr;
}

bool Shares(const std::vector<KeyCode>& a, const std::vector<KeyCode>& b) {
    return std::any_of(a.begin(), a.end(),
                       [&](KeyCode k) { return std::find(b.begin(), b.end(), k) != b.end(); });
}

// With several keys in common, the first in the order of `a` is returned, so an action's main key
// is named before its second keys.
KeyCode SharedKey(const std::vector<KeyCode>& a, const std::vector<KeyCode>& b) {
    for (KeyCode k : a)
        if (std::find(b.begin(), b.end(), k) != b.end()) return k;
    return KeyCode::None;
}

}  // namespace

// Built on the first call and never changed after, so the pointers Find returns into it stay
// valid.
const std::vector<KeyAction>& KeyBindings::Actions() {
    static const std::vector<KeyAction> kActions = MakeActions();
    return kActions;
}

const KeyAction* KeyBindings::Find(std::string_view id) {
    for (const KeyAction& a : Actions())
        if (a.id == id) return &a;
    return nullptr;
}

// An unknown id gives None. A fixed action returns before the store is read.
KeyCode KeyBindings::KeyOf(const StoredSettings& settings, std::string_view id) {
    const KeyAction* action = Find(id);
    if (!action) return KeyCode::None;
    if (!action->rebindable) return action->defaultKey;
    const KeyCode stored =
        KeyCodeFromName(settings.GetString(kPrefix + std::string(id), std::string()));
    return stored == KeyCode::None ? action->defaultKey : stored;
}

// The chosen key is always first. A second key equal to it is dropped: with MoveForward moved to
// UpArrow the list is just UpArrow, not the same key twice.
std::vector<KeyCode> KeyBindings::KeysOf(const StoredSettings& settings, const KeyAction& action) {
    std::vector<KeyCode> keys{KeyOf(settings, action.id)};
    for (KeyCode k : action.alsoKeys)
        if (k != keys.front()) keys.push_back(k);
    return keys;
}

// A key already in use is accepted; Conflicts and ConflictsOf are there to report it. None and
// values from Count up are refused because they name no key.
bool KeyBindings::Rebind(StoredSettings& settings, std::string_view id, KeyCode key) {
    const KeyAction* action = Find(id);
    if (!action || !action->rebindable || key == KeyCode::None || key >= KeyCode::Count)
        return false;
    settings.SetString(kPrefix + std::string(id), std::string(KeyCodeName(key)));
    return true;
}

// Removes the entries instead of writing the defaults into them, so KeyOf falls back to the table
// again.
void KeyBindings::ResetAll(StoredSettings& settings) {
    for (const KeyAction& a : Actions())
        if (settings.HasKey(kPrefix + a.id)) settings.DeleteKey(kPrefix + a.id);
}

std::vector<KeyConflict> KeyBindings::Conflicts(const StoredSettings& settings) {
    std::vector<KeyConflict> found;
    const std::vector<KeyAction>& all = Actions();
    for (size_t i = 0; i < all.size(); ++i) {
        const std::vector<KeyCode> mine = KeysOf(settings, all[i]);
        // Starting after i reports each pair once and never pairs an action with itself. Moving
        // Crouch to Space gives one entry: Jump, Crouch, Space.
        for (size_t j = i + 1; j < all.size(); ++j) {
            if (all[j].place != all[i].place) continue;
            const KeyCode shared = SharedKey(mine, KeysOf(settings, all[j]));
            if (shared != KeyCode::None) found.push_back({all[i].id, all[j].id, shared});
        }
    }
    return found;
}

// Unlike Conflicts, this returns labels for display rather than ids, and works from one action's
// side. An unknown id gives an empty list. Moving Use to Escape lists "Pause".
std::vector<std::string> KeyBindings::ConflictsOf(const StoredSettings& settings,
                                                  std::string_view id) {
    std::vector<std::string> labels;
    const KeyAction* action = Find(id);
    if (!action) return labels;
    const std::vector<KeyCode> mine = KeysOf(settings, *action);
    for (const KeyAction& other : Actions())
        if (other.id != action->id && other.place == action->place &&
            Shares(mine, KeysOf(settings, other)))
            labels.push_back(other.label);
    return labels;
}

void KeyBindings::ApplyToInput(InputService& input, const StoredSettings& settings) {
    // Rebinding replaces only the keyboard side; the controller buttons come from the table as
    // they are.
    for (const KeyAction& a : Actions())
        if (const char* button = ButtonOf(a.id))
            input.SetButtonKeys(button, KeysOf(settings, a), a.pad);
    // Dereferences Find without a check, so it may only be given ids that are in the table.
    auto keys = [&](const char* id) { return KeysOf(settings, *Find(id)); };
    // Both sides of an axis are set in one call, each with its second keys, so the arrows go on
    // working after W or S is moved.
    input.SetAxisKeys("Vertical", keys("MoveForward"), keys("MoveBack"));
    input.SetAxisKeys("Horizontal", keys("MoveRight"), keys("MoveLeft"));
    input.SetAxisKeys("Horizontal2", keys("TurnRight"), keys("TurnLeft"));
}

// The screens get their keys before the player is looked up, so they are set even while there is
// no local player. A component the player lacks is skipped.
void KeyBindings::ApplyToWorld(World& world, const StoredSettings& settings) {
    for (UIChat* chat : world.FindObjectsOfType<UIChat>(true))
        chat->activationKeys = {KeyOf(settings, "Chat")};
    for (UILogConsole* console : world.FindObjectsOfType<UILogConsole>(true))
        console->key = KeyOf(settings, "LogConsole");
    for (UINavigationPaths* paths : world.FindObjectsOfType<UINavigationPaths>(true))
        paths->key = KeyOf(settings, "MonsterPaths");
    Player* player = Player::localPlayer(world);
    if (!player) return;
    if (auto* movement = player->GetComponent<PlayerMovement>()) {
        movement->runKey = KeyOf(settings, "Run");
        movement->crouchKey = KeyOf(settings, "Crouch");
        movement->crawlKey = KeyOf(settings, "Crawl");
    }
    if (auto* look = player->GetComponent<PlayerLook>())
        look->freeLookKey = KeyOf(settings, "FreeLook");
    // The hints name these keys; the virtual buttons do the pressing.
    if (auto* interaction = player->GetComponent<PlayerInteraction>())
        interaction->key = KeyOf(settings, "Use");
    if (auto* construction = player->GetComponent<PlayerConstruction>())
        construction->rotationKey = KeyOf(settings, "Reload");
    if (auto* hotbar = player->GetComponent<PlayerHotbar>()) {
        // The smaller count keeps the loop inside the component's own list. Entries past the tenth
        // have no action in the table and keep their keys.
        const int count = std::min(kHotbarKeys, static_cast<int>(hotbar->keys.size()));
        for (int i = 0; i < count; ++i)
            hotbar->keys[static_cast<size_t>(i)] =
                KeyOf(settings, "Hotbar" + std::to_string(i + 1));
    }
    // KeysOf rather than KeyOf, so RightShift still splits after the main key is changed.
    const std::vector<KeyCode> split = KeysOf(settings, *Find("SplitStack"));
    if (auto* inventory = player->GetComponent<PlayerInventory>()) inventory->splitKeys = split;
    if (auto* storage = player->GetComponent<PlayerStorageUsage>()) storage->splitKeys = split;
}

}  // namespace kestrow
