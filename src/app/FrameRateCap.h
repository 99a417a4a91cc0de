#pragma once
// How fast the client's frame loop may run. A still scene drawn in software
// would otherwise take every core it is given, so the loop is capped at the
// display's refresh rate (60 when the display does not tell), unless the
// player's setting asks for more. A setting below the display's rate is not
// a cap: the display cannot show more frames anyway, fewer would only lag.
namespace kestrow {

class StoredSettings;

class FrameRateCap {
  public:
    static constexpr const char* kSettingKey = "MaxFramesPerSecond";
    static constexpr int kUnknownDisplayRate = 60;
    static constexpr int kHighest = 1000;

    // Frames per second at most: `displayRefresh` (0 unknown) or, when higher,
    // `requested` (0 none), never above kHighest.
    static int Pick(int displayRefresh, int requested);
    // A cap the machine's quality choice sets (`chosen`, 0 none) holds as it
    // is, also below the display's rate: the player asked to spend less.
    // Otherwise as Pick.
    static int Effective(int displayRefresh, int requested, int chosen);
    // The setting, 0 when absent.
    static int Requested(StoredSettings& settings);
};

}  // namespace kestrow
