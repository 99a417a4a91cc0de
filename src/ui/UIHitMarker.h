#pragma once
// The hit marker: four short strokes around the crosshair, shown for a moment
// each time the server tells the local player that one of its hits landed
// (a wolf shot, a tree chopped), with a soft tick. A miss shows nothing, so a
// press that did not hit is told apart from one that did.
#include <string>

#include "platform/engine/Component.h"
#include "platform/ui/GuiPanel.h"

namespace kestrow {

class UIHitMarker : public Component, public GuiPanel {
  public:
    float showSeconds = 0.3f;
    std::string sound = "hitmarker";

    // How strongly a mark shows `elapsed` seconds after its hit: 1 at once,
    // fading to 0 at `showSeconds`; 0 for a hit still to come or long gone.
    static float Opacity(double elapsed, float showSeconds);
    void OnGUI() override;

  private:
    double heard_ = -1;  // the hit whose tick was played last
};

}  // namespace kestrow
