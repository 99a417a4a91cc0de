#pragma once
// The client's platform services, added to a world in the order its frame
// needs them: input first (its EarlyUpdate pulls the window's events), then
// the scene renderer, the widgets over it, and the window last, which shows
// what the two drew. Services the app adds afterwards (physics, network,
// audio) take part in other phases, so they may come in any order.
namespace kestrow {

class InputService;
class SceneRenderer;
class UiService;
class Window;
class WindowService;
class World;

struct ClientServices {
    InputService& input;
    SceneRenderer& renderer;
    UiService& ui;
    WindowService& window;

    // The window must outlive the world (see Window.h).
    static ClientServices Add(World& world, Window& window);
};

}  // namespace kestrow
