/*
 * Decides whether the owning component may change a replicated collection, and on refusal logs the
 * operation and the object's name, so callers need no message themselves.
 */
#include "platform/net/SyncObject.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace kestrow {

bool SyncObject::CanChange(const char* operation) const {
    if (owner_.replicatesChanges()) return true;
    owner_.world().log().Warning(std::string("Sync collection ") + operation + " on " +
                                 owner_.gameObject().name() +
                                 " refused: only the server changes replicated collections");
    return false;
}

}  // namespace kestrow
