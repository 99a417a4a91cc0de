/*
 * Turns one motion's JSON into tracks of keys and gives a track's pose at a share of the motion.
 * Parse passes each track to ReadTrack, which passes each key to ReadKey, and the first failure
 * ends the whole read with its reason in `error`. Sample's binary search depends on the ascending
 * `at` order that ReadTrack enforces.
 */
#include "player/HeldMotion.h"

#include <algorithm>
#include <cmath>

namespace kestrow {

namespace {

// Ignores `at`, since Sample sets it to the share asked for; the tolerance absorbs rounding in
// authored values.
bool AtRest(const HeldMotion::Key& key) {
    constexpr float kTolerance = 1e-5f;
    for (int i = 0; i < 3; ++i)
        if (std::abs(key.position[i]) > kTolerance || std::abs(key.rotation[i]) > kTolerance)
            return false;
    return true;
}

// A missing field succeeds and leaves `out` as it was, so a key such as {"at": 0} keeps its zero
// offset and turn.
bool ReadVector(const nlohmann::json& json, const char* field, Vector3& out, std::string& error) {
    auto it = json.find(field);
    if (it == json.end()) return true;
    if (!it->is_array() || it->size() != 3) {
        error = std::string(field) + " is not three numbers";
        return false;
    }
    for (size_t i = 0; i < 3; ++i) {
        if (!(*it)[i].is_number()) {
            error = std::string(field) + " is not three numbers";
            return false;
        }
        out[static_cast<int>(i)] = (*it)[i].get<float>();
    }
    return true;
}

bool ReadKey(const nlohmann::json& json, HeldMotion::Key& key, std::string& error) {
    if (!json.is_object() || !json.contains("at") || !json["at"].is_number()) {
        error = "a key without a number \"at\"";
        return false;
    }
    key.at = json["at"].get<float>();
    // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
    if (!(key.at >= 0 && key.at <= 1)) {
        error = "a key's \"at\" lies outside 0..1";
        return false;
    }
    return ReadVector(json, "position", key.position, error) &&
           ReadVector(json, "rotation", key.rotation, error);
}

bool ReadTrack(const nlohmann::json& json, HeldMotion::Track& track, std::string& error) {
    if (!json.is_object() || !json.contains("keys") || !json["keys"].is_array()) {
        error = "a track without a list of keys";
        return false;
    }
    if (json.contains("part")) {
        if (!json["part"].is_string()) {
            error = "a track's part is not a name";
            return false;
        }
        track.part = json["part"].get<std::string>();
    }
    for (const auto& item : json["keys"]) {
        HeldMotion::Key key;
        if (!ReadKey(item, key, error)) return false;
        // Equal neighbours pass, which allows a sudden jump: at exactly that share the later of
        // the two keys is taken.
        if (!track.keys.empty() && key.at < track.keys.back().at) {
            error = "keys out of order";
            return false;
        }
        track.keys.push_back(key);
    }
    return true;
}

}  // namespace

HeldMotion::Key HeldMotion::Sample(const Track& track, float share) {
    const std::vector<Key>& keys = track.keys;
    if (keys.empty()) return {share, {0, 0, 0}, {0, 0, 0}};
    Key out;
    if (share <= keys.front().at) {
        out = keys.front();
    } else if (share >= keys.back().at) {
        out = keys.back();
    } else {
        // The two branches above leave a share strictly between the first and last key, so `next`
        // is neither begin() nor end() and `next - 1` exists.
        auto next = std::upper_bound(keys.begin(), keys.end(), share,
                                     [](float s, const Key& k) { return s < k.at; });
        const Key& b = *next;
        const Key& a = *(next - 1);
        const float span = b.at - a.at;
        float t = span > 0 ? (share - a.at) / span : 1;
        // With keys at 0 and 0.5, a share of 0.125 gives t = 0.25, which eases to 0.0625 * 2.5 =
        // 0.156.
        t = t * t * (3 - 2 * t);
        out.position = a.position + (b.position - a.position) * t;
        out.rotation = a.rotation + (b.rotation - a.rotation) * t;
    }
    out.at = share;
    return out;
}

const HeldMotion::Track* HeldMotion::Whole() const {
    for (const Track& track : tracks)
        if (track.part.empty()) return &track;
    return nullptr;
}

bool HeldMotion::StartsAndEndsAtRest() const {
    // A track without keys samples as zero and so passes, as does a motion without tracks.
    for (const Track& track : tracks)
        if (!AtRest(Sample(track, 0)) || !AtRest(Sample(track, 1))) return false;
    return true;
}

bool HeldMotion::Parse(const std::string& name, const nlohmann::json& json, HeldMotion& out,
                       std::string& error) {
    // Drops whatever `out` held before. After a failure it keeps the tracks read so far, so use it
    // only when this returns true.
    out = HeldMotion{};
    out.name = name;
    if (!json.is_object() || !json.contains("tracks") || !json["tracks"].is_array()) {
        error = "no list of tracks";
        return false;
    }
    if (json.contains("seconds")) {
        if (!json["seconds"].is_number() || !(json["seconds"].get<float>() > 0)) {
            error = "seconds is not a positive number";
            return false;
        }
        out.seconds = json["seconds"].get<float>();
    }
    for (const auto& item : json["tracks"]) {
        Track track;
        if (!ReadTrack(item, track, error)) return false;
        out.tracks.push_back(std::move(track));
    }
    return true;
}

}  // namespace kestrow
