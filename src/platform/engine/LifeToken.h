#pragma once
// Lets a reference notice that what it points at has been destroyed. Objects
// and components each own one; WeakRef holds it weakly.
#include <memory>

namespace kestrow {

struct LifeToken {};
using LifeTokenPtr = std::shared_ptr<LifeToken>;
using LifeTokenWeak = std::weak_ptr<LifeToken>;

}  // namespace kestrow
