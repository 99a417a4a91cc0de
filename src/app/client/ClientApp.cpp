#include "app/client/ClientApp.h"

#include <memory>
#include <string>
#include <utility>

#include "app/DataVersionCheck.h"
#include "app/FramePacer.h"
#include "app/FrameRateCap.h"
#include "app/ServerStopSave.h"
#include "app/ShutdownSignal.h"
#include "app/client/ItemIconSetup.h"
#include "app/client/ScriptedBuild.h"
#include "core/ApplicationVersion.h"
#include "network/NetworkManagerKestrow.h"
#include "platform/animation/AnimationService.h"
#include "platform/audio/client/MixerAudioService.h"
#include "platform/engine/ApplicationQuit.h"
#include "platform/engine/World.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/DisplaySettings.h"
#include "platform/render/client/ClientServices.h"
#include "platform/render/client/Window.h"
#include "platform/render/client/WindowService.h"
#include "ui/ScriptedButtonPress.h"
#include "ui/ScriptedCraft.h"
#include "ui/ScriptedLookDown.h"
#include "ui/ScriptedStart.h"
#include "ui/ScriptedStartActions.h"
#include "ui/UISkin.h"

namespace kestrow {

namespace {

constexpr const char* kScreensTemplate = "ClientScreens";

bool Scripted(const LaunchOptions& options) {
    return options.mode == LaunchMode::Host || options.mode == LaunchMode::Connect ||
           !options.account.empty() || !options.character.empty();
}

bool QuitAsked(World& world, WindowService& window) {
    if (window.quitRequested() || ApplicationQuit::Requested(world)) return true;
    if (ShutdownSignal::Requested()) return true;  // Ctrl-C or SIGTERM in the terminal
    auto* manager = NetworkManagerKestrow::Of(world);
    return manager && manager->quitRequested();
}

}  // namespace

// The level scenes are shared with the dedicated server, which has no widgets,
// so the client brings its screens to every level it loads.
void ClientApp::AddScreens(World& world) {
    const SceneInfo* scene = world.scenes().active();
    if (!scene || scene->buildIndex <= 0) return;
    // A host listens where --bind and --port say, also one started from the login
    // screen's buttons; the level brings its own manager each time.
    if (auto* manager = NetworkManagerKestrow::Of(world)) {
        manager->serverBindAddress = options_.bindAddress;
        manager->port = options_.port;
    }
    GameObject* screens = world.Instantiate(kScreensTemplate);
    if (!screens || !Scripted(options_) || scriptStarted_) return;
    scriptStarted_ = true;
    auto* script = screens->AddComponent<ScriptedStart>();
    script->way = options_.mode == LaunchMode::Host      ? ScriptedStart::Way::Host
                  : options_.mode == LaunchMode::Connect ? ScriptedStart::Way::Connect
                                                         : ScriptedStart::Way::Login;
    script->address = options_.connectAddress;
    script->port = options_.port;
    script->account = options_.account;
    script->password = std::move(options_.password);
    script->character = options_.character;
    script->classIndex = options_.classIndex;
    if (!options_.press.empty())
        screens->AddComponent<ScriptedButtonPress>()->buttons = options_.press;
    if (options_.lookDown > 0)
        screens->AddComponent<ScriptedLookDown>()->degrees = options_.lookDown;
    if (!options_.craft.empty()) screens->AddComponent<ScriptedCraft>()->recipe = options_.craft;
    if (!options_.build.empty()) screens->AddComponent<ScriptedBuild>()->piece = options_.build;
    AddActions(*screens);
}

void ClientApp::AddActions(GameObject& screens) {
    const LaunchOptions& o = options_;
    if (!o.spawnAt && !o.lookAt && o.give.empty() && o.hold.empty()) return;
    auto* actions = screens.AddComponent<ScriptedStartActions>();
    auto point = [](const std::array<float, 3>& p) { return Vector3(p[0], p[1], p[2]); };
    if (o.spawnAt) actions->spawnAt = point(*o.spawnAt);
    if (o.lookAt) actions->lookAt = point(*o.lookAt);
    actions->give = o.give;
    for (const LaunchOptions::Hold& hold : o.hold)
        actions->hold.push_back({hold.button, hold.seconds, hold.every});
}

bool ClientApp::LoadFirstScene(World& world) {
    // Hosting or joining goes straight to the level's login screen.
    bool direct = options_.mode == LaunchMode::Host || options_.mode == LaunchMode::Connect;
    return direct ? world.scenes().Load(options_.level) : world.scenes().Load("Menu");
}

int ClientApp::Run() {
    // The window outlives the world: services release their GL objects while
    // the context still exists.
    std::unique_ptr<Window> window = Window::Open({.title = "Kestrow"}, Logger::Process());
    if (!window) return 1;
    World world({.name = "client", .dataFolder = options_.dataDir, .headless = false});
    ClientServices client = ClientServices::Add(world, *window);
    UISkin::Install(client.ui);
    ItemIconSetup::Prepare(world, *window);
    // Known before the first scene, so the first start can choose its quality by it.
    DisplaySettings::Of(world).rendererName = window->rendererName();
    world.AddService<AnimationService>(world);
    world.AddService<MixerAudioService>(world);
    PhysicsWorld::Of(world);
    Navigation::Of(world);
    // Installed after the window, so that Ctrl-C ends the frame loop like the
    // window's close button rather than the library's own handler.
    ShutdownSignal::Install();
    ServerStopSave stopSave(world);
    // The version check waits for the first screens, so its warning reaches the log console.
    bool versionChecked = false;
    world.scenes().onSceneLoaded.AddListener([&](const std::string&) {
        AddScreens(world);
        if (!std::exchange(versionChecked, true))
            DataVersionCheck::Run(world.dataFolder(), kApplicationVersion, world.log());
    });
    if (!LoadFirstScene(world)) return 1;

    bool screenshotAsked = false;
    // The display's rate paces the loop; where there is no vertical sync (a
    // virtual display, some drivers) the cap keeps it from spinning the cores.
    // --max-fps wins over the machine's quality choice, which may change while playing.
    auto capNow = [&] {
        if (options_.maxFrameRate > 0)
            return FrameRateCap::Pick(window->refreshRate(), options_.maxFrameRate);
        return FrameRateCap::Effective(window->refreshRate(),
                                       FrameRateCap::Requested(world.settings()),
                                       DisplaySettings::Of(world).frameCap);
    };
    int cap = capNow();
    world.log().Info("frame rate cap " + std::to_string(cap) + " per second");
    FramePacer pacer(cap);
    while (!QuitAsked(world, client.window)) {
        if (const int now = capNow(); now != cap) {
            cap = now;
            pacer.SetRate(cap);
            world.log().Info("frame rate cap " + std::to_string(cap) + " per second");
        }
        const float dt = pacer.NextDelta();
        if (!options_.screenshot.empty()) {
            if (!screenshotAsked && world.time() >= options_.screenshotAfter) {
                client.window.CaptureNextFrame(options_.screenshot);
                screenshotAsked = true;
            } else if (screenshotAsked && !client.window.capturePending()) {
                break;
            }
        }
        world.Step(dt);
        pacer.Wait();
    }
    bool ok = options_.screenshot.empty() || client.window.lastCaptureSaved();
    ServerStopSave::SaveIfServing(world);  // a host keeps its players' progress
    world.Shutdown();                      // the services go with it
    return ok ? 0 : 1;
}

}  // namespace kestrow
