#pragma once
// What every remote call is to its component: its name, the stable hash of
// the name that travels instead of it, its kind, and how to run its body from
// received arguments. Calls register with their component when constructed.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/net/NetworkReader.h"
#include "platform/net/NetworkWriter.h"
#include "platform/net/RemoteCallKind.h"

namespace kestrow {

class NetworkBehaviour;

class RemoteCallBase {
  public:
    RemoteCallBase(NetworkBehaviour* owner, std::string_view name, RemoteCallKind kind);
    virtual ~RemoteCallBase() = default;
    RemoteCallBase(const RemoteCallBase&) = delete;
    RemoteCallBase& operator=(const RemoteCallBase&) = delete;

    const std::string& name() const { return name_; }
    int32_t hash() const { return hash_; }
    RemoteCallKind kind() const { return kind_; }

    // Decodes the arguments and runs the body; false when they do not decode.
    virtual bool Invoke(NetworkReader& reader) const = 0;

  protected:
    // The writer for the arguments, or null (with a warning) when this call
    // cannot be made from here: a command needs the owning client, the other
    // two a server that has spawned the object.
    NetworkWriter* BeginCall() const;
    // Sends the call with the arguments written since BeginCall.
    void EndCall(NetworkWriter& arguments) const;
    NetworkBehaviour& owner() const { return owner_; }

  private:
    NetworkBehaviour& owner_;
    std::string name_;
    int32_t hash_;
    RemoteCallKind kind_;
};

}  // namespace kestrow
