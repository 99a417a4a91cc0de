/*
 * Shows and hides the four objects behind the toggle. Flipping works from each object's current
 * state, so a pair swaps places only if its two members start out opposite.
 */
#include "campaign/paneli.h"

#include "campaign/FlipActive.h"
#include "platform/engine/ComponentRegistry.h"

namespace kestrow {

KESTROW_COMPONENT(paneli) {
    type.Ref("batton1", &paneli::batton1);
    type.Ref("batton2", &paneli::batton2);
    type.Ref("textvklush", &paneli::textvklush);
    type.Ref("textvikl", &paneli::textvikl);
    type.Method("otmenaotobr", &paneli::otmenaotobr);
    type.Method("vkluchenieotobr", &paneli::vkluchenieotobr);
}

void paneli::otmenaotobr() {
    FlipActive(batton1);
    FlipActive(batton2);
    FlipActive(textvklush);
    FlipActive(textvikl);
}

void paneli::vkluchenieotobr() {
    // Sets instead of flipping, so repeated calls keep it shown.
    if (batton1) batton1->SetActive(true);
}

}  // namespace kestrow
