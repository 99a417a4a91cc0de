#pragma once
// One entry of Endurance.drainStates: while the movement is in `state`, the
// endurance changes by `drain` per tick instead of recovering. Written in
// templates as {"state": 2, "drain": -1} (the state's number).
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/FieldParser.h"
#include "vitals/MoveState.h"

namespace kestrow {

struct DrainState {
    MoveState state = MoveState::IDLE;
    int32_t drain = 0;

    bool operator==(const DrainState&) const = default;
};

template <>
struct FieldParser<DrainState> {
    // Refuses a state number that names no move state.
    static bool Parse(const nlohmann::json& j, DrainState& out, std::string& error);
};

}  // namespace kestrow
