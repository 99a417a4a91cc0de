#pragma once
// Networked components that exist only for the layer's tests: one of each
// kind of replicated state and remote call, recording what reached it.
#include <string>
#include <utility>
#include <vector>

#include "platform/net/NetworkBehaviour.h"
#include "platform/net/NetworkIdentity.h"
#include "platform/net/RemoteCall.h"
#include "platform/net/SyncDictionary.h"
#include "platform/net/SyncList.h"
#include "platform/net/SyncVar.h"

namespace kestrow::testing {

class NetTestCreature : public NetworkBehaviour {
    using Self = NetTestCreature;

  public:
    using ListOp = SyncList<int32_t>::Operation;
    using MapOp = SyncDictionary<int32_t, double>::Operation;

    // Bodies of the remote calls: declared before the calls that name them.
    void Hit(int32_t amount) { health = health - amount; }
    void Aim(int32_t slot, Vector3 at) { aims.emplace_back(slot, at); }
    void Shout(std::string text) { shouts.push_back(std::move(text)); }
    void Point(GameObject* at) { pointedAt.push_back(at); }
    void Whisper(int32_t secret) { whispers.push_back(secret); }

    SyncList<int32_t> items{this};
    SyncDictionary<int32_t, double> cooldowns{this};
    SyncVar<int32_t> health{this, &Self::OnHealthChanged, 100};  // bit 0x1
    SyncVar<std::string> label{this};                            // bit 0x2
    SyncVar<GameObject*> target{this, &Self::OnTargetChanged};   // bit 0x4

    Command<&Self::Hit> CmdHit{this, "CmdHit"};
    Command<&Self::Aim> CmdAim{this, "CmdAim"};
    ClientRpc<&Self::Shout> RpcShout{this, "RpcShout"};
    ClientRpc<&Self::Point> RpcPoint{this, "RpcPoint"};
    TargetRpc<&Self::Whisper> TargetWhisper{this, "TargetWhisper"};

    void Awake() override;
    void OnStartServer() override { events.push_back("startServer"); }
    void OnStopServer() override { events.push_back("stopServer"); }
    void OnStartClient() override;
    void OnStopClient() override { events.push_back("stopClient"); }
    void OnStartLocalPlayer() override { events.push_back("startLocalPlayer"); }
    void OnStartAuthority() override { events.push_back("startAuthority"); }

    std::vector<std::pair<int32_t, int32_t>> healthChanges;
    std::vector<GameObject*> targetChanges;
    std::vector<std::string> listChanges;  // "op index old new"
    std::vector<std::string> mapChanges;   // "op key value"
    std::vector<std::pair<int32_t, Vector3>> aims;
    std::vector<std::string> shouts;
    std::vector<GameObject*> pointedAt;
    std::vector<int32_t> whispers;
    std::vector<std::string> events;
    int itemsSeenAtStartClient = -1;

  private:
    void OnHealthChanged(int32_t before, int32_t after) {
        healthChanges.emplace_back(before, after);
    }
    void OnTargetChanged(GameObject* before, GameObject* after) { targetChanges.push_back(after); }
};

// A component with its own state record instead of replicated fields.
class NetTestMover : public NetworkBehaviour {
  public:
    float speed = 0;
    int serialized = 0;
    void SetSpeed(float value) {
        speed = value;
        SetDirty();
    }
    void OnSerialize(NetworkWriter& writer, bool initialState) override;
    bool OnDeserialize(NetworkReader& reader, bool initialState) override;
};

// Interest management for tests: hides the object from everyone, or lets
// through only the connection ids it lists.
class NetTestVisibility : public NetworkBehaviour {
  public:
    bool forceHidden = false;
    std::vector<int> only;  // empty: everyone
    std::vector<bool> hostVisibility;

    bool OnRebuildObservers(ObserverSet& observers, bool initialize) override;
    bool OnCheckObserver(NetworkConnectionToClient& connection) override;
    void OnSetHostVisibility(bool visible) override { hostVisibility.push_back(visible); }

  private:
    bool Admits(const NetworkConnectionToClient& connection) const;
};

}  // namespace kestrow::testing
