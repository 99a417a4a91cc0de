#pragma once
// The delayed tooltip of one widget (a slot, a recipe). The pointer must rest
// on the widget for `kDelay` seconds of the world clock before the tooltip
// appears; leaving earlier cancels it. While it is shown, `text` is drawn
// again every frame, so a changing text (a cooldown, a durability) stays
// current; panels fill `text` only while IsVisible(), so a tooltip text is
// built for the one tooltip on the screen and no other.
//
// A panel keeps one per widget and calls Update right after drawing that
// widget. Client only, inside a UI frame (Update) and on the world clock.
#include <string>

#include "platform/engine/LifeToken.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/TimerQueue.h"

namespace kestrow {

class World;

class UIShowToolTip {
  public:
    static constexpr double kDelay = 0.5;

    std::string text;
    // The icon shown beside the text (an item's icon name); none when empty.
    std::string image;

    UIShowToolTip() = default;
    ~UIShowToolTip();
    UIShowToolTip(UIShowToolTip&& other) noexcept;
    UIShowToolTip& operator=(UIShowToolTip&& other) noexcept;

    // Pointer enter and exit of the widget just drawn, and the tooltip itself.
    void Update(World& world);

    // Shows the tooltip after `delay` seconds unless it is cancelled first.
    void ShowToolTip(World& world, double delay);
    void CreateToolTip();
    // Cancels a pending tooltip and hides the one shown.
    void DestroyToolTip();
    bool IsVisible() const { return current_; }
    // Where the text was drawn last, in screen pixels: what a test checks.
    Vector2 textMin() const { return textMin_; }
    Vector2 textMax() const { return textMax_; }

  private:
    void Draw();

    World* world_ = nullptr;
    TimerId pending_ = 0;
    bool hovered_ = false;
    bool current_ = false;
    float anchorX_ = 0, anchorY_ = 0;  // the widget's top-right corner
    Vector2 textMin_{0, 0}, textMax_{0, 0};
    Vector2 drawnSize_{0, 0};  // the tooltip window's, as ImGui laid it out last
    // Timers hold this weakly, so a tooltip that is gone is never created.
    LifeTokenPtr token_ = std::make_shared<LifeToken>();
};

}  // namespace kestrow
