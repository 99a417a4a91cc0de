/*
 * Builds the models that item icons are made from and draws the finished icons into panel slots.
 * Models walks the item registry and names each model with IconName; Draw later looks up that same
 * name in the world's IconSet, so both sides have to agree on it. A name the set doesn't hold
 * falls through to a tile whose colour and letters are worked out from the name alone, with
 * nothing stored for it.
 */
#include "ui/ItemIcons.h"

#include <algorithm>
#include <cctype>
#include <cfloat>

#include <glm/gtc/matrix_transform.hpp>

#include "items/AmmoItem.h"
#include "items/ItemRegistry.h"
#include "items/ScriptableItem.h"
#include "platform/engine/World.h"
#include "platform/render/IconSet.h"
#include "platform/ui/UiService.h"
#include "player/ItemModel.h"

namespace kestrow {

namespace {

ImU32 ToU32(const glm::vec4& c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

// The matrices apply from right to left: the part is scaled along its own axes, then turned, then
// moved into place. Another order would skew turned parts or scale their positions. A kind that
// can't be parsed is drawn as a box.
IconPart ToIconPart(const ItemModel::Part& part) {
    IconPart out;
    if (!MeshShape::ParseKind(part.kind, out.kind)) out.kind = MeshKind::Box;
    out.transform = glm::translate(glm::mat4(1), part.position) *
                    glm::mat4_cast(math::Euler(part.rotation)) *
                    glm::scale(glm::mat4(1), part.size);
    out.color = part.color;
    return out;
}

// Measures derive from the box's shorter side, so the tile scales with the slot. In a 100 by 100
// box the inset is 12, the tile is 76 wide and the letters are 42 high.
void DrawPlaceholder(const World& world, ImDrawList& draw, ImVec2 min, ImVec2 max,
                     const std::string& image, const glm::vec4& tint) {
    const float side = std::min(max.x - min.x, max.y - min.y);
    const float inset = side * 0.12f;
    const ImVec2 a(min.x + inset, min.y + inset), b(max.x - inset, max.y - inset);
    const glm::vec4 tile = ItemIcons::PlaceholderColor(image);
    draw.AddRectFilled(a, b, ToU32(tile), side * 0.12f);
    draw.AddRect(a, b, ToU32({tint.r, tint.g, tint.b, 0.55f * tint.a}), side * 0.12f, 0, 1.5f);
    const UiService* ui = world.service<UiService>();
    ImFont* font = ui && ui->largeFont() ? ui->largeFont() : ImGui::GetFont();
    const std::string initials = ItemIcons::Initials(image);
    const float size = side * 0.42f;
    const ImVec2 text = font->CalcTextSizeA(size, FLT_MAX, 0, initials.c_str());
    // Half of what the text leaves free goes on either side, which centres it by its measured
    // size.
    const ImVec2 at((a.x + b.x - text.x) * 0.5f, (a.y + b.y - text.y) * 0.5f);
    draw.AddText(font, size, at, ToU32(tint), initials.c_str());
}

}  // namespace

std::string ItemIcons::IconName(const ScriptableItem& item) {
    return item.image.empty() ? item.name() : item.image;
}

// A result with a name but no parts means the item has no picture of its own; Models drops such
// entries, so Draw gives them a placeholder.
IconModel ItemIcons::ModelOf(const ScriptableItem& item) {
    IconModel model;
    model.name = IconName(item);
    const std::string name =
        ItemModel::ModelName(item.modelPrefab.empty() ? item.name() : item.modelPrefab);
    if (name == ItemModel::kFallback) return model;  // no model of its own
    // Ammunition named after its weapon ("PistolRound") finds the weapon's model,
    // which is no picture of a round: only a model of its own kind (arrows) counts.
    if (dynamic_cast<const AmmoItem*>(&item) && name != "arrows") return model;
    for (const ItemModel::Part& part : ItemModel::Parts(name))
        model.parts.push_back(ToIconPart(part));
    return model;
}

std::vector<IconModel> ItemIcons::Models() {
    std::vector<IconModel> models;
    for (const auto& [hash, item] : ScriptableItem::dict().entries()) {
        IconModel model = ModelOf(*item);
        if (!model.parts.empty()) models.push_back(std::move(model));
    }
    // std::unique only removes neighbours that are equal, so the sort has to come first.
    std::sort(models.begin(), models.end(),
              [](const IconModel& a, const IconModel& b) { return a.name < b.name; });
    // Two definitions that share an icon name share one icon.
    models.erase(
        std::unique(models.begin(), models.end(),
                    [](const IconModel& a, const IconModel& b) { return a.name == b.name; }),
        models.end());
    return models;
}

std::string ItemIcons::Initials(const std::string& image) {
    std::string capitals;
    for (size_t i = 0; i < image.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(image[i]);
        const unsigned char before = i > 0 ? static_cast<unsigned char>(image[i - 1]) : ' ';
        // A word starts at a letter or digit that follows neither, or at a capital after a small
        // letter. "HideTrousers" starts words at H and T; "AK47" starts only one, at A, because K
        // follows another capital and 4 follows a letter.
        const bool wordStart =
            std::isalnum(c) && (!std::isalnum(before) || (std::isupper(c) && std::islower(before)));
        if (wordStart) capitals += static_cast<char>(std::toupper(c));
        if (capitals.size() == 2) return capitals;
    }
    // The search takes the first letter or digit with a letter right behind it: "AK47" gives "Ak".
    // A name such as "X" has no such pair and stays one letter.
    if (capitals.size() == 1) {
        // One word: its first two letters read better than one.
        for (size_t i = 0; i + 1 < image.size(); ++i)
            if (std::isalnum(static_cast<unsigned char>(image[i])) &&
                std::isalpha(static_cast<unsigned char>(image[i + 1])))
                return capitals +
                       static_cast<char>(std::tolower(static_cast<unsigned char>(image[i + 1])));
    }
    // An empty name, or one without letters or digits, still gets a mark.
    return capitals.empty() ? "?" : capitals;
}

// Hashes the bytes in order, with the unsigned product wrapping on overflow, and uses the hash
// only for the hue. Saturation and brightness are fixed, so no name gives a glaring tile. There
// are 360 hues, so two names can still share one.
glm::vec4 ItemIcons::PlaceholderColor(const std::string& image) {
    uint32_t h = 2166136261u;
    for (unsigned char c : image)
        h = (h ^ c) * 16777619u;
    ImVec4 rgb;
    ImGui::ColorConvertHSVtoRGB(static_cast<float>(h % 360) / 360.0f, 0.45f, 0.42f, rgb.x, rgb.y,
                                rgb.z);
    return {rgb.x, rgb.y, rgb.z, 0.95f};
}

bool ItemIcons::Available(const World& world) {
    const IconSet* icons = IconSet::Of(world);
    return icons && icons->texture();
}

// The result tells whether anything was drawn, not whether the icon was found: a name missing from
// the set still returns true, with the placeholder in its place.
bool ItemIcons::Draw(const World& world, ImDrawList& draw, ImVec2 min, ImVec2 max,
                     const std::string& image, const glm::vec4& tint) {
    const IconSet* icons = IconSet::Of(world);
    if (!icons || !icons->texture()) return false;
    if (auto uv = icons->Find(image)) {
        draw.AddImage(reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(icons->texture())), min,
                      max, ImVec2(uv->u0, uv->v0), ImVec2(uv->u1, uv->v1), ToU32(tint));
        return true;
    }
    DrawPlaceholder(world, draw, min, max, image, tint);
    return true;
}

}  // namespace kestrow
