/*
 * Swaps two buttons and two texts by flipping each object's active state, and can also force the
 * off button on.
 */
#include "campaign/OnOffToggle.h"

#include "campaign/FlipActive.h"
#include "platform/engine/ComponentRegistry.h"

namespace kestrow {

KESTROW_COMPONENT_NAMED(OnOffToggle, "paneli") {
    type.Ref("batton1", &OnOffToggle::offButton);
    type.Ref("batton2", &OnOffToggle::onButton);
    type.Ref("textvklush", &OnOffToggle::onText);
    type.Ref("textvikl", &OnOffToggle::offText);
    type.Method("otmenaotobr", &OnOffToggle::Swap);
    type.Method("vkluchenieotobr", &OnOffToggle::ShowOffButton);
}

// No on/off flag is kept: the pairs alternate only if they start in opposite states.
void OnOffToggle::Swap() {
    FlipActive(offButton);
    FlipActive(onButton);
    FlipActive(onText);
    FlipActive(offText);
}

void OnOffToggle::ShowOffButton() {
    if (offButton) offButton->SetActive(true);
}

}  // namespace kestrow
