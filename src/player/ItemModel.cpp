/*
 * Turns an item's free-form name into a small figure made of primitive shapes. A table built once
 * and shared by every instance holds the parts of each model; a name is matched against it
 * exactly, then by the words it contains, and ends at the fallback when nothing fits. Showing a
 * model replaces the object's one child root with a new one that carries the scale and layer, with
 * a child object per part under it. The object remembers the name it shows, so asking for the same
 * model again costs nothing.
 */
#include "player/ItemModel.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <utility>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/render/MeshShape.h"

namespace kestrow {

// The strings are the keys that templates write, so a renamed member must keep its string or
// existing templates lose the field.
KESTROW_COMPONENT(ItemModel) {
    type.Field("model", &ItemModel::model);
    type.Field("scale", &ItemModel::scale);
    type.Field("castShadows", &ItemModel::castShadows);
}

namespace {

using Part = ItemModel::Part;

// Red, green, blue and alpha. Only kGlass has an alpha below 1.
const glm::vec4 kWood{0.55f, 0.38f, 0.22f, 1}, kBark{0.36f, 0.25f, 0.15f, 1},
    kEndGrain{0.78f, 0.64f, 0.44f, 1}, kStone{0.56f, 0.56f, 0.54f, 1},
    kSteel{0.72f, 0.74f, 0.78f, 1}, kDark{0.16f, 0.16f, 0.18f, 1}, kLeather{0.42f, 0.26f, 0.14f, 1},
    kBerry{0.62f, 0.06f, 0.16f, 1}, kLeaf{0.2f, 0.45f, 0.16f, 1},
    kGlass{0.55f, 0.78f, 0.85f, 0.75f}, kCork{0.66f, 0.5f, 0.32f, 1},
    kFeather{0.92f, 0.9f, 0.86f, 1}, kTwine{0.78f, 0.7f, 0.5f, 1}, kSkin{0.86f, 0.67f, 0.53f, 1},
    kMeat{0.6f, 0.22f, 0.16f, 1}, kBone{0.9f, 0.87f, 0.78f, 1}, kCloth{0.93f, 0.92f, 0.88f, 1};

// Scales the colour but keeps the alpha, so a shaded glass would stay as transparent as before.
// With k = 0.9 the 0.56 red of kStone becomes 0.504. Nothing is clamped, so a k above 1 can push a
// channel past 1.
glm::vec4 Shade(const glm::vec4& c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// The table is built on the first call and never changes afterwards, so references into it stay
// valid. std::less<> lets find take a string_view without building a std::string. It must keep an
// entry named kFallback, because Parts dereferences that lookup unchecked.
const std::map<std::string, std::vector<Part>, std::less<>>& Catalogue() {
    // Each row follows the member order of Part: kind, position, rotation, size, colour, pattern.
    // In the log, the bark is 0.8 long and 0.22 thick, so its centre sits at height 0.11 to rest
    // on the ground, and the end discs at x = 0.401 reach just past its half length of 0.4.
    static const std::map<std::string, std::vector<Part>, std::less<>> models{
        {"log",
         {{"cylinder", {0, 0.11f, 0}, {0, 0, 90}, {0.22f, 0.8f, 0.22f}, kBark, "planks"},
          {"cylinder", {0.401f, 0.11f, 0}, {0, 0, 90}, {0.18f, 0.01f, 0.18f}, kEndGrain, ""},
          {"cylinder", {-0.401f, 0.11f, 0}, {0, 0, 90}, {0.18f, 0.01f, 0.18f}, kEndGrain, ""}}},
        {"stone",
         {{"sphere", {0, 0.1f, 0}, {0, 20, 10}, {0.3f, 0.2f, 0.26f}, kStone, "noise"},
          {"sphere",
           {0.06f, 0.14f, 0.03f},
           {15, 0, 0},
           {0.16f, 0.12f, 0.16f},
           Shade(kStone, 0.9f),
           "noise"}}},
        {"berries",
         {{"sphere", {0, 0.05f, 0}, {0, 0, 0}, {0.1f, 0.1f, 0.1f}, kBerry, ""},
          {"sphere", {0.08f, 0.05f, 0.03f}, {0, 0, 0}, {0.09f, 0.09f, 0.09f}, kBerry, ""},
          {"sphere", {0.03f, 0.05f, 0.08f}, {0, 0, 0}, {0.09f, 0.09f, 0.09f}, kBerry, ""},
          {"sphere", {0.04f, 0.12f, 0.04f}, {0, 0, 0}, {0.08f, 0.08f, 0.08f}, kBerry, ""},
          {"box", {0.02f, 0.17f, 0.02f}, {0, 30, 20}, {0.16f, 0.01f, 0.07f}, kLeaf, ""}}},
        {"bottle",
         {{"cylinder", {0, 0.14f, 0}, {0, 0, 0}, {0.12f, 0.28f, 0.12f}, kGlass, ""},
          {"cylinder", {0, 0.32f, 0}, {0, 0, 0}, {0.05f, 0.1f, 0.05f}, kGlass, ""},
          {"cylinder", {0, 0.38f, 0}, {0, 0, 0}, {0.055f, 0.04f, 0.055f}, kCork, ""}}},
        {"axe",
         {{"box", {0, 0.1f, 0}, {0, 0, 0}, {0.05f, 0.7f, 0.05f}, kWood, ""},
          {"box", {0, 0.38f, 0.09f}, {0, 0, 0}, {0.04f, 0.14f, 0.2f}, kSteel, ""},
          {"box", {0, 0.38f, 0.2f}, {0, 0, 0}, {0.02f, 0.22f, 0.04f}, kSteel, ""}}},
        {"sword",
         {{"box", {0, 0, 0}, {0, 0, 0}, {0.04f, 0.18f, 0.04f}, kLeather, ""},
          {"box", {0, 0.1f, 0}, {0, 0, 0}, {0.06f, 0.03f, 0.22f}, Shade(kSteel, 0.85f), ""},
          {"box", {0, 0.5f, 0}, {0, 0, 0}, {0.015f, 0.78f, 0.07f}, kSteel, ""},
          {"cone", {0, 0.93f, 0}, {0, 0, 0}, {0.07f, 0.1f, 0.015f}, kSteel, ""}}},
        {"pistol",
         {{"box", {0, 0, 0}, {-15, 0, 0}, {0.04f, 0.13f, 0.06f}, kLeather, ""},
          {"box", {0, 0.08f, 0.08f}, {0, 0, 0}, {0.045f, 0.05f, 0.24f}, kDark, ""},
          {"cylinder", {0, 0.09f, 0.2f}, {90, 0, 0}, {0.025f, 0.06f, 0.025f}, kDark, ""}}},
        {"bow",
         {{"box", {0, 0.3f, 0.05f}, {-12, 0, 0}, {0.03f, 0.6f, 0.035f}, kWood, ""},
          {"box", {0, -0.3f, 0.05f}, {12, 0, 0}, {0.03f, 0.6f, 0.035f}, kWood, ""},
          {"box", {0, 0, 0.02f}, {0, 0, 0}, {0.045f, 0.14f, 0.05f}, kLeather, ""},
          {"box", {0, 0, -0.02f}, {0, 0, 0}, {0.006f, 1.16f, 0.006f}, kTwine, ""}}},
        {"arrows",
         {{"box", {-0.03f, 0.03f, 0}, {0, 0, 0}, {0.015f, 0.015f, 0.7f}, kWood, ""},
          {"box", {0.03f, 0.03f, 0.02f}, {0, 4, 0}, {0.015f, 0.015f, 0.7f}, kWood, ""},
          {"cone", {-0.03f, 0.03f, 0.37f}, {90, 0, 0}, {0.03f, 0.06f, 0.03f}, kStone, ""},
          {"cone", {0.03f, 0.03f, 0.39f}, {90, 4, 0}, {0.03f, 0.06f, 0.03f}, kStone, ""},
          {"box", {-0.03f, 0.03f, -0.3f}, {0, 0, 0}, {0.002f, 0.05f, 0.1f}, kFeather, ""},
          {"box", {0.03f, 0.03f, -0.28f}, {0, 4, 0}, {0.002f, 0.05f, 0.1f}, kFeather, ""}}},
        // Stand-ins held in the first-person view by what has no held model,
        // named unlike any item so that no item's icon changes with them.
        {"fist",
         {{"box", {0, 0, 0}, {0, 0, 0}, {0.085f, 0.095f, 0.1f}, kSkin, ""},
          {"box", {-0.035f, 0.02f, 0.035f}, {0, 0, 20}, {0.03f, 0.05f, 0.03f}, kSkin, ""},
          {"box",
           {0.01f, 0.035f, 0.045f},
           {0, 0, 0},
           {0.08f, 0.025f, 0.02f},
           Shade(kSkin, 0.9f),
           ""}}},
        {"meat",
         {{"sphere", {0, 0.04f, 0}, {0, 0, 0}, {0.16f, 0.08f, 0.12f}, kMeat, "noise"},
          {"cylinder", {0.1f, 0.04f, 0}, {0, 0, 90}, {0.025f, 0.08f, 0.025f}, kBone, ""}}},
        {"bandageroll",
         {{"cylinder", {0, 0, 0}, {0, 0, 0}, {0.09f, 0.07f, 0.09f}, kCloth, ""},
          {"box", {0.05f, -0.05f, 0}, {0, 0, 15}, {0.06f, 0.1f, 0.004f}, kCloth, ""}}},
        {"plank",
         {{"box", {0, 0.12f, 0}, {0, 0, 0}, {0.12f, 0.34f, 0.025f}, kWood, "planks"},
          {"box", {0, 0.02f, 0.016f}, {0, 0, 0}, {0.13f, 0.03f, 0.01f}, kBark, ""}}},
        {"bundle",
         {{"box", {0, 0.1f, 0}, {0, 15, 0}, {0.26f, 0.2f, 0.2f}, Shade(kTwine, 0.85f), "noise"},
          {"box", {0, 0.1f, 0}, {0, 15, 0}, {0.27f, 0.04f, 0.21f}, kLeather, ""}}},
    };
    return models;
}

// Keeps letters and digits only, in lower case: "Stone_Axe 2" becomes "stoneaxe2". Text without
// either gives an empty string.
std::string Folded(std::string_view text) {
    std::string out;
    // The casts to unsigned char are needed because isalnum and tolower are undefined for negative
    // values, which a plain char can hold.
    for (char c : text)
        if (std::isalnum(static_cast<unsigned char>(c)))
            out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return out;
}

}  // namespace

// "StoneAxe" folds to "stoneaxe", which is no model; "axe" is tried before "stone", so it becomes
// an axe.
std::string ItemModel::ModelName(std::string_view modelPrefab) {
    // Longest and most telling words first: "arrow" before "bow", "bottle"
    // before "stone" ("StoneBottle" is a bottle), tools before their material.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 13> kWords{{
        {"arrow", "arrows"},
        {"bottle", "bottle"},
        {"flask", "bottle"},
        {"sword", "sword"},
        {"pistol", "pistol"},
        {"axe", "axe"},
        {"hatchet", "axe"},
        {"bow", "bow"},
        {"berr", "berries"},
        {"log", "log"},
        {"wood", "log"},
        {"stone", "stone"},
        {"flint", "stone"},
    }};
    std::string folded = Folded(modelPrefab);
    // This exact match is the only way to the fist, meat, bandageroll and plank models, since no
    // word below leads to them: "Plank" gives the plank, but "WoodPlank" gives the log.
    if (Known(folded)) return folded;
    // The first word in table order wins, wherever it stands in the name, so a new word must go
    // before any word it should beat.
    for (auto& [word, name] : kWords)
        if (folded.find(word) != std::string::npos) return std::string(name);
    return kFallback;
}

