#pragma once
// Which side the local player's damage came from: a red arc near the middle
// of the screen, turned towards the attacker as the view stands now, fading
// out over `showSeconds`; a red rim when it came from straight above or below
// (a fall). Each new hit also plays `sound` on the player's audio source.
#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"
#include "platform/ui/GuiPanel.h"

namespace kestrow {

class UIDamageIndicator : public Component, public GuiPanel {
  public:
    float showSeconds = 1.2f;
    std::string sound = "hurt";

    // Degrees clockwise from straight ahead (90 right, 180 behind) of the
    // thing that dealt a hit, seen from a view looking along `viewForward`;
    // `hitNormal` points back at it. None when it is (nearly) straight above
    // or below, or there is no direction at all.
    static std::optional<float> SourceAngle(const Vector3& viewForward, const Vector3& hitNormal);
    // 1 at the hit, fading to 0 at `showSeconds`.
    static float Opacity(double elapsed, float showSeconds);
    void OnGUI() override;

  private:
    double heard_ = -1;  // the hit whose sound was played last
};

}  // namespace kestrow
