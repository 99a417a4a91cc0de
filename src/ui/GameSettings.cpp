/*
 * Turns the player's stored choices into typed values and carries them into a running world.
 * Getters replace absent or unusable entries with a fallback, since the stored text can hold
 * anything, and the setters only write to the store. Apply reads everything back through the same
 * getters and hands it to the display, the audio groups, the mouse axis and the local player's
 * zoom, so the world gets the same checked values a caller sees.
 */
#include "ui/GameSettings.h"

#include <cstdio>

#include "platform/audio/AudioListener.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/StoredSettings.h"
#include "platform/engine/World.h"
#include "platform/input/InputService.h"
#include "player/Player.h"
#include "player/Zoom.h"

namespace kestrow {

bool GameSettings::invertY() const {
    return s_.GetInt(kInvertYKey, 0) != 0;
}

void GameSettings::SetInvertY(bool invert) {
    s_.SetInt(kInvertYKey, invert ? 1 : 0);
}

// An absent key gives nullopt rather than a default, so Apply can leave the camera's own angle
// alone. A stored value is clamped on reading as well: 120 comes back as 100.
std::optional<float> GameSettings::fieldOfView() const {
    if (!s_.HasKey(kFieldOfViewKey)) return std::nullopt;
    return math::Clamp(s_.GetFloat(kFieldOfViewKey), kMinFieldOfView, kMaxFieldOfView);
}

void GameSettings::SetFieldOfView(float degrees) {
    s_.SetFloat(kFieldOfViewKey, math::Clamp(degrees, kMinFieldOfView, kMaxFieldOfView));
}

float GameSettings::volume(const char* key) const {
    return math::Clamp01(s_.GetFloat(key, 1));
}

void GameSettings::SetVolume(const char* key, float volume) {
    s_.SetFloat(key, math::Clamp01(volume));
}

WindowMode GameSettings::windowMode() const {
    const std::string name = s_.GetString(kWindowModeKey, "Windowed");
    for (WindowMode m : {WindowMode::Windowed, WindowMode::Borderless, WindowMode::Fullscreen})
        if (name == WindowModeName(m)) return m;
    return WindowMode::Windowed;
}

void GameSettings::SetWindowMode(WindowMode mode) {
    s_.SetString(kWindowModeKey, WindowModeName(mode));
}

glm::ivec2 GameSettings::resolution() const {
    const std::string text = s_.GetString(kResolutionKey, "");
    int w = 0, h = 0;
    char tail = 0;
    // The trailing %c catches anything after the height: "1280x720" fills two fields and passes,
    // "1280x720p" fills three and is refused, "1280x" fills only one.
    if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &tail) != 2) return {0, 0};
    // Sizes outside 320x200 to 16384x16384 give 0x0 just as unreadable text does, so callers have
    // one value to test for.
    if (w < 320 || h < 200 || w > 16384 || h > 16384) return {0, 0};
    return {w, h};
}

void GameSettings::SetResolution(glm::ivec2 size) {
    s_.SetString(kResolutionKey, std::to_string(size.x) + "x" + std::to_string(size.y));
}

QualityLevel GameSettings::quality() const {
    return QualityPreset::FromName(s_.GetString(kQualityKey, "")).value_or(QualityLevel::High);
}

void GameSettings::SetQuality(QualityLevel level) {
    s_.SetString(kQualityKey, QualityPreset::Of(level).name);
}

// An empty renderer name stores nothing, which leaves the choice open for a later call. A stored
// name that matches no preset counts as no choice and is overwritten.
bool GameSettings::ChooseFirstQuality(const std::string& renderer) {
    if (renderer.empty() || QualityPreset::FromName(s_.GetString(kQualityKey, ""))) return false;
    SetQuality(QualityPreset::FirstChoice(renderer));
    return true;
}

const std::vector<glm::ivec2>& GameSettings::Resolutions() {
    static const std::vector<glm::ivec2> kSizes = {{1280, 720},  {1366, 768},  {1600, 900},
                                                   {1920, 1080}, {2560, 1440}, {3840, 2160}};
    return kSizes;
}

const char* GameSettings::WindowModeName(WindowMode mode) {
    switch (mode) {
        case WindowMode::Borderless:
            return "Borderless";
        case WindowMode::Fullscreen:
            return "Fullscreen";
        case WindowMode::Windowed:
            break;
    }
    return "Windowed";
}

void GameSettings::Apply(World& world) {
    const GameSettings settings(world.settings());
    DisplaySettings& display = DisplaySettings::Of(world);
    const QualityPreset& preset = QualityPreset::Of(settings.quality());
    display.SetQuality(preset.render);
    display.SetFrameCap(preset.frameCap);
    display.SetWindow(settings.windowMode(), settings.resolution());
    AudioListener::SetVolume(world, settings.volume(kMasterVolumeKey));
    AudioListener::SetGroupVolume(world, AudioGroup::Effects, settings.volume(kEffectsVolumeKey));
    AudioListener::SetGroupVolume(world, AudioGroup::Ambience, settings.volume(kAmbienceVolumeKey));
    if (auto* input = world.service<InputService>())
        input->SetAxisInverted("Mouse Y", settings.invertY());
    // No stored angle, no local player or no Zoom on the player each leave the field of view as it
    // is.
    const std::optional<float> fov = settings.fieldOfView();
    Player* player = Player::localPlayer(world);
    Zoom* zoom = player ? player->GetComponent<Zoom>() : nullptr;
    if (fov && zoom) zoom->defaultFieldOfView = *fov;
}

}  // namespace kestrow
