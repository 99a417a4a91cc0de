/*
 * Draws the measured round trip as coloured text on ImGui's foreground list, above the windows.
 * OnGUI takes one reading from NetworkClient and hands it to both ColorFor and TextFor, so the
 * colour and the number agree.
 */
#include "ui/UILatency.h"

#include <cmath>

#include <imgui.h>

#include <fmt/format.h>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkClient.h"
#include "ui/HudBox.h"

namespace kestrow {

KESTROW_COMPONENT(UILatency) {
    type.Field("goodThreshold", &UILatency::goodThreshold);
    type.Field("okayThreshold", &UILatency::okayThreshold);
}

glm::vec4 UILatency::ColorFor(double rtt) const {
    // Both limits are inclusive: with the defaults, 2 s still gets okayColor and 2.5 s gets
    // badColor.
    if (rtt <= goodThreshold) return goodColor;
    return rtt <= okayThreshold ? okayColor : badColor;
}

// nearbyint under the default rounding mode sends halves to the even neighbour.
std::string UILatency::TextFor(double rtt) {
    // The reading is in seconds: 0.0625 is 62.5 ms and prints as "62ms".
    return fmt::format("{}ms", static_cast<long long>(std::nearbyint(rtt * 1000)));
}

void UILatency::OnGUI() {
    const NetworkClient* client = world().service<NetworkClient>();
    if (!client || !client->isConnected()) return;
    const double rtt = client->time().rtt();
    const glm::vec4 c = ColorFor(rtt);
    ImGui::GetForegroundDrawList()->AddText(HudPoint(ImVec2(1, 0), ImVec2(-70, 8)),
                                            ImGui::ColorConvertFloat4ToU32({c.r, c.g, c.b, c.a}),
                                            TextFor(rtt).c_str());
}

}  // namespace kestrow
