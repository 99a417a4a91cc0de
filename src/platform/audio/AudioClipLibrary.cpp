/*
 * Builds sound clips from JSON recipes by adding up simple waves, and keeps them by name. The
 * first Load passes the recipe files of a folder to Synthesise, which reads the layers, then sums
 * their waves for each sample and shapes the sum with a fade envelope. Find only searches what
 * Load has stored, so Load has to come first.
 */
#include "platform/audio/AudioClipLibrary.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/engine/Logger.h"
#include "platform/engine/MathUtil.h"

namespace kestrow {

namespace {

enum class WaveKind { Sine, Square, Triangle, Saw, Noise };
// ReadLayer casts the index of a match to WaveKind, so both lists must keep the same order.
constexpr const char* kWaves[] = {"sine", "square", "triangle", "saw", "noise"};

struct Layer {
    WaveKind wave = WaveKind::Sine;
    float frequency = 440;
    float frequencyEnd = -1;  // no sweep
    float volume = 1;
};

bool ReadLayer(const nlohmann::json& j, Layer& out, std::string& error) {
    if (!j.is_object()) return (error = "a layer must be an object", false);
    std::string wave = j.value("wave", "sine");
    out.frequency = j.value("frequency", out.frequency);
    // Without an end frequency the start serves for both, so the pitch stays constant and the -1
    // default never reaches the synthesis.
    out.frequencyEnd = j.value("frequencyEnd", out.frequency);
    out.volume = j.value("volume", out.volume);
    for (size_t i = 0; i < std::size(kWaves); ++i)
        if (wave == kWaves[i]) return (out.wave = static_cast<WaveKind>(i), true);
    return (error = "unknown wave \"" + wave + "\"", false);
}

// The phase counts cycles, not radians, and only its fraction matters. The triangle starts at 1,
// reaches -1 at half a cycle and climbs back. Noise ignores the phase and draws a new number per
// call.
float Wave(WaveKind wave, float phase, std::minstd_rand& noise) {
    float cycle = phase - std::floor(phase);
    switch (wave) {
        case WaveKind::Sine:
            return std::sin(2 * math::kPi * cycle);
        case WaveKind::Square:
            return cycle < 0.5f ? 1.0f : -1.0f;
        case WaveKind::Triangle:
            return 4 * std::abs(cycle - 0.5f) - 1;
        case WaveKind::Saw:
            return 2 * cycle - 1;
        case WaveKind::Noise:
            break;
    }
    return std::uniform_real_distribution<float>(-1, 1)(noise);
}

// The smaller of the two fades wins, so they may overlap. With a duration of 0.12 and a release of
// 0.1, t = 0.07 leaves 0.05 s and gives 0.5.
float Envelope(float t, float duration, float attack, float release) {
    float in = attack > 0 ? std::min(t / attack, 1.0f) : 1.0f;
    float out = release > 0 ? std::min((duration - t) / release, 1.0f) : 1.0f;
    return std::max(std::min(in, out), 0.0f);
}

}  // namespace

bool AudioClipLibrary::Synthesise(const nlohmann::json& recipe, AudioClip& out,
                                  std::string& error) {
    try {
        out.name = recipe.at("name").get<std::string>();
        float duration = recipe.at("duration").get<float>();
        // Written as a negation so that NaN is refused too.
        if (!(duration > 0 && duration <= 60)) return (error = "duration must be 0..60 s", false);
        float attack = recipe.value("attack", 0.0f), release = recipe.value("release", 0.0f);
        float volume = recipe.value("volume", 1.0f);
        std::vector<Layer> layers;
        for (const auto& j : recipe.at("layers"))
            if (!ReadLayer(j, layers.emplace_back(), error)) return false;
        // All noise layers draw from this one generator in turn, so adding one changes how the
        // others sound.
        std::minstd_rand noise(recipe.value("seed", 1u));
        size_t count = static_cast<size_t>(duration * static_cast<float>(out.sampleRate));
        out.samples.resize(count);
        std::vector<float> phases(layers.size(), 0.0f);
        for (size_t i = 0; i < count; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(out.sampleRate);
            float value = 0;
            for (size_t l = 0; l < layers.size(); ++l) {
                const Layer& layer = layers[l];
                float f = math::Lerp(layer.frequency, layer.frequencyEnd, t / duration);
                // The phase is summed step by step because the frequency may sweep. For 90 to 60
                // Hz, multiplying the current frequency by the time would end up sounding at 30
                // Hz.
                phases[l] += f / static_cast<float>(out.sampleRate);
                value += Wave(layer.wave, phases[l], noise) * layer.volume;
            }
            value *= volume * Envelope(t, duration, attack, release);
            // Layers can add up to more than 1, and a value outside the 16-bit range must not
            // reach the cast.
            out.samples[i] = static_cast<int16_t>(std::clamp(value, -1.0f, 1.0f) * 32767.0f);
        }
        return true;
    } catch (const nlohmann::json::exception& e) {
        // A missing required key or a value of the wrong type throws and ends up here.
        error = e.what();
        return false;
    }
}

void AudioClipLibrary::Load(const std::filesystem::path& folder, Logger& log) {
    if (loaded_) return;
    // Set before the folder is checked, so a missing folder is not tried again.
    loaded_ = true;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        nlohmann::json recipe = nlohmann::json::parse(in, nullptr, false);
        AudioClip clip;
        std::string error = recipe.is_discarded() ? "not JSON" : "";
        if (error.empty() && Synthesise(recipe, clip, error))
            clips_[clip.name] = std::move(clip);
        else
            log.Error("sound " + entry.path().filename().string() + ": " + error);
    }
}

const AudioClip* AudioClipLibrary::Find(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : &it->second;
}

}  // namespace kestrow
