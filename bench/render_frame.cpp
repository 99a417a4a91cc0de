// Frame time of the client drawing a level-sized scene at 1280x720 with Mesa's
// software renderer on a private X server: a 200 m terrain, a few hundred
// primitive shapes, the sun, fog and the vignette. The baseline is an empty
// frame in the same run (clear, post pass, present), so the ratio says what
// the shapes and the terrain cost. Reported, never asserted: software
// rendering speed depends on the machine's cores.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <random>

#include <nlohmann/json.hpp>

#include "BenchWindow.h"
#include "platform/engine/World.h"
#include "platform/input/InputService.h"
#include "platform/render/client/SceneRenderer.h"
#include "platform/render/client/Window.h"
#include "platform/render/client/WindowService.h"

using namespace kestrow;
using nlohmann::json;

namespace {

struct Client {
    std::unique_ptr<Window> window;
    std::unique_ptr<World> world;
    SceneRenderer* renderer = nullptr;
    WindowService* presenter = nullptr;

    Client() {
        window = bench::OpenBenchWindow();
        world = std::make_unique<World>(WorldOptions{.name = "bench", .headless = false});
        auto& input = world->AddService<InputService>(*world);
        renderer = &world->AddService<SceneRenderer>(*world, *window);
        presenter = &world->AddService<WindowService>(*world, *window, input);
        world->InstantiateDefinition(json::parse(R"({"name": "Main Camera", "tag": "MainCamera",
            "position": [100, 25, -20], "rotation": [15, 0, 0], "components": [
            {"type": "Camera", "farClipPlane": 400},
            {"type": "Vignette", "intensity": 0.3, "smoothness": 0.4}]})"));
    }
    ~Client() {
        world.reset();
        window.reset();
    }

    void AddLevel(int shapes) {
        world->InstantiateDefinition(json::parse(R"({"name": "Sun", "rotation": [50, 30, 0],
            "components": [{"type": "Light"}, {"type": "RenderSettings"}]})"));
        world->InstantiateDefinition(json::parse(R"({"name": "Ground", "components": [
            {"type": "TerrainCollider", "size": [200, 20, 200], "resolution": 129,
             "hills": [[60, 80, 30, 12], [140, 120, 40, 18], [100, 40, 20, -4]]},
            {"type": "MeshShape", "kind": "terrain"}]})"));
        std::mt19937 random(7);
        std::uniform_real_distribution<float> place(5, 195), size(0.5f, 3);
        const char* kinds[] = {"box", "sphere", "cylinder", "capsule", "cone"};
        for (int i = 0; i < shapes; ++i) {
            json shape = {{"name", "Shape"},
                          {"position", {place(random), size(random) * 2, place(random)}},
                          {"components",
                           {{{"type", "MeshShape"},
                             {"kind", kinds[i % 5]},
                             {"size", {size(random), size(random) * 2, size(random)}},
                             {"color", {0.5, 0.4, 0.3, 1}}}}}};
            world->InstantiateDefinition(shape);
        }
    }

    void Frame() {
        world->Step(1.0f / 60.0f);
        glFinish();  // count the drawing itself, not only handing it over
    }
};

void Run(benchmark::State& state, int shapes, bool level) {
    Client client;
    if (level) client.AddLevel(shapes);
    // KESTROW_BENCH_PNG=file.png saves the measured picture, to see what was timed.
    if (const char* png = std::getenv("KESTROW_BENCH_PNG"); png && level)
        client.presenter->CaptureNextFrame(png);
    client.Frame();
    for (auto _ : state)
        client.Frame();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws"] = client.renderer->lastFrame().drawCalls;
    state.counters["triangles"] = static_cast<double>(client.renderer->lastFrame().triangles);
}

void BM_EmptyFrame(benchmark::State& state) {
    Run(state, 0, false);
}

void BM_LevelFrame(benchmark::State& state) {
    Run(state, static_cast<int>(state.range(0)), true);
}

}  // namespace

BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LevelFrame)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();
