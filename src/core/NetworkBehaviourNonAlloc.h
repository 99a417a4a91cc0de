#pragma once
// The base of every networked component of the game. It remembers its object's
// name after the first read, so the registries keyed by name (players, storages,
// furnaces) and every database call read it without building a new text.
#include <optional>
#include <string>

#include "platform/net/NetworkBehaviour.h"

namespace kestrow {

class NetworkBehaviourNonAlloc : public NetworkBehaviour {
  public:
    // None until the first read of name().
    std::optional<std::string> cachedName;

    // The cached name; read from the object (and cached) while the cache is
    // none, empty or only white space. A rename of the object that bypasses
    // SetName keeps answering the old name.
    const std::string& name();
    // Names the object and the cache alike.
    void SetName(const std::string& value);
};

}  // namespace kestrow
