#pragma once
// The held item seen in the hand: it sits in its first-person pose in front
// of the local player's view and plays its use motion and its reload motion,
// all taken from the held-motion table (HeldMotionTable) by item kind.
//
// Both motions follow the server's word, not the press: a use starts when the
// server's confirmation of it (the hotbar's RpcUsedItem) reaches this copy,
// and a reload is drawn from the replicated reload end, so a refused use or
// reload never moves the hand. (The shot's sound and flash are still shown at
// the press on the pressing client; the motion starts a round trip later.)
//
// In first person the weapon mount is placed relative to the camera, so the
// held model stays in view however far the player looks up or down; otherwise
// it sits in the figure's right hand (BodyModel), which then shows nothing of
// its own, and moves from there; without a figure, about its rest place. An item without a held
// model of its own (food, a bandage, bare hands) shows its ItemModel stand-in in the first-person
// view, and a fist holds whatever is held there. The stand-in and the fist hang off the player's
// root, not the mount: the mount's children are the held models, which the equipment replaces and
// the weapons search.
//
// Sides: every client, for every player it sees; nothing on a server-only
// world (nobody looks there, and the mount's rest place is what it shoots from).
#include <map>
#include <string>

#include <glm/vec4.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/WeakRef.h"
#include "player/HeldMotionTable.h"

namespace kestrow {

class BodyModel;
class GameObject;
class ItemModel;
class PlayerEquipment;
class PlayerHotbar;
class PlayerLook;
class PlayerReloading;
class UsableItem;

class HeldItemMotion : public Component {
  public:
    enum class Phase { Rest, Use, Reload };

    PlayerHotbar* hotbar = nullptr;
    PlayerEquipment* equipment = nullptr;  // whose weapon mount moves
    PlayerLook* look = nullptr;            // first person or not
    PlayerReloading* reloading = nullptr;  // the reload period
    BodyModel* body = nullptr;             // whose right hand holds the model in third person
    glm::vec4 skinColor{0.86f, 0.67f, 0.53f, 1};

    Phase phase() const { return phase_; }
    // The motion playing (null at rest) and how far into it, 0..1.
    const HeldMotion* motion() const { return motion_; }
    float share() const { return share_; }
    // The whole model's key at this moment (rest when nothing plays).
    const HeldMotion::Key& pose() const { return key_; }
    // The item the motion belongs to (the held one, or one used directly
    // from another slot); null at rest.
    const UsableItem* movingItem() const { return movingItem_; }
    // The first-person stand-in's model shown now; blank for none.
    std::string standInShown() const;

    // Starts `item`'s use motion from its beginning.
    void PlayUse(const UsableItem& item);

  protected:
    void Awake() override;
    void LateUpdate() override;

  private:
    struct PartRest {
        Transform* node = nullptr;
        Vector3 position{0, 0, 0};
        Quaternion rotation{1, 0, 0, 0};
        bool moved = false;
    };

    const HeldMotionTable& table() const;
    // The table's entry for an item; the last one asked for is kept, since
    // every player asks for its held item several times a frame.
    const HeldMotionTable::Held& HeldFor(const UsableItem& item);
    const UsableItem* HeldItem() const;
    bool InFirstPerson() const;
    void FollowConfirmations();
    void Advance(const UsableItem* held);
    void PlaceMount(Transform& mount, const HeldMotionTable::Pose& pose);
    void MoveParts(Transform& mount);
    void ShowStandIn(const Transform& mount, const std::string& model);
    void ShowFist(const Transform& mount, bool shown);
    GameObject* MakeFist();

    const UsableItem* heldForItem_ = nullptr;
    HeldMotionTable::Held heldFor_;
    uint32_t confirmationsSeen_ = 0;
    bool confirmationsKnown_ = false;
    Phase phase_ = Phase::Rest;
    const HeldMotion* motion_ = nullptr;
    const UsableItem* movingItem_ = nullptr;
    float useTime_ = 0;
    bool justStarted_ = false;  // a use shows its first key in the frame it starts
    float share_ = 0;
    HeldMotion::Key key_;
    Vector3 restPosition_{0, 0, 0};
    Quaternion restRotation_{1, 0, 0, 0};
    Vector3 restScale_{1, 1, 1};
    float viewScale_ = 1;          // the pose's, while in first person
    WeakRef<GameObject> partsOf_;  // the held model whose parts are remembered
    std::map<std::string, PartRest, std::less<>> parts_;
    WeakRef<GameObject> standIn_;
    ItemModel* standInModel_ = nullptr;
    std::string solidStandIn_;  // the stand-in model whose glass was made solid
    WeakRef<GameObject> fist_;
    WeakRef<GameObject> hiddenModel_;  // the held model, hidden while another item's motion plays
};

}  // namespace kestrow
