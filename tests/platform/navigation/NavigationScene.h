#pragma once
// A 30 by 30 m floor with a wall across its middle that leaves a gap at the
// east end, and the navigation mesh built from it:
//
//        z = 15 +------------------+
//               |      goal        |
//        z = 0  |=============     |   wall from x -15 to x 9, 2 m high
//               |      start       |
//        z =-15 +------------------+
#include "platform/navigation/Navigation.h"
#include "platform/physics/PhysicsScene.h"

namespace kestrow {

struct NavigationScene : PhysicsScene {
    Navigation& navigation = Navigation::Of(world);
    const Vector3 start{0, 0, -8};
    const Vector3 goal{0, 0, 8};

    void SetUp() override {
        Box("Floor", {0, -0.5f, 0}, {30, 1, 30});
        Box("Wall", {-3, 1, 0}, {24, 2, 1});
        ASSERT_TRUE(navigation.Rebuild());
    }
    const NavMesh& mesh() const { return *navigation.mesh(); }
};

}  // namespace kestrow
