/*
 * Moves the equipment's weapon mount when a weapon use is triggered, by adding a computed pose to
 * the rest pose that Awake stored. Each late update first looks for a fresh trigger, which may
 * start a kick, then advances the kick's clock and writes the mount. KickPose depends only on the
 * kind, the time and the settings, so no drift gathers in the mount. The fist is placed last
 * because it copies the mount's pose of the same frame.
 */
#include "player/HeldItemKick.h"

#include <cmath>

#include "platform/animation/Animator.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/physics/LayerMask.h"
#include "platform/render/MeshShape.h"
#include "player/PlayerEquipment.h"
#include "player/PlayerHotbar.h"
#include "player/PlayerLook.h"
#include "player/kinds/RangedWeaponItem.h"

namespace kestrow {

KESTROW_COMPONENT(HeldItemKick) {
    type.Ref("hotbar", &HeldItemKick::hotbar);
    type.Ref("equipment", &HeldItemKick::equipment);
    type.Ref("look", &HeldItemKick::look);
    type.Ref("animator", &HeldItemKick::animator);
    type.Field("swingSeconds", &HeldItemKick::swingSeconds);
    type.Field("swingDegrees", &HeldItemKick::swingDegrees);
    type.Field("recoilSeconds", &HeldItemKick::recoilSeconds);
    type.Field("recoilDegrees", &HeldItemKick::recoilDegrees);
    type.Field("recoilDistance", &HeldItemKick::recoilDistance);
    type.Field("fistColor", &HeldItemKick::fistColor);
}

namespace {

const char* const kUsedTrigger = "UPPERBODY_USED";

}  // namespace

float HeldItemKick::Duration(Kind kind) const {
    switch (kind) {
        case Kind::Swing:
            return swingSeconds;
        case Kind::Recoil:
            return recoilSeconds;
        // None lasts 0 seconds, and KickPose answers such a duration with the rest pose.
        // LateUpdate relies on this to end a kick.
        case Kind::None:
            break;
    }
    return 0;
}

HeldItemKick::Pose HeldItemKick::KickPose(Kind kind, float t) const {
    const float duration = Duration(kind);
    // The negated test also catches a NaN duration, and it keeps a zero one from the division
    // below.
    if (!(duration > 0) || t < 0 || t >= duration) return {};
    const float share = t / duration;
    if (kind == Kind::Swing) {
        // Down through the blow and back up, reaching forward at its deepest.
        const float arc = std::sin(share * math::kPi);
        // Halfway through the default 0.32 seconds the share is 0.5 and the arc 1: the mount tips
        // by the full 70 degrees, 0.05 down and 0.12 forward.
        return {{0, -0.05f * arc, 0.12f * arc}, swingDegrees * arc};
    }
    // A sharp kick at once, settling back.
    const float left = (1 - share) * (1 - share);
    // At share 0 the full 10 degrees and 0.07 metres apply; halfway only a quarter is left, 2.5
    // degrees and 0.0175 metres.
    return {{0, 0.01f * left, -recoilDistance * left}, -recoilDegrees * left};
}

void HeldItemKick::Awake() {
    if (!animator) animator = GetComponent<Animator>();
    Transform* mount = equipment ? equipment->weaponMount : nullptr;
    if (!mount) return;
    restPosition_ = mount->localPosition();
    restRotation_ = mount->localRotation();
}

void HeldItemKick::Play(Kind kind, bool bareHands) {
    kind_ = kind;
    bareHands_ = bareHands;
    time_ = 0;
}

// On the trigger's rising edge: a world whose animators are not reset each
// frame (no animation service) keeps it set, and must not kick for ever.
void HeldItemKick::StartFromTrigger() {
    const bool used = animator && animator->GetTrigger(kUsedTrigger);
    const bool began = used && !triggerWasSet_;
    triggerWasSet_ = used;
    if (!began || !hotbar) return;
    const UsableItem* item = hotbar->GetCurrentUsableItemOrHands();
    const bool ranged = dynamic_cast<const RangedWeaponItem*>(item) != nullptr;
    const int32_t selection = hotbar->selection;
    // The range tests come before the slot is read, so a selection outside the slots counts as an
    // empty hand.
    const bool emptyHand =
        selection < 0 || selection >= hotbar->slots.size() || hotbar->slots[selection].amount <= 0;
    Play(ranged ? Kind::Recoil : Kind::Swing, emptyHand);
}

void HeldItemKick::LateUpdate() {
    StartFromTrigger();
    Transform* mount = equipment ? equipment->weaponMount : nullptr;
    if (!mount) return;
    if (kind_ != Kind::None) {
        time_ += world().deltaTime();
        // The frame that ends the kick sets None before asking for the pose, so it writes the
        // exact rest pose once; later frames leave the mount alone.
        if (time_ >= Duration(kind_)) kind_ = Kind::None;
        const Pose pose = KickPose(kind_, time_);
        mount->SetLocalPosition(restPosition_ + pose.offset);
        mount->SetLocalRotation(restRotation_ *
                                glm::angleAxis(glm::radians(pose.pitch), Vector3(1, 0, 0)));
    }
    const bool firstPerson = look && look->isLocalPlayer() && look->InFirstPerson();
    // Called in frames without a kick too, so that the fist is hidden once the swing is over or
    // the view changes.
    ShowFist(bareHands_ && kind_ == Kind::Swing && firstPerson, *mount);
}

// The fist hangs off the player's root, not the mount: the mount's children
// are the held models, which the equipment replaces and the weapons search.
void HeldItemKick::ShowFist(bool shown, const Transform& mount) {
    GameObject* fist = fist_.get();
    if (!shown) {
        if (fist) fist->SetActive(false);
        return;
    }
    if (!fist) {
        fist = world().CreateObject("Fist", &transform());
        auto* shape = fist->AddComponent<MeshShape>();
        shape->kind = "box";
        shape->size = {0.09f, 0.09f, 0.12f};
        shape->color = fistColor;
        shape->castShadows = false;
        const int noDepth = LayerMask::NameToLayer("NoDepthInFirstPerson");
        if (noDepth >= 0) fist->SetLayer(noDepth);
        fist_ = fist;
    }
    fist->SetActive(true);
    fist->transform().SetPositionAndRotation(mount.position(), mount.rotation());
}

}  // namespace kestrow
