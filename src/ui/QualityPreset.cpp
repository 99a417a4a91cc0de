/*
 * Keeps the fixed table of quality presets and finds rows in it by level or by name, and picks the
 * level for a first start from the renderer's name.
 */
#include "ui/QualityPreset.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace kestrow {

namespace {

// The rows have to stand in the order of QualityLevel's values, because Of uses the level as an
// index without a range check.
constexpr std::array<QualityPreset, 3> kPresets = {{
    {QualityLevel::Low,
     "Low",
     {.detailed = false, .shadows = false, .drawDistance = 90, .renderScale = 0.5f},
     60},
    {QualityLevel::Medium,
     "Medium",
     {.detailed = true, .shadows = false, .drawDistance = 160, .renderScale = 0.75f},
     60},
    {QualityLevel::High,
     "High",
     {.detailed = true, .shadows = true, .drawDistance = 0, .renderScale = 1},
     0},
}};

}  // namespace

std::span<const QualityPreset> QualityPreset::All() {
    return kPresets;
}

const QualityPreset& QualityPreset::Of(QualityLevel level) {
    return kPresets[static_cast<size_t>(level)];
}

// The match is exact, case included: "low" finds nothing, and the caller decides what that means.
std::optional<QualityLevel> QualityPreset::FromName(std::string_view name) {
    for (const QualityPreset& p : kPresets)
        if (name == p.name) return p.level;
    return std::nullopt;
}

bool QualityPreset::IsSoftwareRenderer(std::string_view renderer) {
    // Lowering the case first lets the name be found anywhere in the text, however it is written.
    std::string lower(renderer);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* software : {"llvmpipe", "softpipe", "swrast"})
        if (lower.find(software) != std::string::npos) return true;
    return false;
}

// Medium is never picked here; only the player can choose it.
QualityLevel QualityPreset::FirstChoice(std::string_view renderer) {
    return IsSoftwareRenderer(renderer) ? QualityLevel::Low : QualityLevel::High;
}

}  // namespace kestrow
