/*
 * Switches on the linked scene object when the drop is picked up for good; without a link it does
 * nothing.
 */
#include "level/ActivatingItemDrop.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"

namespace kestrow {

KESTROW_COMPONENT_NAMED(ActivatingItemDrop, "ItemDrop1") {
    type.Base<ItemDrop>();
    type.Ref("zliemobi", &ActivatingItemDrop::activates);
}

void ActivatingItemDrop::OnPickedUpForGood() {
    if (activates) activates->SetActive(true);
}

}  // namespace kestrow
