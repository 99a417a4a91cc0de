/*
 * Reads a drain entry from JSON, checking that both keys exist, then the state's number, then the
 * drain.
 */
#include "vitals/DrainState.h"

#include <nlohmann/json.hpp>

namespace kestrow {

bool FieldParser<DrainState>::Parse(const nlohmann::json& j, DrainState& out, std::string& error) {
    if (!j.is_object() || !j.contains("state") || !j.contains("drain"))
        return (error = "expected {\"state\": number, \"drain\": number}", false);
    const nlohmann::json& state = j["state"];
    // The type test must come first, since get<int64_t>() throws on a string. A number written as
    // 2.0 is refused as well, being a float to the library.
    if (!state.is_number_integer() || state.get<int64_t>() < 0 ||
        state.get<int64_t>() >= kMoveStateCount)
        return (error = "state must be a move state's number, 0.." +
                        std::to_string(kMoveStateCount - 1),
                false);
    DrainState parsed{static_cast<MoveState>(state.get<int>()), 0};
    if (!FieldParser<int32_t>::Parse(j["drain"], parsed.drain, error))
        return (error = "drain: " + error, false);
    // Assigned only after every check has passed, so a refused entry leaves `out` untouched.
    out = parsed;
    return true;
}

}  // namespace kestrow
