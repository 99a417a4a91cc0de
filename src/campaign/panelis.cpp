/*
 * Exposes menu objects and operations under text names and turns those objects on or off when an
 * operation is called. Three operations flip a panel and so depend on its present state, while the
 * button operations force a known state. Nothing is remembered between calls except the object
 * references.
 */
#include "campaign/panelis.h"

#include "campaign/FlipActive.h"
#include "platform/engine/ApplicationQuit.h"
#include "platform/engine/ComponentRegistry.h"

namespace kestrow {

namespace {

// Tolerates a null reference, so callers need no check of their own.
void Set(GameObject* object, bool active) {
    if (object) object->SetActive(active);
}

}  // namespace

// The texts are looked up from outside the code, so each must stay as it is even if its member
// changes.
KESTROW_COMPONENT(panelis) {
    type.Ref("settings", &panelis::settings);
    type.Ref("settings2", &panelis::settings2);
    type.Ref("batton1", &panelis::batton1);
    type.Ref("batton2", &panelis::batton2);
    type.Ref("batton4", &panelis::batton4);
    type.Ref("viborkompaniy", &panelis::viborkompaniy);
    type.Method("panel1", &panelis::panel1);
    type.Method("panel2", &panelis::panel2);
    type.Method("viborkompanii", &panelis::viborkompanii);
    type.Method("otmenaotobr", &panelis::otmenaotobr);
    type.Method("vkluchenieotobr", &panelis::vkluchenieotobr);
    type.Method("otklusenieknopok", &panelis::otklusenieknopok);
    type.Method("vihodisigri", &panelis::vihodisigri);
}

void panelis::panel1() {
    FlipActive(settings);
}

void panelis::panel2() {
    FlipActive(settings2);
}

void panelis::viborkompanii() {
    FlipActive(viborkompaniy);
}

void panelis::otmenaotobr() {
    Set(batton1, false);
}

void panelis::vkluchenieotobr() {
    Set(batton1, true);
}

void panelis::otklusenieknopok() {
    Set(batton2, false);
    Set(batton4, false);
}

void panelis::vihodisigri() {
    ApplicationQuit::Request(world());
}

}  // namespace kestrow