// The match is exact, case included: "axe" is known and "Axe" is not until it has been folded.
bool ItemModel::Known(std::string_view model) {
    return Catalogue().find(model) != Catalogue().end();
}

const std::vector<ItemModel::Part>& ItemModel::Parts(std::string_view model) {
    auto it = Catalogue().find(model);
    return it != Catalogue().end() ? it->second : Catalogue().find(kFallback)->second;
}

// The template's name goes to Show directly, not through ModelName, so it must be a catalogue
// name; "StoneAxe" here would show the bundle.
void ItemModel::Awake() {
    Show(model);
}

void ItemModel::Show(const std::string& name) {
    std::string wanted = Known(name) ? name : std::string(kFallback);
    // Compared after the fallback is applied, so two unknown names in a row keep the same bundle.
    // A change of scale, castShadows or layer alone does not rebuild the model, as those are read
    // only below.
    if (root_ && wanted == shown_) return;
    if (root_) world().Destroy(root_);
    shown_ = wanted;
    root_ = world().CreateObject("Model", &transform());
    root_->SetLayer(gameObject().layer());
    // Scaling the root leaves the table's numbers as they are: at scale 2 the log's end discs move
    // from 0.401 to 0.802 along with the rest.
    root_->transform().SetLocalScale(Vector3(scale));
    for (const Part& part : Parts(wanted)) {
        GameObject* piece = world().CreateObject(part.kind, &root_->transform());
        // The layer is copied from the owner to the root and to each piece at build time; a later
        // change of the owner's layer is not followed here.
        piece->SetLayer(gameObject().layer());
        piece->transform().SetLocalPosition(part.position);
        piece->transform().SetLocalRotation(math::Euler(part.rotation));
        auto* shape = piece->AddComponent<MeshShape>();
        shape->kind = part.kind;
        shape->size = part.size;
        shape->color = part.color;
        shape->pattern = part.pattern;
        shape->castShadows = castShadows;
    }
}

}  // namespace kestrow
