#include "level/Door.h"

#include "platform/animation/Animator.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "vitals/ServerOnly.h"

namespace kestrow {

KESTROW_COMPONENT(Door) {
    type.Base<NetworkBehaviour>();
    type.Ref("animator", &Door::animator);
}

void Door::Awake() {
    OnValidate();
}

void Door::OnValidate() {
    if (animator && animator->cullingMode != AnimatorCullingMode::AlwaysAnimate)
        world().log().Warning(gameObject().name() +
                              " animator cull mode needs to be set to Always, otherwise the door "
                              "collider won't move in host or server-only mode.");
}

// Every side, every frame: late joiners and the server pose the leaf alike.
void Door::Update() {
    if (animator) animator->SetBool("Open", open.get());
}

std::string Door::GetInteractionText() {
    return std::string(open.get() ? "Close" : "Open") + " door";
}

void Door::OnInteractClient(Player&) {
    if (!isClient())
        world().log().Warning("OnInteractClient is client-only: " + gameObject().name() +
                              " is not spawned on a client");
}

// Any player the interaction lets through may toggle any door; two toggles in
// one frame cancel out.
void Door::OnInteractServer(Player&) {
    if (!RequireServer(*this, "OnInteractServer")) return;
    open = !open.get();
}

}  // namespace kestrow
