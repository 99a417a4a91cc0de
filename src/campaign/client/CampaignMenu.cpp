/*
 * Opens level buttons according to stored progress and loads the level whose button is pressed.
 */
#include "campaign/client/CampaignMenu.h"

#include "campaign/LevelProgress.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "ui/UIMenuButton.h"

namespace kestrow {

KESTROW_COMPONENT_NAMED(CampaignMenu, "mainmenu") {
    type.Ref("Level2", &CampaignMenu::Level2);
    type.Ref("Level3", &CampaignMenu::Level3);
    type.Ref("Level4", &CampaignMenu::Level4);
    type.Ref("Level5", &CampaignMenu::Level5);
    type.Method("LoadTo", &CampaignMenu::LoadTo);
    type.Method("Reset", &CampaignMenu::Reset);
}

// Unlocks are worked out once here, so progress stored later does not change the buttons until
// another Start.
void CampaignMenu::Start() {
    LevelComplete = LevelProgress::Stored(world());
    LevelProgress::Unlocks unlocks = LevelProgress::UnlocksFor(LevelComplete);
    if (Level2) Level2->interactable = unlocks.level2;
    if (Level3) Level3->interactable = unlocks.level3;
    if (Level4) Level4->interactable = unlocks.level4;
    if (Level5) Level5->interactable = unlocks.level5;
}

void CampaignMenu::LoadTo(int32_t level) {
    // The level is captured by value because the call runs after LoadTo has returned.
    Invoke(0, [this, level] { world().scenes().Load(level); });
}

// Only the second button changes; the next Start sets it from stored progress again.
void CampaignMenu::Reset() {
    if (Level2) Level2->interactable = false;
}

}  // namespace kestrow
