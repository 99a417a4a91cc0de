/*
 * Checks that a child's pose follows its parent, that reparenting keeps the world or the local
 * pose as asked, and that path lookups and cycles are handled.
 */
#include <gtest/gtest.h>

#include "platform/engine/World.h"

using namespace kestrow;

TEST(Transform, ChildPoseFollowsTheParent) {
    World world;
    GameObject* parent = world.CreateObject("parent");
    GameObject* child = world.CreateObject("child", &parent->transform());
    child->transform().SetLocalPosition({0, 0, 2});
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetEulerAngles({0, 90, 0});
    Vector3 p = child->transform().position();
    // A yaw of 90 turns the child's offset from +z to +x, so x is 10 + 2 = 12.
    EXPECT_NEAR(p.x, 12, 1e-5);
    EXPECT_NEAR(p.z, 0, 1e-5);
    EXPECT_NEAR(child->transform().eulerAngles().y, 90, 1e-3);
    Vector3 back = parent->transform().InverseTransformPoint(p);
    EXPECT_NEAR(back.z, 2, 1e-5);
}

TEST(Transform, ReparentingKeepsTheWorldPoseUnlessAskedNotTo) {
    World world;
    GameObject* a = world.CreateObject("a");
    GameObject* b = world.CreateObject("b");
    a->transform().SetPosition({5, 0, 0});
    b->transform().SetPosition({1, 2, 3});
    uint64_t before = b->transform().version();
    b->transform().SetParent(&a->transform());
    EXPECT_NEAR(b->transform().position().y, 2, 1e-5);
    // The world x of 1 under a parent at 5 becomes a local x of 1 - 5 = -4.
    EXPECT_NEAR(b->transform().localPosition().x, -4, 1e-5);
    EXPECT_GT(b->transform().version(), before);
    // With false the local pose is kept instead, so the local x of -4 becomes the world x.
    b->transform().SetParent(nullptr, false);
    EXPECT_NEAR(b->transform().position().x, -4, 1e-5);
}

TEST(Transform, FindFollowsNamesAndDotDot) {
    World world;
    GameObject* root = world.CreateObject("root");
    GameObject* head = world.CreateObject("Head", &root->transform());
    GameObject* cam = world.CreateObject("Camera", &head->transform());
    EXPECT_EQ(root->transform().Find("Head/Camera"), &cam->transform());
    EXPECT_EQ(cam->transform().Find("../.."), &root->transform());
    EXPECT_EQ(root->transform().Find("Head/Nothing"), nullptr);
    // The world's Find takes a path that starts with the root's name; the transform's Find starts
    // below itself.
    EXPECT_EQ(world.Find("root/Head/Camera"), cam);
}

TEST(Transform, ParentCannotBecomeItsOwnDescendant) {
    World world;
    GameObject* a = world.CreateObject("a");
    GameObject* b = world.CreateObject("b", &a->transform());
    // The new parent is a's own child, which would close a loop, so the call leaves a without a
    // parent.
    a->transform().SetParent(&b->transform());
    EXPECT_EQ(a->transform().parent(), nullptr);
}
