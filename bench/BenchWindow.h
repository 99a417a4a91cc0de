#pragma once
// The window the drawing benchmarks measure: 1280x720 on a virtual display of
// their own (started once per process), without vertical sync so a frame takes
// as long as drawing it does.
#include <memory>

#include "platform/engine/Logger.h"
#include "platform/render/client/VirtualDisplay.h"
#include "platform/render/client/Window.h"

namespace kestrow::bench {

inline constexpr int kWidth = 1280, kHeight = 720;

inline std::unique_ptr<Window> OpenBenchWindow() {
    static VirtualDisplay display(kWidth, kHeight);
    Logger log("bench");
    return Window::Open(
        {.title = "bench", .width = kWidth, .height = kHeight, .vsync = false, .resizable = false},
        log);
}

}  // namespace kestrow::bench
