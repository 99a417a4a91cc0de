#pragma once
// The on-screen log console: a key (F2 by default) shows and hides a window with
// the last lines of every world of this process, each with its time, level and
// world, and a filter by level and by text. It collects lines from the start (a
// LogRing on the process's log), so a problem from before it was opened shows too.
// While it is open the cursor is free, as for the other windows.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/LogRing.h"
#include "platform/input/KeyCode.h"
#include "platform/ui/GuiPanel.h"

namespace kestrow {

class UILogConsole : public Component, public GuiPanel {
  public:
    KeyCode key = KeyCode::F2;
    int32_t lines = 500;  // kept for the console, older ones drop out

    void Awake() override;
    void Update() override;
    void OnGUI() override;

    bool open() const { return open_; }
    void Toggle();
    // What the window lists now, after the filter, oldest first.
    std::vector<const LogRing::Line*> Shown() const;
    // The filter: levels shown (information, warning, error) and a text to contain.
    bool shownLevels[3] = {true, true, true};
    std::string filter;

  private:
    void Collect();
    void ShowWindow();

    std::unique_ptr<LogRing> ring_;
    // Active while the console is open, so the screens' cursor locking frees the
    // pointer for the filter and the scroll bar as it does for any window.
    GameObject* window_ = nullptr;
    std::vector<LogRing::Line> kept_;
    bool open_ = false;
    bool scrollToEnd_ = false;
    char filterInput_[128] = {};
};

}  // namespace kestrow
