#pragma once
// Small helpers of the panels. Client only.
#include <cstddef>
#include <vector>

namespace kestrow {

class World;

class UIUtils {
  public:
    // Makes `widgets` exactly `amount` long: missing ones are made by `make`,
    // the surplus goes from the back. Panels call it every frame with their
    // slot count, so per-slot widget state follows the slots and is only made
    // or dropped when the count changes.
    template <class T, class Make>
    static void BalancePrefabs(std::vector<T>& widgets, int amount, Make make) {
        size_t wanted = amount > 0 ? static_cast<size_t>(amount) : 0;
        while (widgets.size() < wanted)
            widgets.push_back(make());
        while (widgets.size() > wanted)
            widgets.pop_back();
    }

    // A text field has the keyboard: game keys (hotbar, movement, panels) stay quiet.
    static bool AnyInputActive(World& world);
    // Inside a UI frame: drops the widget focus unless a mouse button is held,
    // so a click in progress is never cut off (the chat panel does this).
    static void DeselectCarefully();
};

}  // namespace kestrow
