#pragma once
// Copies a server-side navigation agent (a monster's) to the clients cheaply:
// while the agent follows a path the server sends only its destination, and
// the clients' agents find the path themselves; while it moves without one
// the server sends its velocity. The position goes along only to correct a
// client that drifted too far; a jump on the server (respawn, warp) is an
// explicit RpcWarped. A record goes out when the destination changes, when a
// path-less agent's velocity changes, and once when a path ends.
//
// State record: position (3 floats), speed (float), hasPath (bool), then
// destination (3 floats) and stopping distance (float) with a path, or the
// velocity (3 floats) without one.
#include <string>

#include "core/NetworkBehaviourNonAlloc.h"
#include "platform/engine/MathUtil.h"
#include "platform/net/RemoteCall.h"

namespace kestrow {

class NavMeshAgent;

class NetworkNavMeshAgent : public NetworkBehaviourNonAlloc {
    using Self = NetworkNavMeshAgent;

    // Body of RpcWarped on every observing client.
    void WarpTo(Vector3 position);

  public:
    NavMeshAgent* agent = nullptr;
    Vector3 requiredVelocity{0, 0, 0};           // client
    Vector3 lastUpdatePosition{0, 0, 0};         // server
    Vector3 lastSerializedDestination{0, 0, 0};  // server
    Vector3 lastSerializedVelocity{0, 0, 0};     // server
    bool hadPath = false;                        // server

    ClientRpc<&Self::WarpTo> RpcWarped{this, "RpcWarped"};

    // The agent has a path or one is being computed.
    bool HasPath() const;
    // Turns the object towards `position` taken at its own height.
    void LookAtY(const Vector3& position);

    void Awake() override;
    void OnStartServer() override;
    void Update() override;
    void OnSerialize(NetworkWriter& writer, bool initialState) override;
    bool OnDeserialize(NetworkReader& reader, bool initialState) override;

    // "(x, y, z)" with one decimal each, as the warnings print vectors.
    static std::string Format(const Vector3& v);

  private:
    void UpdateServer();
    void UpdateClient();
};

}  // namespace kestrow
