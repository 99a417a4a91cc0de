/*
 * Fills the name cache on demand and replaces it on SetName. The reference name() returns is to
 * that cache, so a later SetName changes the text behind it.
 */
#include "core/NetworkBehaviourNonAlloc.h"

#include "core/Extensions.h"
#include "platform/engine/GameObject.h"

namespace kestrow {

const std::string& NetworkBehaviourNonAlloc::name() {
    if (!cachedName || Extensions::IsNullOrWhiteSpace(*cachedName))
        cachedName = gameObject().name();
    return *cachedName;
}

void NetworkBehaviourNonAlloc::SetName(const std::string& value) {
    gameObject().SetName(value);
    cachedName = value;
}

}  // namespace kestrow
