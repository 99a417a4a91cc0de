#pragma once
// A client world drawing into a real window of a private X server (Mesa's
// software renderer): what the tests that look at finished pictures start
// from. The window outlives the world; Close() keeps that order.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/World.h"
#include "platform/render/client/ClientServices.h"
#include "platform/render/client/VirtualDisplay.h"
#include "platform/render/client/Window.h"

namespace kestrow::testing {

struct WindowedClient {
    std::unique_ptr<Window> window;
    std::unique_ptr<World> world;
    SceneRenderer* renderer = nullptr;
    UiService* ui = nullptr;
    WindowService* presenter = nullptr;

    ::testing::AssertionResult Open(const VirtualDisplay& display, int width, int height,
                                    const std::string& title) {
        if (!display.running()) return ::testing::AssertionFailure() << display.error();
        Logger log(title);
        window = Window::Open(
            {.title = title, .width = width, .height = height, .vsync = false, .resizable = false},
            log);
        if (!window) return ::testing::AssertionFailure() << "no window";
        world = std::make_unique<World>(WorldOptions{.name = "client", .headless = false});
        ClientServices client = ClientServices::Add(*world, *window);
        renderer = &client.renderer;
        ui = &client.ui;
        presenter = &client.window;
        return ::testing::AssertionSuccess();
    }
    // The services release their GL objects before the window goes.
    void Close() {
        world.reset();
        window.reset();
    }
};

}  // namespace kestrow::testing
