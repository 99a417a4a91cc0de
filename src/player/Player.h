#pragma once
// The entity of one logged-in character, and the hub through which every
// player component reaches its siblings. Beyond the references it
//   - enters the world's online players when it starts on the server and
//     becomes the world's local player when it starts as this client's own;
//   - owns the item cooldowns: a replicated map the server writes and a
//     prediction map the owning pure client writes, so a use shows its
//     cooldown at once and the server's answer never makes it flicker;
//   - says how long a dropped player must stay because of recent combat;
//   - drives its animation controllers once per frame on every client.
//
// The references to player components that do not exist yet are held as
// pointers; each such component registers its template field here when it
// lands (see Player.cpp).
#include <cstdint>
#include <map>
#include <string>

#include "items/ItemUser.h"
#include "items/SyncDictionaryIntDouble.h"
#include "platform/engine/MathUtil.h"
#include "player/PlayerAnimationFrame.h"
#include "vitals/Entity.h"

namespace kestrow {

class Animator;
class AudioSource;
class CharacterController;
class Endurance;
class Hydration;
class Nutrition;
class Temperature;
class PlayerChat;
class PlayerConstruction;
class PlayerCrafting;
class PlayerEquipment;
class PlayerFurnaceUsage;
class PlayerHeartbeat;
class PlayerHotbar;
class PlayerInteraction;
class PlayerInventory;
class PlayerLook;
class PlayerMovement;
class PlayerReloading;
class PlayerRespawning;
class PlayerStorageUsage;
struct PlayerRegistry;

class Player : public Entity, public ItemUser {
  public:
    Animator* animator = nullptr;
    AudioSource* audioSource = nullptr;
    Endurance* endurance = nullptr;
    Hydration* hydration = nullptr;
    Nutrition* nutrition = nullptr;
    Temperature* temperature = nullptr;
    CharacterController* controller = nullptr;
    PlayerChat* chat = nullptr;
    PlayerConstruction* construction = nullptr;
    PlayerCrafting* crafting = nullptr;
    PlayerEquipment* equipment = nullptr;
    PlayerFurnaceUsage* furnaceUsage = nullptr;
    PlayerHeartbeat* heartbeat = nullptr;
    PlayerHotbar* hotbar = nullptr;
    PlayerInteraction* interaction = nullptr;
    PlayerInventory* inventory = nullptr;
    PlayerLook* look = nullptr;
    PlayerMovement* movement = nullptr;
    PlayerReloading* reloading = nullptr;
    PlayerRespawning* respawning = nullptr;
    PlayerStorageUsage* storageUsage = nullptr;
    std::string classIcon;  // image shown in the character lobby
    // Server side only, never replicated: set on creation and on load.
    std::string account;
    std::string className;
    float animationDirectionDampening = 0.05f;  // seconds
    float animationTurnDampening = 0.1f;
    Vector3 lastForward{0, 0, 1};  // the object's forward in the previous frame

    // Cooldown category hash -> network time at which it ends. Written by the
    // server; the player's one replicated collection.
    SyncDictionaryIntDouble itemCooldowns{this};
    // The same, written only by the owning client when it is not also the server.
    std::map<int32_t, double> itemCooldownsPrediction;

    // The world's players (see PlayerRegistry).
    static std::map<std::string, Player*>& onlinePlayers(World& world);
    static Player* localPlayer(World& world);

    // Network time until which a dropped player stays: the last combat plus
    // the combat logout delay.
    double allowedLogoutTime() const;
    // Seconds from now until allowedLogoutTime, exactly 0 once it has passed.
    double remainingLogoutTime() const;
    // The local player on a pure client (not the host).
    bool isNonHostLocalPlayer() const;

    // Seconds left of the category's cooldown, 0 when it never ran or has
    // ended. On a pure client's own player a prediction wins over the
    // replicated entry of the same category.
    float GetItemCooldown(const std::string& cooldownCategory) const override;
    // Starts the category's cooldown for `cooldown` seconds: replicated on the
    // server, predicted on a pure client's own player.
    void SetItemCooldown(const std::string& cooldownCategory, float cooldown) override;
    // Server: a consumable's change of health, hydration or nutrition.
    void AddToVital(ItemUserVital vital, int32_t amount) override;

    // The movement's jump leg for the local player, 1 for everyone else.
    float GetAnimationJumpLeg() const;
    // Degrees the yaw turned from `from` to `to`, in -180 (inclusive) up to
    // 180 (exclusive), positive to the right seen from above.
    static float AnimationDeltaUnclamped(const Vector3& from, const Vector3& to);
    // This frame's animation inputs; advances lastForward.
    PlayerAnimationFrame NextAnimationFrame();

    void Start() override;
    void OnStartServer() override;
    void OnStartLocalPlayer() override;
    void LateUpdate() override;
    void OnDestroy() override;

  private:
    PlayerRegistry& registry() const;
    void GatherMovement(PlayerAnimationFrame& frame) const;
    void GatherHotbar(PlayerAnimationFrame& frame) const;
};

}  // namespace kestrow
