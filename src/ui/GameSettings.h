#pragma once
// The player's settings of this machine, kept in the stored settings and
// applied at once: the key bindings (KeyBindings), the mouse's sensitivity
// and inverted Y, the field of view, the master, effects and ambience volume,
// the window's mode and size and the quality preset. Absent values keep the
// game's own (the player class's sensitivity, the camera's field of view).
//
// SettingsApplier puts them into the world; the settings screen changes them
// through the setters here, which store at once.
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/render/DisplaySettings.h"
#include "ui/QualityPreset.h"

namespace kestrow {

class StoredSettings;
class World;

class GameSettings {
  public:
    static constexpr const char* kSensitivityKey = "MouseSensitivity";
    static constexpr const char* kInvertYKey = "InvertMouseY";
    static constexpr const char* kFieldOfViewKey = "FieldOfView";
    static constexpr const char* kMasterVolumeKey = "SoundVolume";
    static constexpr const char* kEffectsVolumeKey = "EffectsVolume";
    static constexpr const char* kAmbienceVolumeKey = "AmbienceVolume";
    static constexpr const char* kWindowModeKey = "WindowMode";
    static constexpr const char* kResolutionKey = "Resolution";
    static constexpr const char* kQualityKey = "QualityPreset";
    static constexpr float kMinFieldOfView = 50;
    static constexpr float kMaxFieldOfView = 100;

    explicit GameSettings(StoredSettings& settings) : s_(settings) {}

    bool invertY() const;
    void SetInvertY(bool invert);
    std::optional<float> fieldOfView() const;
    void SetFieldOfView(float degrees);  // clamped to the limits
    float volume(const char* key) const;
    void SetVolume(const char* key, float volume);  // clamped to 0..1
    WindowMode windowMode() const;
    void SetWindowMode(WindowMode mode);
    // "1280x720"; 0x0 when absent or unreadable.
    glm::ivec2 resolution() const;
    void SetResolution(glm::ivec2 size);
    QualityLevel quality() const;  // High when absent
    void SetQuality(QualityLevel level);
    // On the first start (nothing chosen yet) with a known renderer: Low for
    // a software renderer, else High, stored. True when it chose.
    bool ChooseFirstQuality(const std::string& renderer);

    static const std::vector<glm::ivec2>& Resolutions();
    static const char* WindowModeName(WindowMode mode);
    // Everything but the keys: the display settings, the volumes, the mouse's
    // Y axis and the local player's field of view.
    static void Apply(World& world);

  private:
    StoredSettings& s_;
};

}  // namespace kestrow
