#pragma once
// A small health bar over every monster, player or resource that this client
// saw hurt in the last `showSeconds` (the local player's own health is on the
// HUD). The bar sits a little above the hurt thing, no higher than a metre over
// where it was last hit, so a chopped tree shows its bar at eye height rather
// than over its crown; it fades out over its last second and with distance.
#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"
#include "platform/ui/GuiPanel.h"

namespace kestrow {

class Camera;
class Entity;

class UIHealthBars : public Component, public GuiPanel {
  public:
    struct Bar {
        bool visible = false;
        Vector2 position{0, 0};  // pixels from the top-left, the bar's centre
        float fill = 0;          // share of health left
        float opacity = 0;
    };

    float showSeconds = 4;
    float maxDistance = 40;  // metres
    float widthPixels = 64;

    // The point over an entity the bar belongs to: above its collider's
    // middle, capped at a metre over the height on it of the last hit.
    static Vector3 Anchor(const Entity& entity);
    // The bar for a thing at `anchor` with `fill` of its health, hurt
    // `elapsed` seconds ago, on a screen of `screen` pixels.
    Bar Place(const Camera& viewer, const Vector3& anchor, float fill, double elapsed,
              const Vector2& screen) const;
    void OnGUI() override;

  private:
    void Draw(const Bar& bar, bool belowNameTag) const;
};

}  // namespace kestrow
