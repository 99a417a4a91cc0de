/*
 * Applies the stored settings on Awake, then compares the settings revision and the local player
 * with the remembered ones each frame, and repeats the whole ApplyAll pass when either differs.
 */
#include "ui/SettingsApplier.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/StoredSettings.h"
#include "platform/engine/World.h"
#include "platform/input/InputService.h"
#include "platform/render/DisplaySettings.h"
#include "player/Player.h"
#include "ui/GameSettings.h"
#include "ui/KeyBindings.h"

namespace kestrow {

KESTROW_COMPONENT(SettingsApplier) {}

void SettingsApplier::Awake() {
    GameSettings settings(world().settings());
    const std::string& renderer = DisplaySettings::Of(world()).rendererName;
    // Comes before ApplyAll, so a quality chosen here takes effect in the same pass.
    if (settings.ChooseFirstQuality(renderer))
        world().log().Info("first start on " + renderer + ": quality " +
                           QualityPreset::Of(settings.quality()).name);
    ApplyAll();
}

void SettingsApplier::Update() {
    Player* player = Player::localPlayer(world());
    if (applied_ && revision_ == world().settings().revision() && player_.get() == player) return;
    ApplyAll();
}

void SettingsApplier::ApplyAll() {
    StoredSettings& stored = world().settings();
    GameSettings::Apply(world());
    if (auto* input = world().service<InputService>()) KeyBindings::ApplyToInput(*input, stored);
    KeyBindings::ApplyToWorld(world(), stored);
    applied_ = true;
    // Read after the apply calls, so a setting written during them does not by itself cause
    // another pass.
    revision_ = stored.revision();
    player_.Reset(Player::localPlayer(world()));
}

}  // namespace kestrow
