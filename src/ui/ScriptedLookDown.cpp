#include "ui/ScriptedLookDown.h"

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "player/Player.h"
#include "player/PlayerLook.h"

namespace kestrow {

void ScriptedLookDown::Update() {
    Player* player = Player::localPlayer(world());
    if (!player || !player->look || !player->look->camera) return;
    // The look keeps its own pitch limits: it clamps the view after every frame.
    player->look->camera->transform().Rotate({degrees, 0, 0});
    world().log().Info("scripted start: looked down " + std::to_string(degrees) + " degrees");
    world().Destroy(this);
}

}  // namespace kestrow
