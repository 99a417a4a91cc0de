#include "campaign/paneli.h"

#include "platform/engine/ComponentRegistry.h"

namespace kestrow {

namespace {

void Flip(GameObject* object) {
    if (object) object->SetActive(!object->activeSelf());
}

}  // namespace

KESTROW_COMPONENT(paneli) {
    type.Ref("batton1", &paneli::batton1);
    type.Ref("batton2", &paneli::batton2);
    type.Ref("textvklush", &paneli::textvklush);
    type.Ref("textvikl", &paneli::textvikl);
    type.Method("otmenaotobr", &paneli::otmenaotobr);
    type.Method("vkluchenieotobr", &paneli::vkluchenieotobr);
}

void paneli::otmenaotobr() {
    Flip(batton1);
    Flip(batton2);
    Flip(textvklush);
    Flip(textvikl);
}

void paneli::vkluchenieotobr() {
    if (batton1) batton1->SetActive(true);
}

}  // namespace kestrow
