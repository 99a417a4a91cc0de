#pragma once
// A sound's samples: mono, 16-bit, at `sampleRate`. Clips are synthesised from
// the recipes in data/sounds (see AudioClipLibrary), so a server knows their
// lengths without any audio device.
#include <cstdint>
#include <string>
#include <vector>

namespace kestrow {

struct AudioClip {
    static constexpr int kSampleRate = 44100;

    std::string name;
    int sampleRate = kSampleRate;
    std::vector<int16_t> samples;

    float length() const {
        return static_cast<float>(samples.size()) / static_cast<float>(sampleRate);
    }
};

}  // namespace kestrow
