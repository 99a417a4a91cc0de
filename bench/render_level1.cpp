// Frame time of the client drawing level 1 at 1280x720 with Mesa's software
// renderer on a private X server: the real client services (input, scene
// renderer, widgets, window), the shipped level with its terrain, trees,
// rocks, cabin and camp, seen from the login camera, with the login screen over
// it as a player first sees it. The baseline is an empty frame of the same
// client in the same run.
//
// The crowd cases put 20 walking players (the shipped Survivor with its
// figure) in front of the camera, drawn once in the detailed look and once in
// the plain one (flat colours, one-colour sky, no shadows): the plain look is
// the renderer as it was before the detailed one, the figure of the frame budget. Reported, never
// asserted: software rendering speed depends on the machine's cores.
//
// The preset cases draw the same crowd at each quality preset (Low, Medium,
// High), beside the plain look. The paced case runs the Low preset as the
// client's loop does, 60 frames a second for 60 s on the wall clock, and
// reports the frames it kept and the process's CPU time over that minute in
// cores (pin it to one core with taskset to see what one core holds).
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "BenchWindow.h"
#include "platform/animation/Animator.h"
#include "platform/engine/World.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/render/DisplaySettings.h"
#include "platform/render/client/ClientServices.h"
#include "platform/render/client/SceneRenderer.h"
#include "platform/render/client/Window.h"
#include "platform/render/client/WindowService.h"
#include "player/Player.h"
#include "ui/QualityPreset.h"

using namespace kestrow;

namespace {

struct Client {
    std::unique_ptr<Window> window;
    std::unique_ptr<World> world;
    SceneRenderer* renderer = nullptr;
    WindowService* presenter = nullptr;

    Client() {
        window = bench::OpenBenchWindow();
        world = std::make_unique<World>(WorldOptions{.name = "bench", .headless = false});
        ClientServices client = ClientServices::Add(*world, *window);
        renderer = &client.renderer;
        presenter = &client.window;
        PhysicsWorld::Of(*world);
        Navigation::Of(*world);
    }
    ~Client() {
        world.reset();
        window.reset();
    }

    // Level 1 as the client shows it before anyone logs in.
    void LoadLevel(bool screens) {
        world->scenes().Load("Level1");
        if (screens) world->Instantiate("ClientScreens");
    }

    // Players walking in rows between the login camera and the campfire. Their
    // own Player logic is off (there is no server), so the walk set here stays.
    void AddWalkers(int count) {
        const auto* ground = world->FindObjectOfType<TerrainCollider>();
        for (int k = 0; k < count; ++k) {
            float x = -7.0f + 3.0f * static_cast<float>(k % 5);
            float z = -8.0f + 2.5f * static_cast<float>(k / 5);
            float y = ground ? ground->HeightAt(x, z) : 0;
            GameObject* o = world->Instantiate("Survivor", {x, y, z});
            if (!o) continue;
            if (auto* player = o->GetComponent<Player>()) player->SetEnabled(false);
            if (auto* animator = o->GetComponent<Animator>()) {
                animator->SetBool("OnGround", true);
                animator->SetFloat("DirZ", k % 3 == 0 ? 7.5f : 3.0f);
            }
        }
    }

    void Frame() {
        world->Step(1.0f / 60.0f);
        glFinish();  // count the drawing itself, not only handing it over
    }
};

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void Run(benchmark::State& state, bool level, bool screens, int walkers = 0, bool detailed = true,
         const QualityPreset* preset = nullptr) {
    Client client;
    client.renderer->SetDetailed(detailed);
    if (preset) DisplaySettings::Of(*client.world).SetQuality(preset->render);
    if (level) client.LoadLevel(screens);
    client.AddWalkers(walkers);
    // A window is measured in its first frame and drawn from the second.
    client.Frame();
    // KESTROW_BENCH_PNG=file.png saves the measured picture, to see what was timed.
    if (const char* png = std::getenv("KESTROW_BENCH_PNG"); png && level && screens)
        client.presenter->CaptureNextFrame(png);
    if (const char* png = std::getenv("KESTROW_BENCH_CROWD_PNG"); png && walkers > 0)
        client.presenter->CaptureNextFrame(std::string(preset     ? preset->name
                                                       : detailed ? "detailed"
                                                                  : "plain") +
                                           "-" + png);
    client.Frame();
    for (auto _ : state)
        client.Frame();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws"] = client.renderer->lastFrame().drawCalls;
    state.counters["culled"] = client.renderer->lastFrame().culled;
    state.counters["triangles"] = static_cast<double>(client.renderer->lastFrame().triangles);
    state.counters["shadowCasters"] = client.renderer->lastFrame().shadowCasters;
}

void BM_EmptyFrame(benchmark::State& state) {
    Run(state, false, false);
}

void BM_Level1(benchmark::State& state) {
    Run(state, true, false);
}

void BM_Level1WithLoginScreen(benchmark::State& state) {
    Run(state, true, true);
}

void BM_Level1With20PlayersPlain(benchmark::State& state) {
    Run(state, true, false, 20, false);
}

void BM_Level1With20Players(benchmark::State& state) {
    Run(state, true, false, 20, true);
}

void BM_Level1With20PlayersAtPreset(benchmark::State& state) {
    const auto level = static_cast<QualityLevel>(state.range(0));
    state.SetLabel(QualityPreset::Of(level).name);
    Run(state, true, false, 20, true, &QualityPreset::Of(level));
}

// As the client's loop runs it: frames paced on the wall clock at the preset's cap.
void BM_Level1With20PlayersLowPaced60s(benchmark::State& state) {
    const QualityPreset& low = QualityPreset::Of(QualityLevel::Low);
    Client client;
    DisplaySettings::Of(*client.world).SetQuality(low.render);
    client.LoadLevel(false);
    client.AddWalkers(20);
    client.Frame();
    using Clock = std::chrono::steady_clock;
    const auto frame = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / low.frameCap));
    int frames = 0, late = 0;
    double wall = 0, cpu = 0;
    for (auto _ : state) {
        const double cpuStart = CpuSeconds();
        const auto start = Clock::now();
        auto due = start;
        while (Clock::now() - start < std::chrono::seconds(60)) {
            client.world->Step(1.0f / static_cast<float>(low.frameCap));
            ++frames;
            due += frame;
            if (Clock::now() > due) {
                ++late;
                due = Clock::now();  // as the pacer does: start counting again
            }
            std::this_thread::sleep_until(due);
        }
        wall += std::chrono::duration<double>(Clock::now() - start).count();
        cpu += CpuSeconds() - cpuStart;
    }
    state.counters["fps"] = frames / wall;
    state.counters["lateFrames"] = late;
    state.counters["cores"] = cpu / wall;
}

}  // namespace

BENCHMARK(BM_Level1With20PlayersAtPreset)
    ->Arg(static_cast<int>(QualityLevel::Low))
    ->Arg(static_cast<int>(QualityLevel::Medium))
    ->Arg(static_cast<int>(QualityLevel::High))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Level1With20PlayersLowPaced60s)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Level1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Level1WithLoginScreen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Level1With20PlayersPlain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Level1With20Players)->Unit(benchmark::kMillisecond)->UseRealTime();
