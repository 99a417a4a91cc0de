/*
 * Registers AmmoItem as a kind of ScriptableItem, with no behaviour added.
 */
#include "items/AmmoItem.h"

#include "core/KindRegistry.h"

namespace kestrow {

KESTROW_REGISTER_KIND(ScriptableItem, AmmoItem);

}  // namespace kestrow
