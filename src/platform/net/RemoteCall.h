#pragma once
// A remote call, declared as a member of a networked component in one line:
//
//   void UseItem(int slot, Vector3 aim);   // the body, run on the server
//   Command<&Self::UseItem> CmdUseItem{this, "CmdUseItem"};
//
// (C++ wants the body declared above the member that names it.)
// CmdUseItem(slot, aim) called on the owning client sends the command; the
// server runs UseItem(slot, aim) on its copy if the sender owns the object.
// ClientRpc runs the body on every observer, TargetRpc on the owner only;
// both are called on the server. Arguments use the same encodings as
// replicated fields (NetValueCodec), references to networked objects included.
// The name is hashed (stable hash) to identify the call on the wire, so it
// must be unique within the component.
#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/net/NetValueCodec.h"
#include "platform/net/RemoteCallBase.h"

namespace kestrow {

template <RemoteCallKind Kind, auto Method>
class RemoteCall;

template <RemoteCallKind Kind, class C, class... Args, void (C::*Method)(Args...)>
class RemoteCall<Kind, Method> : public RemoteCallBase {
  public:
    RemoteCall(C* owner, std::string_view name)
        : RemoteCallBase(owner, name, Kind), target_(owner) {}

    void operator()(const std::decay_t<Args>&... args) const {
        NetworkWriter* writer = BeginCall();
        if (!writer) return;
        (NetValueCodec<std::decay_t<Args>>::Encode(*writer, args), ...);
        EndCall(*writer);
    }

    bool Invoke(NetworkReader& reader) const override {
        return Decode(reader, std::index_sequence_for<Args...>{}) &&
               (std::apply([this](auto&... a) { (target_->*Method)(a...); }, arguments_), true);
    }

  private:
    template <size_t... I>
    bool Decode(NetworkReader& reader, std::index_sequence<I...>) const {
        return (
            NetValueCodec<std::decay_t<Args>>::Decode(reader, std::get<I>(arguments_), owner()) &&
            ...);
    }

    C* target_;
    // Decoded into in place, so texts and lists keep their capacity between calls.
    mutable std::tuple<std::decay_t<Args>...> arguments_;
};

template <auto Method>
using Command = RemoteCall<RemoteCallKind::Command, Method>;
template <auto Method>
using ClientRpc = RemoteCall<RemoteCallKind::ClientRpc, Method>;
template <auto Method>
using TargetRpc = RemoteCall<RemoteCallKind::TargetRpc, Method>;

}  // namespace kestrow
