#pragma once
// What every replicated field is to its component: a dirty bit (given in
// declaration order when the field is constructed) and its own encoding.
#include <cstdint>

#include "platform/net/NetworkBehaviour.h"

namespace kestrow {

class SyncVarBase {
  public:
    explicit SyncVarBase(NetworkBehaviour* owner)
        : owner_(*owner), bit_(owner->RegisterSyncVar(*this)) {}
    virtual ~SyncVarBase() = default;
    SyncVarBase(const SyncVarBase&) = delete;
    SyncVarBase& operator=(const SyncVarBase&) = delete;

    uint64_t dirtyBit() const { return bit_; }
    virtual void Serialize(NetworkWriter& writer) const = 0;
    // Reads a new value and, when it differs, raises the change notification.
    virtual bool Deserialize(NetworkReader& reader) = 0;

  protected:
    // A client's copy changes locally only; nothing goes back to the server.
    void MarkChanged() {
        if (owner_.replicatesChanges()) owner_.SetSyncVarDirtyBit(bit_);
    }
    NetworkBehaviour& owner_;

  private:
    uint64_t bit_;
};

}  // namespace kestrow
