#pragma once
// A movable window of the game's screens, on the window's own object. The
// screen component that fills it calls Begin and End around its widgets every
// frame while the window's object is active. Dragging the title bar moves the
// window (each drag event also reaches the window's components as the
// message "OnWindowDrag" with the pointer's position); the close button in the
// title bar calls OnClose. A window stays on the screen when the screen
// shrinks or the user drags it off. Client only.
//
// Places scale with the screen: the anchor is a share of it, and a window the
// player moved is stored (as shares of the screen, under "Window." + its title)
// and opens there from then on, also after a restart; a screen of another size
// puts every window at its share of the new one. Only a world with a window
// (the player's client) stores places.
#include <cstdint>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"

namespace kestrow {

enum class CloseOption : int32_t {
    DoNothing = 0,
    DeactivateWindow = 1,
    DestroyWindow = 2,
};

class UIWindow : public Component {
  public:
    CloseOption onClose = CloseOption::DeactivateWindow;
    std::string title;
    // Where the window first appears: `pivot` of the window (fractions of its
    // size) sits at `anchor` (fractions of the screen). A window that cannot be
    // moved stays there, also when the screen changes size.
    Vector2 anchor{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 size{0, 0};  // 0 fits the content; a width alone fixes only the width (720 lines)
    bool closable = true;
    bool movable = true;
    bool keepInScreen = true;
    GameObject* window = nullptr;  // the window's root; this object unless set

    // The window of a panel object, or null (with an error naming it) when the
    // panel has none.
    static UIWindow* Of(GameObject* panel);

    void Awake() override;
    // Opens the window for this frame's widgets; End must follow either way.
    bool Begin(int extraFlags = 0);
    void End();
    // Tells the window's components ("OnWindowClose"), then hides or destroys
    // the window as `onClose` says.
    void OnClose();
    bool dragging() const { return dragging_; }
    // The stored settings' keys of the place the player moved this window to.
    std::string placeKey() const;
    static constexpr const char* kPlacePrefix = "Window.";

  private:
    void PlaceNextWindow();
    void ReportDrag();
    void RememberPlace();

    bool dragging_ = false;
    uint64_t shownFrame_ = 0;
    Vector2 placedOn_{0, 0};
};

}  // namespace kestrow
