#pragma once
// The frame length every multi-world test steps its worlds by: one fixed step.
namespace kestrow::testing {

constexpr float kFrame = 0.02f;

}  // namespace kestrow::testing
