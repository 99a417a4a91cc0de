#pragma once
// The head-up display of the local player: a bar and a number for each of
// the five vitals, the rounds in the held ranged weapon and a crosshair in the
// middle of the screen. It hides itself while there is no local player.
#include <cstdint>
#include <string>

#include "platform/engine/Component.h"
#include "platform/ui/GuiPanel.h"

namespace kestrow {

class Energy;
class Player;

class UIHud : public Component, public GuiPanel {
  public:
    std::string temperatureUnit = "°C";
    int32_t temperatureDecimalDigits = 1;

    // "75 / 100".
    static std::string Status(const Energy& energy);
    // Hundredths of a degree shown as degrees: "36.5 / 36.5 °C".
    static std::string TemperatureStatus(int32_t current, int32_t max, int32_t decimalDigits,
                                         const std::string& unit);
    // "7 / 12" for a held ranged weapon that loads rounds, else "0 / 0".
    static std::string AmmoText(const Player& player);

    bool visible() const;
    void OnGUI() override;

  private:
    void DrawBars(Player& player);
    void DrawCrosshair();
};

}  // namespace kestrow
