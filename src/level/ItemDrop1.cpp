/*
 * Activates the linked object, if any, from the pick-up hook, which runs before the drop is
 * destroyed.
 */
#include "level/ItemDrop1.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"

namespace kestrow {

KESTROW_COMPONENT(ItemDrop1) {
    type.Base<ItemDrop>();
    type.Ref("zliemobi", &ItemDrop1::zliemobi);
}

void ItemDrop1::OnPickedUpForGood() {
    if (zliemobi) zliemobi->SetActive(true);
}

}  // namespace kestrow
