#pragma once
// Server → client: create (or update) the client's copy of a networked object.
// A scene object is found by its scene id, any other object is built from its
// template. The payload is the full replicated state of every networked
// component of the object, in component order (see NetworkIdentity).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/engine/MathUtil.h"
#include "platform/net/NetworkReader.h"
#include "platform/net/NetworkWriter.h"

namespace kestrow {

struct SpawnMsg {
    static constexpr std::string_view kTypeName = "SpawnMsg";

    uint32_t netId = 0;
    bool isLocalPlayer = false;
    bool isOwner = false;
    uint64_t sceneId = 0;      // 0 for an object made at run time
    std::string templateName;  // empty for a scene object
    std::string name;          // the object's name; empty for a scene object
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 scale{1, 1, 1};
    std::span<const uint8_t> payload;  // a view: valid while the frame is

    void Serialize(NetworkWriter& writer) const;
    bool Deserialize(NetworkReader& reader);
};

}  // namespace kestrow
