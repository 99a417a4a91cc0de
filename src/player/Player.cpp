/*
 * The player entity as the meeting point of its components. It records who is online and who is
 * local in registries that belong to a World, so worlds in one process keep separate players, and
 * it answers questions about cooldowns and logout from end times on the network clock. For
 * display, each late update gathers one frame of values from health, movement, controller and
 * hotbar and applies it to every animator under the object. Start has to store the first heading
 * before that, because turning is measured from one frame to the next.
 */
#include "player/Player.h"

#include <algorithm>
#include <vector>

#include "core/Extensions.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkTime.h"
#include "platform/physics/CharacterController.h"
#include "player/CombatLogoutDelay.h"
#include "player/PlayerChat.h"
#include "player/PlayerConstruction.h"
#include "player/PlayerCrafting.h"
#include "player/PlayerEquipment.h"
#include "player/PlayerFurnaceUsage.h"
#include "player/PlayerHeartbeat.h"
#include "player/PlayerHotbar.h"
#include "player/PlayerInteraction.h"
#include "player/PlayerInventory.h"
#include "player/PlayerLook.h"
#include "player/PlayerMovement.h"
#include "player/PlayerRegistry.h"
#include "player/PlayerReloading.h"
#include "player/PlayerRespawning.h"
#include "player/PlayerStorageUsage.h"
#include "player/kinds/WeaponItem.h"
#include "vitals/Combat.h"
#include "vitals/Endurance.h"
#include "vitals/Health.h"
#include "vitals/Hydration.h"
#include "vitals/Nutrition.h"
#include "vitals/OnlinePlayerEntities.h"
#include "vitals/Temperature.h"

