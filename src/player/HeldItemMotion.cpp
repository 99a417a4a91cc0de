#include "player/HeldItemMotion.h"

#include <algorithm>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/physics/LayerMask.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshShape.h"
#include "player/BodyModel.h"
#include "player/ItemModel.h"
#include "player/PlayerEquipment.h"
#include "player/PlayerHotbar.h"
#include "player/PlayerLook.h"
#include "player/PlayerReloading.h"
#include "player/kinds/RangedWeaponItem.h"
#include "player/kinds/UsableItem.h"

namespace kestrow {

KESTROW_COMPONENT(HeldItemMotion) {
    type.Ref("hotbar", &HeldItemMotion::hotbar);
    type.Ref("equipment", &HeldItemMotion::equipment);
    type.Ref("look", &HeldItemMotion::look);
    type.Ref("reloading", &HeldItemMotion::reloading);
    type.Ref("body", &HeldItemMotion::body);
    type.Field("skinColor", &HeldItemMotion::skinColor);
}

namespace {

const char* const kFistModel = "fist";

Transform* FindNamed(Transform& root, std::string_view name) {
    for (Transform* child : root.children()) {
        if (child->gameObject().name() == name) return child;
        if (Transform* found = FindNamed(*child, name)) return found;
    }
    return nullptr;
}

GameObject* HeldModelOf(const Transform& mount) {
    Transform* child = mount.GetChild(0);
    return child ? &child->gameObject() : nullptr;
}

}  // namespace

const HeldMotionTable& HeldItemMotion::table() const {
    return HeldMotionTable::Shipped(world().log());
}

// Keeps the table's answer for one item, keyed by its address, so that repeated calls for it do
// not search again. The reference points at that single entry: a call for another item overwrites
// it.
const HeldMotionTable::Held& HeldItemMotion::HeldFor(const UsableItem& item) {
    if (heldForItem_ != &item) {
        heldFor_ = table().For(item);
        heldForItem_ = &item;
    }
    return heldFor_;
}

void HeldItemMotion::Awake() {
    Transform* mount = equipment ? equipment->weaponMount : nullptr;
    if (!mount) return;
    restPosition_ = mount->localPosition();
    restRotation_ = mount->localRotation();
    restScale_ = mount->localScale();
}

std::string HeldItemMotion::standInShown() const {
    GameObject* standIn = standIn_.get();
    return standIn && standIn->activeSelf() && standInModel_ ? standInModel_->shown() : "";
}

// Restarts from time zero even when a use is already playing, but gives way to a running reload
// and does nothing for an item without a use motion.
void HeldItemMotion::PlayUse(const UsableItem& item) {
    const HeldMotion* use = HeldFor(item).use;
    if (!use || phase_ == Phase::Reload) return;
    phase_ = Phase::Use;
    motion_ = use;
    movingItem_ = &item;
    useTime_ = 0;
    justStarted_ = true;
}

const UsableItem* HeldItemMotion::HeldItem() const {
    return hotbar ? hotbar->GetCurrentUsableItemOrHands() : nullptr;
}

// A true answer also promises a look with a camera, which PlaceMount and ShowFist then use without
// testing.
bool HeldItemMotion::InFirstPerson() const {
    return look && look->camera && look->isLocalPlayer() && look->InFirstPerson();
}

// A copy that joins late starts from the count it finds, so an old use does
// not play again.
void HeldItemMotion::FollowConfirmations() {
    const uint32_t count = hotbar->confirmedUses();
    // Compared for difference, not size, so a count that wraps past 32 bits still reads as new.
    // Several uses confirmed between two frames play once, as the last one.
    const bool fresh = confirmationsKnown_ && count != confirmationsSeen_;
    confirmationsSeen_ = count;
    confirmationsKnown_ = true;
    if (fresh && hotbar->lastConfirmedUse()) PlayUse(*hotbar->lastConfirmedUse());
}

// The reload period is the server's: its replicated end time says how far in
// the hands are, whenever this copy started looking.
void HeldItemMotion::Advance(const UsableItem* held) {
    const auto* ranged = dynamic_cast<const RangedWeaponItem*>(held);
    const float remaining = reloading ? reloading->ReloadTimeRemaining() : 0;
    const HeldMotion* reload = ranged ? HeldFor(*ranged).reload : nullptr;
    // A reload outranks a use and cuts it short. With a reloadTime of 2 seconds and 0.5 remaining
    // the share is 0.75; the clamp holds it at 0 should more time remain than the item's whole
    // reload.
    if (remaining > 0 && reload && ranged->reloadTime > 0) {
        phase_ = Phase::Reload;
        motion_ = reload;
        movingItem_ = held;
        share_ = std::clamp(1 - remaining / ranged->reloadTime, 0.0f, 1.0f);
    } else if (phase_ == Phase::Use) {
        // The first frame of a use shows it at time 0, so a long frame cannot skip its beginning.
        if (!justStarted_) useTime_ += world().deltaTime();
        share_ = motion_->seconds > 0 ? useTime_ / motion_->seconds : 1;
        if (share_ >= 1) phase_ = Phase::Rest;
    } else {
        phase_ = Phase::Rest;
    }
    justStarted_ = false;
    // After this step motion_ is null exactly when the phase is Rest, which lets the later steps
    // test the pointer alone.
    if (phase_ == Phase::Rest) {
        motion_ = nullptr;
        movingItem_ = nullptr;
        share_ = 0;
    }
    const HeldMotion::Track* whole = motion_ ? motion_->Whole() : nullptr;
    key_ = whole ? HeldMotion::Sample(*whole, share_) : HeldMotion::Key{};
}

void HeldItemMotion::PlaceMount(Transform& mount, const HeldMotionTable::Pose& pose) {
    const Quaternion turn = math::Euler(key_.rotation);
    viewScale_ = 1;
    if (!InFirstPerson()) {
        mount.SetLocalScale(restScale_);
        Transform* hand = body ? body->hand() : nullptr;
        // The key's shift is turned by the player and not by the hand, so forward in a motion
        // stays the player's forward however the arm swings. Without a hand or a model, the
        // mount's own rest pose carries the motion.
        if (hand && HeldModelOf(mount)) {
            mount.SetPositionAndRotation(hand->position() + transform().rotation() * key_.position,
                                         hand->rotation() * turn);
            return;
        }
        mount.SetLocalPosition(restPosition_ + restRotation_ * key_.position);
        mount.SetLocalRotation(restRotation_ * turn);
        return;
    }
    const Transform& view = look->camera->transform();
    const Quaternion viewRotation = view.rotation();
    // The body squashes as it crouches; the view's model does not.
    const Vector3 parentScale = mount.parent() ? mount.parent()->lossyScale() : Vector3(1);
    viewScale_ = pose.scale;
    // Dividing by the parent's scale cancels it: under a parent squashed to 0.5 in height, a pose
    // scale of 1 becomes a local 2, which comes out as 1 again.
    mount.SetLocalScale(Vector3(pose.scale) / parentScale);
    mount.SetPositionAndRotation(view.position() + viewRotation * (pose.position + key_.position),
                                 viewRotation * math::Euler(pose.rotation) * turn);
}

// Parts go back to rest every frame and the playing motion moves its own, so
// a motion cut short (a new use, a reload) leaves nothing astray.
void HeldItemMotion::MoveParts(Transform& mount) {
    GameObject* model = HeldModelOf(mount);
    if (partsOf_.get() != model) {
        parts_.clear();
        partsOf_.Reset(model);
    }
    for (auto& [name, part] : parts_) {
        if (!part.moved) continue;
        part.node->SetLocalPosition(part.position);
        part.node->SetLocalRotation(part.rotation);
        part.moved = false;
    }
    // The motion of an item used from another slot must not move parts of the same name in the
    // model on the mount.
    if (!model || !motion_ || movingItem_ != HeldItem()) return;
    for (const HeldMotion::Track& track : motion_->tracks) {
        if (track.part.empty()) continue;
        auto it = parts_.find(track.part);
        if (it == parts_.end()) {
            // A part the model lacks is stored too, with a null node, so the tree is searched once
            // for its name and not every frame.
            PartRest rest;
            rest.node = FindNamed(model->transform(), track.part);
            if (rest.node) {
                rest.position = rest.node->localPosition();
                rest.rotation = rest.node->localRotation();
            }
            it = parts_.emplace(track.part, rest).first;
        }
        PartRest& part = it->second;
        if (!part.node) continue;
        const HeldMotion::Key key = HeldMotion::Sample(track, share_);
        part.node->SetLocalPosition(part.position + key.position);
        part.node->SetLocalRotation(part.rotation * math::Euler(key.rotation));
        part.moved = true;
    }
}

void HeldItemMotion::LateUpdate() {
    if (!hotbar || hotbar->isServerOnly()) return;
    Transform* mount = equipment ? equipment->weaponMount : nullptr;
    if (!mount) return;
    FollowConfirmations();
    const UsableItem* held = HeldItem();
    Advance(held);
    const UsableItem* shown = movingItem_ ? movingItem_ : held;
    const HeldMotionTable::Held entry = shown ? HeldFor(*shown) : HeldMotionTable::Held{};
    static const HeldMotionTable::Pose kDefaultPose;
    PlaceMount(*mount, entry.pose ? *entry.pose : kDefaultPose);
    MoveParts(*mount);

    // Something used straight from another slot plays in place of the held
    // model, which hides meanwhile.
    GameObject* model = HeldModelOf(*mount);
    const bool other = shown != held;
    // Brings the hidden model back when the other item's motion is over or the mount's model has
    // changed. This comes before the next hiding because hiddenModel_ holds one model at a time.
    if (GameObject* hidden = hiddenModel_.get(); hidden && (!other || hidden != model)) {
        hidden->SetActive(true);
        hiddenModel_.Reset();
    }
    if (other && model && model->activeSelf()) {
        model->SetActive(false);
        hiddenModel_.Reset(model);
    }
    std::string standIn;
    if (InFirstPerson() && shown && (other || !model)) {
        standIn = entry.standIn.empty()
                      ? ItemModel::ModelName(shown->modelPrefab.empty() ? shown->name()
                                                                        : shown->modelPrefab)
                      : entry.standIn;
    }
    ShowStandIn(*mount, standIn);
    ShowFist(*mount, InFirstPerson() && shown && standIn != kFistModel);
}

void HeldItemMotion::ShowStandIn(const Transform& mount, const std::string& model) {
    GameObject* standIn = standIn_.get();
    if (model.empty()) {
        if (standIn) standIn->SetActive(false);
        return;
    }
    if (!standIn) {
        standIn = world().CreateObject("HeldStandIn", &transform());
        const int noDepth = LayerMask::NameToLayer("NoDepthInFirstPerson");
        if (noDepth >= 0) standIn->SetLayer(noDepth);
        standInModel_ = standIn->AddComponent<ItemModel>();
        standInModel_->model = model;
        standInModel_->castShadows = false;
        standIn_ = standIn;
    }
    standIn->SetActive(true);
    // Until its Awake the model shows nothing; from then on it swaps in place.
    if (standInModel_->root() && solidStandIn_ != model) {
        standInModel_->Show(model);
        solidStandIn_ = model;
        // So near the eye see-through glass only muddies the view (and is
        // not drawn over the world like the rest of the hand): solid here.
        for (MeshShape* shape : standIn->GetComponentsInChildren<MeshShape>(true))
            shape->color.a = 1;
    }
    standIn->transform().SetPositionAndRotation(mount.position(), mount.rotation());
    standIn->transform().SetLocalScale(Vector3(viewScale_));
}

// The fist keeps to the view's turn (plus the motion's), not the held model's,
// so the forearm behind it always runs off towards the lower right corner.
void HeldItemMotion::ShowFist(const Transform& mount, bool shown) {
    GameObject* fist = fist_.get();
    if (!shown) {
        if (fist) fist->SetActive(false);
        return;
    }
    if (!fist) fist = MakeFist();
    fist->SetActive(true);
    const Quaternion view = look->camera->transform().rotation();
    // Only 0.3 of the motion's angles reach the fist: a key turned by 60 degrees turns it by 18.
    fist->transform().SetPositionAndRotation(mount.position(),
                                             view * math::Euler(key_.rotation * 0.3f));
}

GameObject* HeldItemMotion::MakeFist() {
    GameObject* fist = world().CreateObject("FirstPersonFist", &transform());
    const int noDepth = LayerMask::NameToLayer("NoDepthInFirstPerson");
    auto addBox = [&](GameObject& object, const Vector3& size, float shade) {
        if (noDepth >= 0) object.SetLayer(noDepth);
        auto* shape = object.AddComponent<MeshShape>();
        shape->kind = "box";
        shape->size = size;
        shape->color = {skinColor.r * shade, skinColor.g * shade, skinColor.b * shade, skinColor.a};
        shape->castShadows = false;
    };
    addBox(*fist, {0.07f, 0.08f, 0.085f}, 1);
    // From the elbow (back, down and out to the right) to the fist.
    const Vector3 towardsFist = glm::normalize(Vector3(-0.15f, 0.45f, 0.88f));
    GameObject* forearm = world().CreateObject("Forearm", &fist->transform());
    // The node sits 0.18 behind the fist and its long axis points at it, so a box 0.3 long centred
    // there runs from 0.03 to 0.33 behind the fist's centre and leaves no gap at the wrist.
    forearm->transform().SetLocalPosition(-towardsFist * 0.18f);
    forearm->transform().SetLocalRotation(math::LookRotation(towardsFist));
    addBox(*forearm, {0.062f, 0.062f, 0.3f}, 0.93f);
    fist_ = fist;
    return fist;
}

}  // namespace kestrow
