#pragma once
// What a component implements to draw widgets: the UI service calls OnGUI of
// every active, enabled component that is a GuiPanel once a frame, between
// ImGui's NewFrame and Render, in the order the objects were created. A panel
// is a function of the state it shows; it keeps no widgets of its own.
//
//   class UILogin : public Component, public GuiPanel {
//       void OnGUI() override { if (ImGui::Begin("Login")) { ... } ImGui::End(); }
//   };
namespace kestrow {

class GuiPanel {
  public:
    virtual ~GuiPanel() = default;
    virtual void OnGUI() = 0;
};

}  // namespace kestrow
