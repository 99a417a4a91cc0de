/*
 * Connects ImGui's OpenGL backend and SDL's clipboard to one window. Install builds the renderer
 * under the service's ImGui context, and the service then owns it. If the backend fails to start,
 * ready_ stays false and the drawing calls do nothing.
 */
#include "platform/render/client/ImGuiGlRenderer.h"

#include <memory>

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include "platform/render/client/Window.h"
#include "platform/ui/UiService.h"

namespace kestrow {

namespace {

// SDL hands out a copy that we must free; ImGui copies it at once, so the
// renderer keeps the last one only until the next call.
const char* GetClipboard(void* userData) {
    char*& last = *static_cast<char**>(userData);
    SDL_free(last);
    last = SDL_GetClipboardText();
    return last;
}

void SetClipboard(void*, const char* text) {
    SDL_SetClipboardText(text);
}

}  // namespace

void ImGuiGlRenderer::Install(UiService& ui, Window& window) {
    // The backend keeps its state in whichever ImGui context is current, so the service's context
    // is swapped in just for the construction.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(ui.context());
    auto renderer = std::make_unique<ImGuiGlRenderer>(window);
    ImGui::SetCurrentContext(previous);
    ui.SetRenderer(std::move(renderer));
}

ImGuiGlRenderer::ImGuiGlRenderer(Window& window) : window_(window) {
    window_.MakeCurrent();
    ready_ = ImGui_ImplOpenGL3_Init("#version 330 core");
    ImGuiIO& io = ImGui::GetIO();
    io.GetClipboardTextFn = GetClipboard;
    io.SetClipboardTextFn = SetClipboard;
    io.ClipboardUserData = &clipboard_;
}

ImGuiGlRenderer::~ImGuiGlRenderer() {
    // The service's ImGui context must be current here as well, since Shutdown and GetIO both act
    // on the current one.
    window_.MakeCurrent();
    if (ready_) ImGui_ImplOpenGL3_Shutdown();
    ImGuiIO& io = ImGui::GetIO();
    io.GetClipboardTextFn = nullptr;
    io.SetClipboardTextFn = nullptr;
    io.ClipboardUserData = nullptr;
    SDL_free(clipboard_);
}

void ImGuiGlRenderer::NewFrame() {
    ImGuiIO& io = ImGui::GetIO();
    glm::ivec2 size = window_.size(), pixels = window_.drawableSize();
    // A 800 by 600 window with 1600 by 1200 pixels gives a scale of 2. A zero size keeps the last
    // scale and avoids dividing by zero.
    if (size.x > 0 && size.y > 0)
        io.DisplayFramebufferScale =
            ImVec2(static_cast<float>(pixels.x) / static_cast<float>(size.x),
                   static_cast<float>(pixels.y) / static_cast<float>(size.y));
    if (ready_) ImGui_ImplOpenGL3_NewFrame();
}

void ImGuiGlRenderer::FontsRebuilt() {
    if (!ready_) return;
    window_.MakeCurrent();
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
}

void ImGuiGlRenderer::Draw(ImDrawData* data) {
    if (!ready_) return;
    window_.MakeCurrent();
    ImGui_ImplOpenGL3_RenderDrawData(data);
}

}  // namespace kestrow
