#include "player/HeldMotionTable.h"

#include <fstream>

#include "player/kinds/EquipmentItem.h"
#include "player/kinds/MeleeWeaponItem.h"
#include "player/kinds/PotionItem.h"
#include "player/kinds/RangedProjectileWeaponItem.h"
#include "player/kinds/RangedRaycastWeaponItem.h"
#include "player/kinds/StructureItem.h"
#include "platform/engine/DataFolder.h"
#include "platform/engine/Logger.h"

namespace kestrow {

namespace {

// A missing field keeps the default already in `out`. A failure can leave the first components
// overwritten, so ParsePoses drops the whole pose then.
bool ReadVector(const nlohmann::json& json, const char* field, Vector3& out) {
    auto it = json.find(field);
    if (it == json.end()) return true;
    if (!it->is_array() || it->size() != 3) return false;
    for (size_t i = 0; i < 3; ++i) {
        if (!(*it)[i].is_number()) return false;
        out[static_cast<int>(i)] = (*it)[i].get<float>();
    }
    return true;
}

bool ReadText(const nlohmann::json& json, const char* field, std::string& out) {
    auto it = json.find(field);
    if (it == json.end()) return true;
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

// True for the kind itself and for anything derived from it, which is why one item can match
// several kinds in KindsOf.
template <class Kind>
bool Is(const UsableItem& item) {
    return dynamic_cast<const Kind*>(&item) != nullptr;
}

}  // namespace

const HeldMotionTable& HeldMotionTable::Shipped(const Logger& log) {
    // The initialiser runs once, on the first call, so problems reach only that caller's log.
    // Capturing `log` by reference is fine because the lambda is finished before the call returns.
    static const HeldMotionTable table = [&log] {
        std::vector<std::string> problems;
        const std::filesystem::path file = ContentFolder() / "motions" / "HeldMotions.json";
        HeldMotionTable loaded = LoadFile(file, problems);
        for (const std::string& problem : problems)
            log.Error(file.string() + ": " + problem);
        return loaded;
    }();
    return table;
}

HeldMotionTable HeldMotionTable::LoadFile(const std::filesystem::path& file,
                                          std::vector<std::string>& problems) {
    std::ifstream in(file);
    if (!in) {
        problems.push_back("cannot be read; held items keep still");
        return {};
    }
    // The false turns exceptions off: broken JSON comes back as a discarded value, which the next
    // check catches.
    nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded()) {
        problems.push_back("is not valid JSON; held items keep still");
        return {};
    }
    return Parse(json, problems);
}

HeldMotionTable HeldMotionTable::Parse(const nlohmann::json& json,
                                       std::vector<std::string>& problems) {
    HeldMotionTable table;
    if (!json.is_object()) {
        problems.push_back("the table is not an object");
        return table;
    }
    // Poses and motions must be in place before the rules, because ParseRules looks up each name
    // to report unknown ones; in another order good names would be reported. A missing section
    // falls back to an empty one and is no problem.
    table.ParsePoses(json.value("poses", nlohmann::json::object()), problems);
    table.ParseMotions(json.value("motions", nlohmann::json::object()), problems);
    table.ParseRules(json.value("items", nlohmann::json::array()), problems);
    return table;
}

void HeldMotionTable::ParsePoses(const nlohmann::json& json, std::vector<std::string>& problems) {
    if (!json.is_object()) return problems.push_back("poses is not an object");
    for (const auto& [name, value] : json.items()) {
        Pose pose;
        // The scale must be above zero. It is only checked here and is read further down, once the
        // whole pose has passed.
        const bool read = value.is_object() && ReadVector(value, "position", pose.position) &&
                          ReadVector(value, "rotation", pose.rotation) &&
                          (!value.contains("scale") ||
                           (value["scale"].is_number() && value["scale"].get<float>() > 0));
        if (!read) {
            problems.push_back("pose \"" + name +
                               "\" skipped: position and rotation are three numbers each, "
                               "scale a positive number");
            continue;
        }
        if (value.contains("scale")) pose.scale = value["scale"].get<float>();
        poses_[name] = pose;
    }
}

void HeldMotionTable::ParseMotions(const nlohmann::json& json, std::vector<std::string>& problems) {
    if (!json.is_object()) return problems.push_back("motions is not an object");
    for (const auto& [name, value] : json.items()) {
        HeldMotion motion;
        std::string error;
        if (!HeldMotion::Parse(name, value, motion, error)) {
            problems.push_back("motion \"" + name + "\" skipped: " + error);
            continue;
        }
        motions_[name] = std::move(motion);
    }
}

void HeldMotionTable::ParseRules(const nlohmann::json& json, std::vector<std::string>& problems) {
    if (!json.is_array()) return problems.push_back("items is not a list");
    for (const auto& value : json) {
        Rule rule;
        const bool read =
            value.is_object() && ReadText(value, "item", rule.item) &&
            ReadText(value, "category", rule.category) && ReadText(value, "kind", rule.kind) &&
            ReadText(value, "pose", rule.names.pose) && ReadText(value, "use", rule.names.use) &&
            ReadText(value, "reload", rule.names.reload) &&
            ReadText(value, "standIn", rule.names.standIn);
        // Each non-empty field adds one: a rule with both an item and a kind gives 2 and is
        // skipped, as is one with none. A blank text counts as absent.
        const int matches = !rule.item.empty() + !rule.category.empty() + !rule.kind.empty();
        if (!read || matches != 1) {
            problems.push_back(
                "a rule skipped: it names exactly one of item, category or kind, "
                "and its fields are texts");
            continue;
        }
        // An unknown name is reported but the rule stays: its other names still work, and For
        // gives null for the unknown one. A blank name means none and is not reported.
        auto unknown = [&](const std::string& name, bool known, const char* what) {
            if (!name.empty() && !known)
                problems.push_back(std::string("a rule names an unknown ") + what + " \"" + name +
                                   "\"");
        };
        unknown(rule.names.pose, FindPose(rule.names.pose) != nullptr, "pose");
        unknown(rule.names.use, FindMotion(rule.names.use) != nullptr, "motion");
        unknown(rule.names.reload, FindMotion(rule.names.reload) != nullptr, "motion");
        rules_.push_back(std::move(rule));
    }
}

// The order matters, because Match takes the first kind that has a rule. A derived kind must
// therefore be listed before its base, or the base's rule would win; a new kind needs its line
// here before rules can name it.
std::vector<std::string_view> HeldMotionTable::KindsOf(const UsableItem& item) {
    std::vector<std::string_view> kinds;
    if (Is<RangedProjectileWeaponItem>(item)) kinds.push_back("RangedProjectileWeaponItem");
    if (Is<RangedRaycastWeaponItem>(item)) kinds.push_back("RangedRaycastWeaponItem");
    if (Is<RangedWeaponItem>(item)) kinds.push_back("RangedWeaponItem");
    if (Is<MeleeWeaponItem>(item)) kinds.push_back("MeleeWeaponItem");
    if (Is<WeaponItem>(item)) kinds.push_back("WeaponItem");
    if (Is<PotionItem>(item)) kinds.push_back("PotionItem");
    if (Is<StructureItem>(item)) kinds.push_back("StructureItem");
    if (Is<EquipmentItem>(item)) kinds.push_back("EquipmentItem");
    kinds.push_back("UsableItem");
    return kinds;
}

// Three passes, so an item name beats a category and a category beats a kind wherever the rules
// stand in the list. Within the category pass the first match wins, not the longest: "Weapon"
// listed before "Weapon/Axe" would take the axes too.
const HeldMotionTable::Rule* HeldMotionTable::Match(const UsableItem& item) const {
    for (const Rule& rule : rules_)
        if (!rule.item.empty() && rule.item == item.name()) return &rule;
    for (const Rule& rule : rules_)
        if (!rule.category.empty() && item.category.starts_with(rule.category)) return &rule;
    // Kinds are the outer loop, so a rule for a nearer kind wins even when a rule for "UsableItem"
    // stands earlier in the list.
    for (std::string_view kind : KindsOf(item))
        for (const Rule& rule : rules_)
            if (rule.kind == kind) return &rule;
    return nullptr;
}

HeldMotionTable::Held HeldMotionTable::For(const UsableItem& item) const {
    Held held;
    held.rule = Match(item);
    if (!held.rule) return held;
    held.pose = FindPose(held.rule->names.pose);
    held.use = FindMotion(held.rule->names.use);
    held.reload = FindMotion(held.rule->names.reload);
    held.standIn = held.rule->names.standIn;
    return held;
}

const HeldMotion* HeldMotionTable::FindMotion(std::string_view name) const {
    auto it = motions_.find(name);
    return it != motions_.end() ? &it->second : nullptr;
}

const HeldMotionTable::Pose* HeldMotionTable::FindPose(std::string_view name) const {
    auto it = poses_.find(name);
    return it != poses_.end() ? &it->second : nullptr;
}

}  // namespace kestrow
