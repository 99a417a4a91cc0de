#pragma once
// The round trip to the server in the corner of the screen, green, yellow or
// red by how long it takes; shown only while the client is connected.
#include <string>

#include <glm/vec4.hpp>

#include "platform/engine/Component.h"
#include "platform/ui/GuiPanel.h"

namespace kestrow {

class UILatency : public Component, public GuiPanel {
  public:
    float goodThreshold = 0.3f;  // seconds
    float okayThreshold = 2;
    glm::vec4 goodColor{0, 1, 0, 1};
    glm::vec4 okayColor{1, 235 / 255.0f, 4 / 255.0f, 1};
    glm::vec4 badColor{1, 0, 0, 1};

    glm::vec4 ColorFor(double rtt) const;
    // Milliseconds, halves to even: "120ms".
    static std::string TextFor(double rtt);
    void OnGUI() override;
};

}  // namespace kestrow
