#include "level/NetworkNavMeshAgent.h"

#include <cstdio>

#include "core/Extensions.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/navigation/NavMeshAgent.h"

namespace kestrow {

KESTROW_COMPONENT(NetworkNavMeshAgent) {
    type.Ref("agent", &NetworkNavMeshAgent::agent);
}

void NetworkNavMeshAgent::Awake() {
    if (!agent) agent = gameObject().GetComponent<NavMeshAgent>();
}

void NetworkNavMeshAgent::OnStartServer() {
    lastUpdatePosition = transform().position();
}

bool NetworkNavMeshAgent::HasPath() const {
    return agent && (agent->hasPath() || agent->pathPending());
}

void NetworkNavMeshAgent::LookAtY(const Vector3& position) {
    Vector3 look = position;
    look.y = transform().position().y;
    if (math::Distance(look, transform().position()) > 1e-4f) transform().LookAt(look);
}

std::string NetworkNavMeshAgent::Format(const Vector3& v) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", v.x, v.y, v.z);
    return text;
}

void NetworkNavMeshAgent::Update() {
    if (!agent) return;
    if (isServer()) {
        UpdateServer();
    } else if (isClient()) {
        UpdateClient();
    }
}

void NetworkNavMeshAgent::UpdateServer() {
    const bool has = HasPath();
    const Vector3 position = transform().position();
    if (has) {
        if (agent->destination() != lastSerializedDestination) SetDirty();
    } else if (agent->velocity() != lastSerializedVelocity) {
        SetDirty();
    } else if (math::Distance(position, lastUpdatePosition) > agent->speed) {
        // Farther in one frame than the agent walks in a second: a warp.
        RpcWarped(position);
    } else if (hadPath) {
        SetDirty();  // the path just ended or was cleared
    }
    lastUpdatePosition = position;
    hadPath = has;
}

void NetworkNavMeshAgent::UpdateClient() {
    if (requiredVelocity == Vector3(0)) return;
    Extensions::ResetMovement(*agent);
    agent->SetVelocity(requiredVelocity);
    LookAtY(transform().position() + requiredVelocity);
}

void NetworkNavMeshAgent::OnSerialize(NetworkWriter& writer, bool initialState) {
    writer.WriteVector3(transform().position());
    writer.WriteFloat(agent ? agent->speed : 0);
    const bool has = HasPath();
    writer.WriteBool(has);
    if (has) {
        writer.WriteVector3(agent->destination());
        writer.WriteFloat(agent->stoppingDistance);
        lastSerializedDestination = agent->destination();
    } else {
        const Vector3 velocity = agent ? agent->velocity() : Vector3(0);
        writer.WriteVector3(velocity);
        lastSerializedVelocity = velocity;
    }
}

bool NetworkNavMeshAgent::OnDeserialize(NetworkReader& reader, bool initialState) {
    Vector3 position;
    float speed = 0;
    bool has = false;
    if (!reader.ReadVector3(position) || !reader.ReadFloat(speed) || !reader.ReadBool(has))
        return false;
    Vector3 destination{0}, velocity{0};
    float stopping = 0;
    if (has ? !(reader.ReadVector3(destination) && reader.ReadFloat(stopping))
            : !reader.ReadVector3(velocity))
        return false;
    // The server's own copy (a host) is the agent itself.
    if (isServer() || !agent) return true;
    agent->speed = speed;
    if (!world().watched()) {
        // Nobody looks at this world (a bot's), which builds no navigation mesh:
        // the copy stands where the server's agent is, without a walk of its own.
        agent->ResetPath();
        requiredVelocity = Vector3(0);
        transform().SetPosition(position);
        return true;
    }
    // A copy that could not find the mesh where the scene put it takes the
    // server's position, which the server's agent already found on the mesh.
    bool onMesh = agent->isOnNavMesh() || agent->Warp(position);
    if (has) {
        if (onMesh) {
            agent->stoppingDistance = stopping;
            agent->SetDestination(destination);
        } else {
            world().log().Warning("NetworkNavMeshAgent.OnDeserialize: agent not on NavMesh, name=" +
                                  gameObject().name() +
                                  " position=" + Format(transform().position()) +
                                  " destination=" + Format(destination));
        }
        requiredVelocity = Vector3(0);
    } else {
        agent->ResetPath();
        requiredVelocity = velocity;
    }
    if (onMesh && math::Distance(transform().position(), position) > 2 * speed)
        agent->Warp(position);
    return true;
}

void NetworkNavMeshAgent::WarpTo(Vector3 position) {
    if (isServer() || !agent) return;
    agent->Warp(position);
}

}  // namespace kestrow
