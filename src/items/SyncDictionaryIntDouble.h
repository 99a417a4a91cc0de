#pragma once
// A replicated map from a signed 32-bit key to a double: the player's item
// cooldowns (cooldown category hash -> network time at which it ends). Keys
// travel packed (zig-zag, variable length), values as 8-byte doubles, through
// the networking layer's codecs of int32_t and double.
#include <cstdint>

#include "platform/net/SyncDictionary.h"

namespace kestrow {

class SyncDictionaryIntDouble : public SyncDictionary<int32_t, double> {
  public:
    using SyncDictionary::SyncDictionary;
};

}  // namespace kestrow
