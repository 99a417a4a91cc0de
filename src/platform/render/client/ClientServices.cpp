/*
 * Adds the client's four services to a world and links them: the widgets and the window service
 * are both built on the input service, so it has to come first.
 */
#include "platform/render/client/ClientServices.h"

#include "platform/engine/World.h"
#include "platform/input/InputService.h"
#include "platform/render/client/ImGuiGlRenderer.h"
#include "platform/render/client/SceneRenderer.h"
#include "platform/render/client/WindowService.h"
#include "platform/ui/UiService.h"

namespace kestrow {

ClientServices ClientServices::Add(World& world, Window& window) {
    auto& input = world.AddService<InputService>(world);
    auto& renderer = world.AddService<SceneRenderer>(world, window);
    auto& ui = world.AddService<UiService>(world, input);
    // Needs the UI service's ImGui context, so it follows ui.
    ImGuiGlRenderer::Install(ui, window);
    auto& presenter = world.AddService<WindowService>(world, window, input);
    return {input, renderer, ui, presenter};
}

}  // namespace kestrow
