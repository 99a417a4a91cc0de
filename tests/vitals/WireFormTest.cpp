#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "VitalsSession.h"
#include "VitalsTemplates.h"
#include "vitals/Combat.h"
#include "vitals/Health.h"

using namespace kestrow;
using namespace kestrow::testing;

namespace {

std::vector<uint8_t> Bytes(const NetworkWriter& writer) {
    auto span = writer.ToSpan();
    return {span.begin(), span.end()};
}

template <class T>
std::vector<uint8_t> Serialized(T& component, bool initialState) {
    NetworkWriter writer;
    component.OnSerialize(writer, initialState);
    return Bytes(writer);
}

}  // namespace

// What a client of another build must read: an energy's stored value as a
// packed integer, combat time as a plain double, each its component's only
// replicated field (dirty bit 0x1).
TEST(WireForm, EnergySendsItsStoredValuePackedAndCombatItsTimeAsADouble) {
    VitalsSession session;
    GameObject* survivor = session.Spawn(SurvivorTemplate());
    auto& health = *survivor->GetComponent<Health>();
    auto& combat = *survivor->GetComponent<Combat>();
    health.ClearAllDirtyBits();
    health.SetCurrent(37);
    combat.lastCombatTime = 12.5;

    NetworkWriter full;
    full.WritePackedInt32(37);
    EXPECT_EQ(Serialized(health, true), Bytes(full));
    NetworkWriter delta;
    delta.WritePackedUInt64(0x1);
    delta.WritePackedInt32(37);
    EXPECT_EQ(Serialized(health, false), Bytes(delta));

    NetworkWriter time;
    time.WriteDouble(12.5);
    EXPECT_EQ(Serialized(combat, true), Bytes(time));
}
