/*
 * Draws the settings tabs and runs the capture of a new key. The controls read the stored settings
 * on each draw and write back only when changed, so the editor keeps no copy of the values.
 * Rebinding spans frames: a click in DrawKeyRow calls BeginRebind, Update then watches for a key
 * press and stores it, and EndRebind closes the capture. The action being rebound lives in the
 * editor, while the capture flag lives in the world's registry, where the static TakesKeys can
 * read it without an editor at hand.
 */
#include "ui/UISettingsEditor.h"

#include <imgui.h>

#include <cstdio>
#include <string>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/StoredSettings.h"
#include "platform/engine/World.h"
#include "platform/input/InputService.h"
#include "platform/render/DisplaySettings.h"
#include "ui/GameSettings.h"
#include "ui/KeyBindings.h"
#include "ui/UIPause.h"

namespace kestrow {

KESTROW_COMPONENT(UISettingsEditor) {}

namespace {

// Shared through the world's registry. BeginRebind sets active; EndRebind clears it and stamps
// takenAt.
struct KeyCapture {
    bool active = false;
    double takenAt = -1;  // world time of the frame that took a key
};

const ImVec4 kConflictColor{1.0f, 0.42f, 0.35f, 1};
const ImVec4 kDimColor{0.7f, 0.7f, 0.7f, 1};

// Drops the "Alpha" prefix of the digit keys, so "Alpha1" is shown as "1"; other names stay as
// they are.
std::string KeyText(KeyCode key) {
    std::string name(KeyCodeName(key));
    if (name.rfind("Alpha", 0) == 0) return name.substr(5);
    return name;
}

std::string PadText(const KeyAction& action) {
    std::string text;
    for (PadButton b : action.pad)
        text += (text.empty() ? "" : ", ") + std::string(PadButtonName(b));
    return text;
}

}  // namespace

// Gives the same answer before and after Update within the frame that takes the key: before it the
// capture is still active, after it takenAt equals the current time. The exact comparison works
// because both values come from the same world clock, and it stops matching once that clock moves
// on.
bool UISettingsEditor::TakesKeys(World& world) {
    const KeyCapture& capture = world.registry<KeyCapture>();
    return capture.active || capture.takenAt == world.time();
}

// An unknown action or one with a fixed key is ignored. Calling this while another action waits
// moves the capture to the new one.
void UISettingsEditor::BeginRebind(const std::string& actionId) {
    const KeyAction* action = KeyBindings::Find(actionId);
    if (!action || !action->rebindable) return;
    rebinding_ = actionId;
    world().registry<KeyCapture>().active = true;
}

// Ends the capture whether a key was bound or the wait was cancelled. The stamp is set in both
// cases, so the Escape that cancels is also withheld from code that asks TakesKeys.
void UISettingsEditor::EndRebind() {
    rebinding_.clear();
    KeyCapture& capture = world().registry<KeyCapture>();
    capture.active = false;
    capture.takenAt = world().time();
}

void UISettingsEditor::Update() {
    if (rebinding_.empty()) return;
    const InputService* in = world().service<InputService>();
    if (!in) return;
    // Starts at 1, leaving out key code 0. When several keys go down in one frame, the one with
    // the lowest code wins and the rest are ignored.
    for (int k = 1; k < kKeyCodeCount; ++k) {
        const auto key = static_cast<KeyCode>(k);
        if (!in->GetKeyDown(key)) continue;
        // Escape leaves the old binding in place but still ends the capture below, so it cannot be
        // bound here.
        if (key != KeyCode::Escape) KeyBindings::Rebind(world().settings(), rebinding_, key);
        EndRebind();
        return;
    }
}

void UISettingsEditor::Draw() {
    // Scopes the widget IDs to this editor, so two editors in one window do not share the state of
    // their tabs and sliders.
    ImGui::PushID(this);
    if (ImGui::BeginTabBar("settings")) {
        if (ImGui::BeginTabItem("Keys")) {
            DrawKeys();
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("Mouse")) {
            DrawMouse();
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("Sound")) {
            DrawSound();
            ImGui::EndTabItem();
        }
        if (ImGui::BeginTabItem("Display")) {
            DrawDisplay();
            ImGui::EndTabItem();
        }
        ImGui::EndTabBar();
    }
    ImGui::PopID();
}

void UISettingsEditor::DrawKeys() {
    StoredSettings& stored = world().settings();
    const size_t conflicts = KeyBindings::Conflicts(stored).size();
    if (conflicts > 0)
        ImGui::TextColored(kConflictColor, "%zu key conflict%s: the same key does two things",
                           conflicts, conflicts == 1 ? "" : "s");
    else
        ImGui::TextColored(kDimColor, "Click a key, then press the new one (Esc cancels).");
    // Room for about twelve lines of text; the table scrolls beyond that.
    const float height = ImGui::GetTextLineHeightWithSpacing() * 12;
    if (ImGui::BeginTable("keys", 3, ImGuiTableFlags_ScrollY | ImGuiTableFlags_RowBg,
                          ImVec2(0, height))) {
        // Keeps the header row in view while the actions scroll.
        ImGui::TableSetupScrollFreeze(0, 1);
        ImGui::TableSetupColumn("Action", ImGuiTableColumnFlags_WidthStretch);
        ImGui::TableSetupColumn("Key", ImGuiTableColumnFlags_WidthFixed, 130);
        ImGui::TableSetupColumn("Controller", ImGuiTableColumnFlags_WidthFixed, 90);
        ImGui::TableHeadersRow();
        for (const KeyAction& action : KeyBindings::Actions())
            DrawKeyRow(action);
        ImGui::EndTable();
    }
    if (ImGui::Button("Default keys")) KeyBindings::ResetAll(stored);
}

void UISettingsEditor::DrawKeyRow(const KeyAction& action) {
    StoredSettings& stored = world().settings();
    // The other actions that share this one's key; their names go into the tooltip of the red
    // label.
    const std::vector<std::string> clashes = KeyBindings::ConflictsOf(stored, action.id);
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    if (clashes.empty()) {
        ImGui::TextUnformatted(action.label.c_str());
    } else {
        ImGui::TextColored(kConflictColor, "%s", action.label.c_str());
        if (ImGui::IsItemHovered()) {
            std::string also = "Same key as: ";
            for (size_t i = 0; i < clashes.size(); ++i)
                also += (i ? ", " : "") + clashes[i];
            ImGui::SetTooltip("%s", also.c_str());
        }
    }
    ImGui::TableNextColumn();
    // The button's label is the key's name, which clashing actions share, so the action's id keeps
    // their buttons apart.
    ImGui::PushID(action.id.c_str());
    std::string text =
        rebinding_ == action.id ? "Press a key..." : KeyText(KeyBindings::KeyOf(stored, action.id));
    // The additional keys are listed after the main one, also while the row waits for a press, as
    // in "Press a key... / " and the key's name.
    for (KeyCode also : action.alsoKeys)
        text += " / " + KeyText(also);
    if (!action.rebindable) {
        ImGui::TextColored(kDimColor, "%s", text.c_str());
    } else if (ImGui::Button(text.c_str(), ImVec2(-1, 0))) {
        // A second click on the waiting row cancels the capture; a click on another row moves it
        // there.
        rebinding_ == action.id ? EndRebind() : BeginRebind(action.id);
    }
    ImGui::PopID();
    ImGui::TableNextColumn();
    ImGui::TextColored(kDimColor, "%s", PadText(action).c_str());
}

void UISettingsEditor::DrawMouse() {
    StoredSettings& stored = world().settings();
    GameSettings settings(stored);
    // A sensitivity that was never stored shows as 2, and nothing is written until the slider
    // moves.
    float sensitivity = stored.GetFloat(GameSettings::kSensitivityKey, 2);
    if (ImGui::SliderFloat("Sensitivity", &sensitivity, UIPause::kMinSensitivity,
                           UIPause::kMaxSensitivity, "%.1f"))
        stored.SetFloat(GameSettings::kSensitivityKey, sensitivity);
    bool invert = settings.invertY();
    if (ImGui::Checkbox("Invert the mouse's up and down", &invert)) settings.SetInvertY(invert);
    // An unset field of view shows as 60 but stays unset until the slider is moved.
    float fov = settings.fieldOfView().value_or(60);
    if (ImGui::SliderFloat("Field of view", &fov, GameSettings::kMinFieldOfView,
                           GameSettings::kMaxFieldOfView, "%.0f degrees"))
        settings.SetFieldOfView(fov);
    ImGui::TextColored(kDimColor, "A controller's right stick looks around, its left stick walks.");
}

void UISettingsEditor::DrawSound() {
    GameSettings settings(world().settings());
    const std::pair<const char*, const char*> sliders[] = {
        {"Master", GameSettings::kMasterVolumeKey},
        {"Effects", GameSettings::kEffectsVolumeKey},
        {"Ambience", GameSettings::kAmbienceVolumeKey}};
    for (const auto& [label, key] : sliders) {
        // Volumes are stored as fractions and shown as percentages: 0.35 appears as 35, and a
        // slider set to 80 stores 0.8.
        float percent = settings.volume(key) * 100;
        if (ImGui::SliderFloat(label, &percent, 0, 100, "%.0f%%"))
            settings.SetVolume(key, percent / 100);
    }
}

void UISettingsEditor::DrawDisplay() {
    GameSettings settings(world().settings());
    const WindowMode mode = settings.windowMode();
    if (ImGui::BeginCombo("Window", GameSettings::WindowModeName(mode))) {
        for (WindowMode m : {WindowMode::Windowed, WindowMode::Borderless, WindowMode::Fullscreen})
            if (ImGui::Selectable(GameSettings::WindowModeName(m), m == mode))
                settings.SetWindowMode(m);
        ImGui::EndCombo();
    }
    const glm::ivec2 size = settings.resolution();
    // Stays in place while no resolution is chosen, which a width of 0 or less marks.
    char current[32] = "as it is";
    if (size.x > 0) std::snprintf(current, sizeof(current), "%d x %d", size.x, size.y);
    if (ImGui::BeginCombo("Resolution", current)) {
        for (const glm::ivec2& r : GameSettings::Resolutions()) {
            char label[32];
            std::snprintf(label, sizeof(label), "%d x %d", r.x, r.y);
            if (ImGui::Selectable(label, r == size)) settings.SetResolution(r);
        }
        ImGui::EndCombo();
    }
    // Read once before the combo, so a new choice reaches the summary below on the next draw.
    const QualityLevel quality = settings.quality();
    if (ImGui::BeginCombo("Quality", QualityPreset::Of(quality).name)) {
        for (const QualityPreset& p : QualityPreset::All())
            if (ImGui::Selectable(p.name, p.level == quality)) settings.SetQuality(p.level);
        ImGui::EndCombo();
    }
    const QualityPreset& p = QualityPreset::Of(quality);
    char knobs[160];
    // A draw distance of 0 or less means no limit and reads "full"; likewise a frame cap of 0 or
    // less reads "display rate".
    char distance[24] = "full";
    if (p.render.drawDistance > 0)
        std::snprintf(distance, sizeof(distance), "%.0f m", p.render.drawDistance);
    char cap[24] = "display rate";
    if (p.frameCap > 0) std::snprintf(cap, sizeof(cap), "%d fps", p.frameCap);
    // The render scale is a fraction, so 0.75 is printed as 75%. snprintf cuts a text that
    // outgrows the buffer instead of writing past it.
    std::snprintf(knobs, sizeof(knobs),
                  "Look: %s   Shadows: %s\nDraw distance: %s   Render scale: %.0f%%\nFrame cap: %s",
                  p.render.detailed ? "detailed" : "plain", p.render.shadows ? "on" : "off",
                  distance, p.render.renderScale * 100, cap);
    ImGui::TextColored(kDimColor, "%s", knobs);
    // The line is left out while the renderer's name is empty.
    const std::string& renderer = DisplaySettings::Of(world()).rendererName;
    if (!renderer.empty()) ImGui::TextColored(kDimColor, "Drawn by %s", renderer.c_str());
}

}  // namespace kestrow
