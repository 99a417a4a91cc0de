/*
 * Settles the frame cap from the display's rate, the stored setting and a chosen cap, with
 * kHighest as the ceiling on each path.
 */
#include "app/FrameRateCap.h"

#include <algorithm>

#include "platform/engine/StoredSettings.h"

namespace kestrow {

int FrameRateCap::Pick(int displayRefresh, int requested) {
    const int display = displayRefresh > 0 ? displayRefresh : kUnknownDisplayRate;
    // Display 144 with 60 requested gives 144; display unknown with 90 requested gives 90.
    return std::min(std::max(display, requested), kHighest);
}

int FrameRateCap::Effective(int displayRefresh, int requested, int chosen) {
    return chosen > 0 ? std::min(chosen, kHighest) : Pick(displayRefresh, requested);
}

int FrameRateCap::Requested(StoredSettings& settings) {
    return settings.GetInt(kSettingKey, 0);
}

}  // namespace kestrow
