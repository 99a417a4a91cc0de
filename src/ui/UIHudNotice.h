#pragma once
// Short timed lines above the hotbar: "+3 Wood", "Thirsty:
// drink water". Anything on the client posts a line; it shows for its time,
// fades out over its last second and goes. A line posted under a key that is
// still shown replaces that line's text and starts its time again, so a
// repeated notice neither stacks nor flickers. At most `maxLines` show, the
// oldest going first. It takes no input, so a release over it is a release
// over the world. Client only; the time is the world clock's.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/engine/Component.h"
#include "platform/ui/GuiPanel.h"

namespace kestrow {

class World;

class UIHudNotice : public Component, public GuiPanel {
  public:
    struct Line {
        std::string key;
        std::string text;
        glm::vec4 color{1, 1, 1, 1};
        double until = 0;  // world time at which it goes
    };

    static constexpr float kAboveBottom = 96;  // from the screen's bottom, at the skin's scale

    float duration = 3;  // seconds a line shows unless posted with its own
    int32_t maxLines = 5;

    // The notice widget of a world's screens, or null.
    static UIHudNotice* Of(World& world);

    void Post(const std::string& key, const std::string& text, glm::vec4 color = {1, 1, 1, 1},
              float seconds = 0);
    // The lines shown now, oldest first.
    std::vector<Line> shown() const;
    // The text of the line under `key`, or empty when none shows.
    std::string Text(const std::string& key) const;

    void OnGUI() override;

  private:
    void Expire();

    std::vector<Line> lines_;
};

}  // namespace kestrow
