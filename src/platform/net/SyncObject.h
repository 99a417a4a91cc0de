#pragma once
// What every replicated collection is to its component: written before the
// component's replicated fields, all of it for a new observer, otherwise the
// operations since the last update. The collection registers itself when it
// is constructed, so declaring it as a member is all a component does.
#include "platform/net/NetworkBehaviour.h"

namespace kestrow {

class SyncObject {
  public:
    explicit SyncObject(NetworkBehaviour* owner) : owner_(*owner) {
        owner->RegisterSyncObject(*this);
    }
    virtual ~SyncObject() = default;
    SyncObject(const SyncObject&) = delete;
    SyncObject& operator=(const SyncObject&) = delete;

    virtual void SerializeAll(NetworkWriter& writer) const = 0;
    virtual void SerializeDelta(NetworkWriter& writer) const = 0;
    virtual bool DeserializeAll(NetworkReader& reader) = 0;
    virtual bool DeserializeDelta(NetworkReader& reader) = 0;
    // After an update went out: forget the recorded operations.
    virtual void ClearChanges() = 0;

  protected:
    // False, with a warning, on a client's copy: only the server changes it.
    bool CanChange(const char* operation) const;
    // Records that something changed and whether to record it for observers.
    bool recording() const { return owner_.replicatesChanges(); }
    void Changed() { owner_.OnSyncObjectChanged(); }
    bool notifiesOwnChanges() const { return owner_.notifiesOwnChanges(); }
    const NetworkBehaviour& owner() const { return owner_; }

  private:
    NetworkBehaviour& owner_;
};

}  // namespace kestrow
