#include "campaign/zombieprosni.h"

#include "platform/engine/ComponentRegistry.h"

namespace kestrow {

KESTROW_COMPONENT(zombieprosni) {
    type.Ref("zliemobi", &zombieprosni::zliemobi);
}

void zombieprosni::OnTriggerEnter(Collider& other) {
    if (zliemobi) zliemobi->SetActive(true);
}

}  // namespace kestrow
