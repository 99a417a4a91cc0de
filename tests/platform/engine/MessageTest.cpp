/*
 * Checks messages sent to an object by name: the handlers its components registered receive a
 * typed argument, and SendMessage returns how many of them ran.
 */
#include <gtest/gtest.h>

#include <array>

#include "platform/engine/LogCapture.h"
#include "platform/engine/World.h"

using namespace kestrow;

TEST(NamedMessages, ReachEveryHandlerOfTheObjectAndNobodyElse) {
    World world;
    GameObject* o = world.CreateObject("player");
    GameObject* other = world.CreateObject("other");
    std::array<int, 2> got{};
    int calls = 0;
    o->AddComponent<Component>()->HandleMessage<std::array<int, 2>>(
        "OnDragAndDrop_InventorySlot_HotbarSlot",
        [&](const std::array<int, 2>& pair) { got = pair, ++calls; });
    auto* second = o->AddComponent<Component>();
    second->HandleMessage<std::array<int, 2>>("OnDragAndDrop_InventorySlot_HotbarSlot",
                                              [&](const std::array<int, 2>&) { ++calls; });
    second->SetEnabled(false);

    // The argument has the same type the handlers were registered with, std::array<int, 2>, and
    // both handlers count towards the result.
    EXPECT_EQ(o->SendMessage("OnDragAndDrop_InventorySlot_HotbarSlot", std::array<int, 2>{3, 4}),
              2);
    EXPECT_EQ(got, (std::array<int, 2>{3, 4}));
    EXPECT_EQ(calls, 2) << "a message is for the object, disabled components included";
    // A name without a handler is no error for the sender; the result is simply 0.
    EXPECT_EQ(o->SendMessage("OnDragAndClear_Unknown", 1), 0);
    EXPECT_EQ(
        other->SendMessage("OnDragAndDrop_InventorySlot_HotbarSlot", std::array<int, 2>{1, 2}), 0);
}

TEST(NamedMessages, WrongArgumentTypeIsRefusedWithAWarning) {
    World world;
    LogCapture capture(world.log());
    GameObject* o = world.CreateObject("player");
    int calls = 0;
    o->AddComponent<Component>()->HandleMessage<int>("OnDragAndClear_InventorySlot",
                                                     [&](const int&) { ++calls; });
    // A float sent to an int handler is not converted: the handler doesn't run, and it isn't
    // counted in the result.
    EXPECT_EQ(o->SendMessage("OnDragAndClear_InventorySlot", 2.5f), 0);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1u);
}