namespace kestrow {

// The referenced components may be absent: the code below tests movement, hotbar and controller
// before using them, and new code should do the same. The strings are what templates refer to, so
// they must outlive a renamed member.
KESTROW_COMPONENT(Player) {
    type.Base<Entity>();
    type.Ref("animator", &Player::animator);
    type.Ref("audioSource", &Player::audioSource);
    type.Ref("endurance", &Player::endurance);
    type.Ref("hydration", &Player::hydration);
    type.Ref("nutrition", &Player::nutrition);
    type.Ref("temperature", &Player::temperature);
    type.Ref("controller", &Player::controller);
    type.Ref("equipment", &Player::equipment);
    type.Ref("hotbar", &Player::hotbar);
    type.Ref("inventory", &Player::inventory);
    type.Ref("movement", &Player::movement);
    type.Ref("look", &Player::look);
    type.Ref("respawning", &Player::respawning);
    type.Ref("reloading", &Player::reloading);
    type.Ref("construction", &Player::construction);
    type.Ref("heartbeat", &Player::heartbeat);
    type.Ref("interaction", &Player::interaction);
    type.Ref("chat", &Player::chat);
    type.Ref("crafting", &Player::crafting);
    type.Ref("furnaceUsage", &Player::furnaceUsage);
    type.Ref("storageUsage", &Player::storageUsage);
    type.Field("classIcon", &Player::classIcon);
    type.Field("animationDirectionDampening", &Player::animationDirectionDampening);
    type.Field("animationTurnDampening", &Player::animationTurnDampening);
}

// Returns the live map of the given world, not a copy, so a caller's changes are seen by everyone.
std::map<std::string, Player*>& Player::onlinePlayers(World& world) {
    return world.registry<PlayerRegistry>().onlinePlayers;
}

Player* Player::localPlayer(World& world) {
    return world.registry<PlayerRegistry>().localPlayer.get();
}

PlayerRegistry& Player::registry() const {
    return world().registry<PlayerRegistry>();
}

// A moment on the network clock, not a duration: with a delay of 5 seconds and the last combat at
// 100 it is 105. Without a combat component the last combat counts as time 0.
double Player::allowedLogoutTime() const {
    const double lastCombat = combat ? combat->lastCombatTime.get() : 0.0;
    return lastCombat + world().registry<CombatLogoutDelay>().seconds;
}

// Never negative: with logout allowed at 105, the result is 3 at time 102 and 0 from 105 on.
double Player::remainingLogoutTime() const {
    const double now = NetworkTime::Now(world());
    const double allowed = allowedLogoutTime();
    return now < allowed ? allowed - now : 0.0;
}

// False on a host, whose local player also runs on the server.
bool Player::isNonHostLocalPlayer() const {
    return isClientOnly() && isLocalPlayer();
}

float Player::GetItemCooldown(const std::string& cooldownCategory) const {
    // The maps are keyed by a hash that is the same on every machine, so the server's entries can
    // be looked up on clients.
    const int32_t key = Extensions::GetStableHashCode(cooldownCategory);
    double end = 0;
    auto predicted = itemCooldownsPrediction.find(key);
    // The owner on a pure client prefers its own prediction to the synced value whenever one
    // exists, even one that has run out. All others, the host included, read the synced map, and a
    // category missing there is ready.
    if (!isServer() && isLocalPlayer() && predicted != itemCooldownsPrediction.end())
        end = predicted->second;
    else if (!itemCooldowns.TryGetValue(key, end))
        return 0;
    // End times are stored rather than remaining seconds, so nothing has to count them down: an
    // end of 12.5 read at 10 gives 2.5.
    const double now = NetworkTime::Now(world());
    return end <= now ? 0.0f : static_cast<float>(end - now);
}

// On a pure client a non-local player's map is the server's copy, so that
// write is refused with the layer's warning, as every client write is.
void Player::SetItemCooldown(const std::string& cooldownCategory, float cooldown) {
    const int32_t key = Extensions::GetStableHashCode(cooldownCategory);
    const double end = NetworkTime::Now(world()) + cooldown;
    // A host counts as the server and writes the synced map; only the owner on a pure client takes
    // the prediction branch.
    if (isServer() || !isLocalPlayer())
        itemCooldowns.Set(key, end);
    else
        itemCooldownsPrediction[key] = end;
}

// Only the owner's simulation picks the leg; every copy elsewhere jumps off the same one.
float Player::GetAnimationJumpLeg() const {
    return isLocalPlayer() && movement ? movement->jumpLeg : 1.0f;
}

// The signed turn in degrees, from -180 up to but not including 180, taking the shorter way round.
// From heading 350 to 10 the difference of -340 wraps to 20; from 10 to 350 it is 340, which
// becomes -20. An exact half turn gives -180.
float Player::AnimationDeltaUnclamped(const Vector3& from, const Vector3& to) {
    // Players only ever turn about the vertical axis, so the from-to
    // rotation's yaw is the difference of the two headings.
    const float yaw = math::Repeat360(math::Yaw(to) - math::Yaw(from));
    return yaw >= 180.0f ? yaw - 360.0f : yaw;
}

// A pure change of axes: the direction parameters are metres per second too.
void Player::GatherMovement(PlayerAnimationFrame& frame) const {
    if (!movement) return;
    frame.state = movement->state;
    // The inverse rotation moves the world velocity into the player's own axes, so running
    // straight ahead at 5 reads the same whichever way the player faces.
    frame.localVelocity = glm::inverse(transform().rotation()) * movement->velocity;
    frame.lastFallY = movement->lastFall.y;
}

void Player::GatherHotbar(PlayerAnimationFrame& frame) const {
    if (!hotbar) return;
    const int32_t selection = hotbar->selection;
    // The selection is used as an index next, so one outside the slots leaves the frame's defaults
    // in place.
    if (selection < 0 || selection >= hotbar->slots.size()) return;
    const ItemSlot& slot = hotbar->slots[selection];
    frame.selectedAmount = slot.amount;
    // The amount is stored before this return, so the animation still learns of an empty slot,
    // while item data is looked up only for a filled one.
    if (slot.amount <= 0) return;
    if (const auto* weapon = dynamic_cast<const WeaponItem*>(&slot.item.data()))
        frame.weaponParameter = weapon->upperBodyAnimationParameter;
}

// Moves lastForward on as it measures the turn, so call it once per drawn frame: a second call in
// the same frame would report no turn.
PlayerAnimationFrame Player::NextAnimationFrame() {
    PlayerAnimationFrame frame;
    frame.dead = health && health->current() == 0;
    frame.directionDampening = animationDirectionDampening;
    frame.turnDampening = animationTurnDampening;
    GatherMovement(frame);
    const Vector3 forward = transform().forward();
    frame.turn = AnimationDeltaUnclamped(lastForward, forward);
    lastForward = forward;
    frame.grounded = controller && controller->isGrounded();
    frame.jumpLeg = GetAnimationJumpLeg();
    GatherHotbar(frame);
    return frame;
}

// Gives the first frame a heading to compare with; otherwise a player spawned facing elsewhere
// would seem to turn on the spot.
void Player::Start() {
    lastForward = transform().forward();
}

void Player::OnStartServer() {
    // Assignment replaces an entry already held under this name, which is the case OnDestroy
    // allows for.
    registry().onlinePlayers[name()] = this;
    // The shrinking sphere sits below the player layer and reaches the players this way.
    world().registry<OnlinePlayerEntities>().list = [&world = world()] {
        // The list is built afresh on each call, so it is a snapshot. The lambda captures the
        // world and not this player, so it still works after this player is destroyed.
        std::vector<Entity*> players;
        for (auto& [characterName, player] : onlinePlayers(world))
            players.push_back(player);
        return players;
    };
}

void Player::OnStartLocalPlayer() {
    registry().localPlayer.Reset(this);
}

// A dedicated server shows nobody, so it skips the animation; the host does not.
// Nor does a world nobody watches (a bot's): only the figure reads the animator.
void Player::LateUpdate() {
    // Skipped frames leave lastForward alone, so the first frame after a pause holds the whole
    // turn made since the last one drawn.
    if (!isClient() || !world().watched()) return;
    const PlayerAnimationFrame frame = NextAnimationFrame();
    for (Animator* controllerOfBody : gameObject().GetComponentsInChildren<Animator>())
        ApplyPlayerAnimation(*controllerOfBody, frame, world().deltaTime());
}

// A player that reconnected under the same name may already have taken the
// entry; the old object must not remove the new one.
void Player::OnDestroy() {
    auto& players = registry().onlinePlayers;
    // Looked up by name, so the name must still be the one OnStartServer used, or the entry would
    // outlive the object.
    auto it = players.find(name());
    if (it != players.end() && it->second == this) players.erase(it);
}

// A negative amount drains the vital, and any vital other than health or hydration goes to
// nutrition. The casts give the three pointers the common type that the conditional needs.
void Player::AddToVital(ItemUserVital vital, int32_t amount) {
    Energy* energy = vital == ItemUserVital::Health      ? static_cast<Energy*>(health)
                     : vital == ItemUserVital::Hydration ? static_cast<Energy*>(hydration)
                                                         : static_cast<Energy*>(nutrition);
    if (!energy || amount == 0) return;
    // Added in 64 bits because two large 32-bit values can overflow: 2000000000 plus 2000000000 is
    // held at INT32_MAX, and 10 plus -25 ends at 0.
    const int64_t sum = static_cast<int64_t>(energy->current()) + amount;
    energy->SetCurrent(static_cast<int32_t>(std::clamp<int64_t>(sum, 0, INT32_MAX)));
}

}  // namespace kestrow
