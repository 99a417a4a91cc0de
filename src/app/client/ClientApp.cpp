#include "app/client/ClientApp.h"

#include <chrono>
#include <memory>

#include "platform/animation/AnimationService.h"
#include "platform/audio/client/MixerAudioService.h"
#include "platform/engine/World.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/client/ClientServices.h"
#include "platform/render/client/Window.h"
#include "platform/render/client/WindowService.h"

namespace kestrow {

int ClientApp::Run() {
    // The window outlives the world: services release their GL objects while
    // the context still exists.
    std::unique_ptr<Window> window = Window::Open({.title = "Kestrow"}, Logger::Process());
    if (!window) return 1;
    World world({.name = "client", .dataFolder = options_.dataDir, .headless = false});
    ClientServices client = ClientServices::Add(world, *window);
    world.AddService<AnimationService>(world);
    world.AddService<MixerAudioService>(world);
    PhysicsWorld::Of(world);
    Navigation::Of(world);
    if (!world.scenes().Load("Menu")) return 1;

    bool screenshotAsked = false;
    auto last = std::chrono::steady_clock::now();
    while (!client.window.quitRequested()) {
        auto now = std::chrono::steady_clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        if (!options_.screenshot.empty()) {
            if (!screenshotAsked && world.time() >= options_.screenshotAfter) {
                client.window.CaptureNextFrame(options_.screenshot);
                screenshotAsked = true;
            } else if (screenshotAsked && !client.window.capturePending()) {
                break;
            }
        }
        world.Step(dt);
    }
    bool ok = options_.screenshot.empty() || client.window.lastCaptureSaved();
    world.Shutdown();  // the services go with it
    return ok ? 0 : 1;
}

}  // namespace kestrow
