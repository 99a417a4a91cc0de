/*
 * Checks that the component reads its object's name once, answers from that cache until it is
 * blank, and writes a name set through it to both the cache and the object.
 */
#include <gtest/gtest.h>

#include "core/NetworkBehaviourNonAlloc.h"
#include "platform/engine/World.h"

using namespace kestrow;

TEST(NetworkBehaviourNonAlloc, NameIsReadOnceAndSetThroughBoth) {
    World world;
    GameObject* o = world.CreateObject("Alice");
    auto* c = o->AddComponent<NetworkBehaviourNonAlloc>();
    EXPECT_FALSE(c->cachedName.has_value());
    EXPECT_EQ(c->name(), "Alice");
    o->SetName("Renamed");
    EXPECT_EQ(c->name(), "Alice") << "a rename behind the cache's back is not seen";
    c->SetName("Bob");
    EXPECT_EQ(o->name(), "Bob");
    EXPECT_EQ(c->name(), "Bob");
    c->cachedName = "   ";
    EXPECT_EQ(c->name(), "Bob") << "a blank cache is read again";
}
