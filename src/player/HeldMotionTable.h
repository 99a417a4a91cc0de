#pragma once
// How every held item sits in the first-person view and moves when it is used
// or reloaded, as one data file (data/motions/HeldMotions.json) rather than
// code per item: named poses, named motions (HeldMotion) and a list of rules
// that give an item its pose, its use motion, its reload motion and, for an
// item without a held model of its own (food, a bandage, bare hands), the
// ItemModel shown in the hand instead.
//
// A rule matches by the item's name ("item"), else by the start of its
// category ("category", the way body places match), else by its kind
// ("kind": the definition's kind, such as "MeleeWeaponItem", or any kind it
// derives from, the nearest first). So a new axe finds the axe's motions by
// its category, and a new kind of gun the gun's by its kind, without anyone
// editing this file.
//
// Poses are the held model's grip relative to the view (x right, y up, z
// forward, metres; rotation Euler degrees). Everything is read once and
// never changed, like the item definitions.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/MathUtil.h"
#include "player/HeldMotion.h"

namespace kestrow {

class Logger;
class UsableItem;

class HeldMotionTable {
  public:
    struct Pose {
        Vector3 position{0.25f, -0.3f, 0.55f};
        Vector3 rotation{0, 0, 0};
        // So close to the eye a full-size bow fills the view: the view shows
        // the held model this much smaller (a held model in the hand, seen
        // from behind, keeps its size).
        float scale = 1;
    };
    // What a rule names; blank for none.
    struct Names {
        std::string pose, use, reload, standIn;
    };
    struct Rule {
        std::string item, category, kind;
        Names names;
    };
    // What an item is held and moved with; null where its rule names nothing
    // (or no rule matches).
    struct Held {
        const Rule* rule = nullptr;
        const Pose* pose = nullptr;
        const HeldMotion* use = nullptr;
        const HeldMotion* reload = nullptr;
        std::string standIn;  // blank: the item's own held model shows
    };

    // The shipped table, read on first use; its problems go to `log` then.
    static const HeldMotionTable& Shipped(const Logger& log);
    // Reads a table. Each malformed pose, motion or rule is left out and
    // described in `problems`; the rest loads.
    static HeldMotionTable Parse(const nlohmann::json& json, std::vector<std::string>& problems);
    static HeldMotionTable LoadFile(const std::filesystem::path& file,
                                    std::vector<std::string>& problems);

    Held For(const UsableItem& item) const;
    const HeldMotion* FindMotion(std::string_view name) const;
    const Pose* FindPose(std::string_view name) const;
    const std::map<std::string, HeldMotion, std::less<>>& motions() const { return motions_; }
    const std::vector<Rule>& rules() const { return rules_; }

    // The kinds an item is, the nearest first, ending with "UsableItem".
    static std::vector<std::string_view> KindsOf(const UsableItem& item);

  private:
    const Rule* Match(const UsableItem& item) const;
    void ParsePoses(const nlohmann::json& json, std::vector<std::string>& problems);
    void ParseMotions(const nlohmann::json& json, std::vector<std::string>& problems);
    void ParseRules(const nlohmann::json& json, std::vector<std::string>& problems);

    std::map<std::string, Pose, std::less<>> poses_;
    std::map<std::string, HeldMotion, std::less<>> motions_;
    std::vector<Rule> rules_;
};

}  // namespace kestrow
