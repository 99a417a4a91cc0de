#pragma once
// Puts ImGui's draw lists on a screen. The client installs its GL one in the
// UI service; a headless world has none and the lists are only built, which
// is all that widget tests need.
struct ImDrawData;

namespace kestrow {

class UiRenderer {
  public:
    virtual ~UiRenderer() = default;
    // Before ImGui::NewFrame: (re)create fonts and device objects.
    virtual void NewFrame() = 0;
    virtual void Draw(ImDrawData* data) = 0;
    // The fonts were laid out again (a new scale): their texture must be remade.
    virtual void FontsRebuilt() {}
};

}  // namespace kestrow
