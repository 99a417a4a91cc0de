#pragma once
// Server → client: load this scene (the server changed scene).
#include <string>
#include <string_view>

#include "platform/net/NetworkReader.h"
#include "platform/net/NetworkWriter.h"

namespace kestrow {

struct SceneMsg {
    static constexpr std::string_view kTypeName = "SceneMsg";

    std::string sceneName;

    void Serialize(NetworkWriter& writer) const { writer.WriteString(sceneName); }
    bool Deserialize(NetworkReader& reader) { return reader.ReadString(sceneName); }
};

}  // namespace kestrow
