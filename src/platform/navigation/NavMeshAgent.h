#pragma once
// Moves its object over the navigation mesh: towards a destination along a
// path (computed in the agent's next frame update, so the path is pending
// until then), or at a velocity set from outside while it has no path. The
// object stays on the mesh's surface; arriving within the stopping distance
// ends the path. Runs wherever it is enabled: monsters on the server, their
// copies on the clients.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"
#include "platform/navigation/NavMesh.h"

namespace kestrow {

class NavMeshAgent : public Component {
  public:
    // Template fields.
    float speed = 3.5f;
    float acceleration = 8;
    float angularSpeed = 120;  // degrees per second
    float stoppingDistance = 0;
    float baseOffset = 0;  // height of the pivot above the mesh
    bool autoBraking = true;
    bool updateRotation = true;

    // False (nothing changes) when the agent is not on the mesh.
    bool SetDestination(const Vector3& target);
    Vector3 destination() const { return destination_; }
    bool pathPending() const { return pathPending_; }
    bool hasPath() const { return !corners_.empty(); }
    // Along the rest of the path; 0 without one.
    float remainingDistance() const;
    const std::vector<Vector3>& pathCorners() const { return corners_; }
    // The corner of pathCorners the agent walks towards now.
    size_t nextCorner() const { return nextCorner_; }
    Vector3 velocity() const { return velocity_; }
    // Moves a path-less agent; it slows down by `acceleration` unless set again.
    void SetVelocity(const Vector3& v) { velocity_ = v; }
    // Places the agent at the mesh point nearest to `position`, ending its path.
    bool Warp(const Vector3& position);
    void ResetPath();
    bool isOnNavMesh() const;

  protected:
    void Start() override;
    void Update() override;

  private:
    const NavMesh* mesh() const;
    bool PlaceOnMesh(const Vector3& near);
    void FollowPath(float dt);
    void Drift(float dt);
    void Step(const Vector3& motion);
    void Face(float dt);
    Vector3 feet() const;

    Vector3 destination_{0, 0, 0};
    Vector3 velocity_{0, 0, 0};
    std::vector<Vector3> corners_;
    size_t nextCorner_ = 0;
    bool pathPending_ = false;
    NavMesh::PolyRef poly_ = 0;
    int generation_ = -1;
    uint64_t placedVersion_ = 0;
};

}  // namespace kestrow
