/*
 * Stores display choices and counts real changes. Each setter compares the wanted value with the
 * stored one and raises revision only when they differ, so repeating a call causes no work for
 * readers.
 */
#include "platform/render/DisplaySettings.h"

#include <algorithm>

#include "platform/engine/World.h"

namespace kestrow {

DisplaySettings& DisplaySettings::Of(World& world) {
    return world.registry<DisplaySettings>();
}

void DisplaySettings::SetQuality(const RenderQuality& q) {
    RenderQuality next = q;
    // Limits are applied before the comparison: asking for scale 2 when 1 is stored is no change.
    next.renderScale = std::clamp(next.renderScale, 0.25f, 1.0f);
    next.drawDistance = std::max(next.drawDistance, 0.0f);
    if (next == quality) return;
    quality = next;
    ++revision;
}

void DisplaySettings::SetWindow(WindowMode mode, glm::ivec2 size) {
    if (mode == windowMode && size == resolution) return;
    windowMode = mode;
    resolution = size;
    ++revision;
}

void DisplaySettings::SetFrameCap(int framesPerSecond) {
    framesPerSecond = std::max(framesPerSecond, 0);
    if (framesPerSecond == frameCap) return;
    frameCap = framesPerSecond;
    ++revision;
}

}  // namespace kestrow
