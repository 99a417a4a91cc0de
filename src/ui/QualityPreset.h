#pragma once
// The drawing quality a player picks in one choice: Low, Medium or High, each
// a set of the renderer's knobs (the look, shadows, draw distance, render
// scale) and a frame cap. Low is made for software drawing: the plain look,
// no shadows, a quarter of the pixels and 60 frames a second, so one core of
// a software renderer keeps up. On a first start the game picks Low when the
// renderer is a software one and High otherwise.
#include <optional>
#include <span>
#include <string_view>

#include "platform/render/DisplaySettings.h"

namespace kestrow {

enum class QualityLevel { Low = 0, Medium = 1, High = 2 };

struct QualityPreset {
    QualityLevel level;
    const char* name;
    RenderQuality render;
    int frameCap;  // 0 = the display's rate

    static std::span<const QualityPreset> All();
    static const QualityPreset& Of(QualityLevel level);
    static std::optional<QualityLevel> FromName(std::string_view name);
    // GL_RENDERER of Mesa's software renderers: llvmpipe, softpipe, swrast.
    static bool IsSoftwareRenderer(std::string_view renderer);
    static QualityLevel FirstChoice(std::string_view renderer);
};

}  // namespace kestrow
