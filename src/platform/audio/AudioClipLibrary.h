#pragma once
// Every clip of the game, by name, synthesised on first use from the recipes
// in the content folder's sounds/*.json:
//
//   { "name": "footstep", "duration": 0.12, "attack": 0.005, "release": 0.1,
//     "volume": 0.6, "layers": [ { "wave": "noise", "volume": 1 },
//                                { "wave": "sine", "frequency": 90, "frequencyEnd": 60 } ] }
//
// Waves: "sine", "square", "triangle", "saw", "noise" (seeded, so a clip is
// the same on every run). A clip fades in over `attack` seconds and out over
// the last `release` seconds; looping ambience sets both to 0. Per world (a
// world registry); clips never change once made, so sources may keep pointers.
#include <filesystem>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/audio/AudioClip.h"

namespace kestrow {

class Logger;

class AudioClipLibrary {
  public:
    // Reads the recipes of `folder` once; a bad recipe is logged and skipped.
    void Load(const std::filesystem::path& folder, Logger& log);
    bool loaded() const { return loaded_; }
    const AudioClip* Find(const std::string& name) const;
    const std::map<std::string, AudioClip>& clips() const { return clips_; }
    // Makes one clip from a recipe; false (with the reason) for a bad one.
    static bool Synthesise(const nlohmann::json& recipe, AudioClip& out, std::string& error);

  private:
    std::map<std::string, AudioClip> clips_;
    bool loaded_ = false;
};

}  // namespace kestrow
