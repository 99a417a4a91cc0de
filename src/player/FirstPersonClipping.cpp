/*
 * Switches the local player's renderers between layers each frame, depending on whether the view
 * is in the head. Update resolves both layer names, then hides the body, adjusts the view camera's
 * mask and lifts the arms and weapon, skipping the steps whose layer does not exist. The body is
 * hidden by two halves that belong together: HideMeshes moves the renderers and CullHiddenLayer
 * stops the camera from drawing their layer.
 */
#include "player/FirstPersonClipping.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/physics/LayerMask.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshShape.h"
#include "player/PlayerEquipment.h"
#include "player/PlayerLook.h"

namespace kestrow {

KESTROW_COMPONENT(FirstPersonClipping) {
    type.Base<NetworkBehaviour>();
    type.Ref("look", &FirstPersonClipping::look);
    type.Ref("equipment", &FirstPersonClipping::equipment);
    type.Ref("hideRenderers", &FirstPersonClipping::hideRenderers);
    type.Field("hideInFirstPersonLayer", &FirstPersonClipping::hideInFirstPersonLayer);
    type.Field("noDepthLayer", &FirstPersonClipping::noDepthLayer);
    type.Ref("disableArmsDepthCheck", &FirstPersonClipping::disableArmsDepthCheck);
}

// Looks only at direct children of the main camera. If none is tagged, weaponCamera stays null and
// KeepArmsOnTop just sets layers.
void FirstPersonClipping::Start() {
    if (!isLocalPlayer()) return;
    Camera* main = Camera::Main(world());
    if (!main) return;
    for (Transform* child : main->transform().children())
        if (child->gameObject().CompareTag("WeaponCamera"))
            weaponCamera = child->gameObject().GetComponent<Camera>();
}

void FirstPersonClipping::Update() {
    if (!isLocalPlayer() || !look) return;
    const bool firstPerson = look->InFirstPerson();
    const int hideLayer = LayerNamed(hideInFirstPersonLayer);
    const int noDepth = LayerNamed(noDepthLayer);
    if (hideLayer >= 0) {
        HideMeshes(firstPerson, hideLayer);
        CullHiddenLayer(firstPerson, hideLayer);
    }
    // Runs after HideMeshes, so a renderer reached by both ends the frame on the no-depth layer.
    if (noDepth >= 0) KeepArmsOnTop(firstPerson, noDepth);
}

int FirstPersonClipping::LayerNamed(const std::string& name) {
    const int layer = LayerMask::NameToLayer(name);
    // One flag serves both names, so a component warns once at most, even when both layers are
    // absent.
    if (layer < 0 && !warned_) {
        warned_ = true;
        world().log().Warning("FirstPersonClipping: no layer named " + name +
                              " in the layer table; the first-person view shows the whole body");
    }
    return layer;
}

void FirstPersonClipping::HideMeshes(bool firstPerson, int hideLayer) {
    for (Transform* node : hideRenderers) {
        for (MeshShape* renderer : node->gameObject().GetComponentsInChildren<MeshShape>(true)) {
            GameObject& object = renderer->gameObject();
            // Only a layer other than the hidden one is remembered. A renderer on layer 0 with
            // hidden layer 8 stores 0 in the first frame; in the next it is already on 8, and
            // storing that would lose the way back.
            if (object.layer() != hideLayer) layerBackups[renderer] = object.layer();
            object.SetLayer(firstPerson ? hideLayer : layerBackups[renderer]);
        }
    }
}

// Every frame and in both views, so that a weapon mounted a moment ago is on
// the layer at once.
void FirstPersonClipping::KeepArmsOnTop(bool firstPerson, int noDepth) {
    if (weaponCamera) weaponCamera->SetEnabled(firstPerson);
    for (MeshShape* renderer : disableArmsDepthCheck)
        renderer->gameObject().SetLayer(noDepth);
    if (!equipment || !equipment->weaponMount) return;
    for (MeshShape* renderer :
         equipment->weaponMount->gameObject().GetComponentsInChildren<MeshShape>(true))
        renderer->gameObject().SetLayer(noDepth);
}

// The view's own camera leaves the hidden layer out while it is in the head;
// the scenes' cameras draw every layer, so this does not wait for their setup.
void FirstPersonClipping::CullHiddenLayer(bool firstPerson, int hideLayer) {
    Camera* view = look->camera ? look->camera : Camera::Main(world());
    if (!view) return;
    // Only this layer's bit changes and the rest of the mask is kept: layer 8 gives 256.
    const int32_t bit = int32_t{1} << hideLayer;
    view->cullingMask = firstPerson ? (view->cullingMask & ~bit) : (view->cullingMask | bit);
}

}  // namespace kestrow
