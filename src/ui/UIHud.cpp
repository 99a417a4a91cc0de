/*
 * Draws the local player's vitals, ammo line and crosshair anew in each OnGUI call, reading the
 * player's components directly and keeping no state beyond the two temperature settings. OnGUI
 * looks the player up once and passes it on by reference, so the drawing methods need no null test
 * of their own. The text helpers are static and work from their arguments alone, so they need no
 * ImGui frame, unlike everything that draws.
 */
#include "ui/UIHud.h"
#include "ui/UISkin.h"

#include <algorithm>

#include <imgui.h>

#include <fmt/format.h>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/input/InputService.h"
#include "player/Player.h"
#include "player/PlayerHotbar.h"
#include "player/kinds/RangedWeaponItem.h"
#include "ui/HudBox.h"
#include "vitals/Endurance.h"
#include "vitals/Health.h"
#include "vitals/Hydration.h"
#include "vitals/Nutrition.h"
#include "vitals/Temperature.h"

namespace kestrow {

KESTROW_COMPONENT(UIHud) {
    type.Field("temperatureUnit", &UIHud::temperatureUnit);
    type.Field("temperatureDecimalDigits", &UIHud::temperatureDecimalDigits);
}

std::string UIHud::Status(const Energy& energy) {
    return fmt::format("{} / {}", energy.current(), energy.max());
}

std::string UIHud::TemperatureStatus(int32_t current, int32_t max, int32_t decimalDigits,
                                     const std::string& unit) {
    // fmt throws on a negative precision, so the setting is clamped before it gets there. Dividing
    // by 100.0 rather than 100 keeps the fraction: 3650 with one digit gives "36.5", where integer
    // division would give 36.
    const int digits = std::clamp(decimalDigits, 0, 6);
    return fmt::format("{:.{}f} / {:.{}f} {}", current / 100.0, digits, max / 100.0, digits, unit);
}

std::string UIHud::AmmoText(const Player& player) {
    const PlayerHotbar* hotbar = player.hotbar;
    if (!hotbar) return "0 / 0";
    const int32_t selection = hotbar->selection;
    // The selection is checked against both ends before it is used as an index, so a stale or
    // unset one reads as no weapon.
    if (selection < 0 || selection >= hotbar->slots.size()) return "0 / 0";
    const ItemSlot& slot = hotbar->slots[selection];
    // The amount is tested first, so an empty slot's item data is never asked for. The pointer
    // cast then gives null for an item of another kind instead of throwing.
    const auto* ranged =
        slot.amount > 0 ? dynamic_cast<const RangedWeaponItem*>(&slot.item.data()) : nullptr;
    if (!ranged || ranged->requiredAmmo.empty()) return "0 / 0";
    return fmt::format("{} / {}", slot.item.ammo, ranged->magazineSize);
}

bool UIHud::visible() const {
    return Player::localPlayer(world()) != nullptr;
}

namespace {

// The bars start after the widest label, whatever the font, so no label runs
// into its bar.
float LabelColumn() {
    // SameLine counts from the window's left edge, not from the text, which is why the window
    // padding is added. The widest label is written out here, so a longer one passed to Bar has to
    // replace it.
    return ImGui::CalcTextSize("Temperature").x + ImGui::GetStyle().ItemSpacing.x * 2 +
           ImGui::GetStyle().WindowPadding.x;
}

void Bar(const char* label, float fraction, const std::string& text, ImU32 color) {
    ImGui::TextUnformatted(label);
    ImGui::SameLine(LabelColumn());
    // ImGui fills a progress bar with the PlotHistogram colour. It is pushed for this bar alone,
    // and the pop below must stay matched to it.
    ImGui::PushStyleColor(ImGuiCol_PlotHistogram, color);
    ImGui::ProgressBar(fraction, ImVec2(170 * UISkin::Scale(), 16 * UISkin::Scale()), text.c_str());
    ImGui::PopStyleColor();
}

}  // namespace

void UIHud::DrawBars(Player& player) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // The box is placed 12 scaled pixels in from the left and bottom edges: at scale 1 on a
    // 720-line screen that is the point (12, 708).
    if (BeginHudBox("##hud", ImVec2(12 * UISkin::Scale(), display.y - 12 * UISkin::Scale()),
                    ImVec2(0, 1), 0.35f)) {
        // A vital whose component is missing is skipped without leaving a gap, since each bar
        // simply follows the last one drawn.
        if (player.health)
            Bar("Health", player.health->Percent(), Status(*player.health),
                IM_COL32(200, 40, 40, 255));
        if (player.hydration)
            Bar("Hydration", player.hydration->Percent(), Status(*player.hydration),
                IM_COL32(40, 120, 220, 255));
        if (player.nutrition)
            Bar("Nutrition", player.nutrition->Percent(), Status(*player.nutrition),
                IM_COL32(200, 140, 40, 255));
        if (player.temperature)
            Bar("Temperature", player.temperature->Percent(),
                TemperatureStatus(player.temperature->current(), player.temperature->max(),
                                  temperatureDecimalDigits, temperatureUnit),
                IM_COL32(220, 90, 30, 255));
        if (player.endurance)
            Bar("Endurance", player.endurance->Percent(), Status(*player.endurance),
                IM_COL32(60, 170, 70, 255));
        ImGui::Text("Ammo  %s", AmmoText(player).c_str());
    }
    // End stays outside the condition because ImGui wants it after each Begin, even one that
    // returned false.
    ImGui::End();
}

void UIHud::DrawCrosshair() {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const ImVec2 c{display.x / 2, display.y / 2};
    ImDrawList* draw = ImGui::GetForegroundDrawList();
    const ImU32 color = IM_COL32(255, 255, 255, 220);
    // Each arm runs from 3 to 9 pixels off the centre, leaving the aimed point itself uncovered.
    // With the centre at x = 640 the left arm spans 631 to 637.
    draw->AddLine({c.x - 9, c.y}, {c.x - 3, c.y}, color, 2);
    draw->AddLine({c.x + 3, c.y}, {c.x + 9, c.y}, color, 2);
    draw->AddLine({c.x, c.y - 9}, {c.x, c.y - 3}, color, 2);
    draw->AddLine({c.x, c.y + 3}, {c.x, c.y + 9}, color, 2);
}

void UIHud::OnGUI() {
    Player* player = Player::localPlayer(world());
    if (!player) return;
    DrawBars(*player);
    // A free cursor belongs to a panel: the crosshair would only sit under it.
    const InputService* input = world().service<InputService>();
    if (input && input->cursorLocked()) DrawCrosshair();
}

}  // namespace kestrow
