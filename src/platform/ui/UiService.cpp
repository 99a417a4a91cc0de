/*
 * Each Render makes this service's ImGui context current, copies the input service's state into
 * it, fits fonts and style to the screen height, runs the panels and then the overlays, and passes
 * the draw lists to the renderer if there is one. It then reports the state of the widgets just
 * submitted back to the input service, which also holds a callback for testing a point against the
 * windows. The private steps rely on Render having switched context_ in. Shutdown takes away the
 * callback and the renderer before it destroys that context.
 */
#include "platform/ui/UiService.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>

#include <imgui.h>
#include <imgui_internal.h>

#include "platform/engine/World.h"
#include "platform/input/InputService.h"
#include "platform/ui/GuiPanel.h"
#include "platform/ui/UiRenderer.h"

namespace kestrow {

namespace {

// The keys ImGui's text fields and navigation read, by their place in io.KeysDown.
constexpr std::pair<ImGuiKey_, KeyCode> kImGuiKeys[] = {
    {ImGuiKey_Tab, KeyCode::Tab},
    {ImGuiKey_LeftArrow, KeyCode::LeftArrow},
    {ImGuiKey_RightArrow, KeyCode::RightArrow},
    {ImGuiKey_UpArrow, KeyCode::UpArrow},
    {ImGuiKey_DownArrow, KeyCode::DownArrow},
    {ImGuiKey_PageUp, KeyCode::PageUp},
    {ImGuiKey_PageDown, KeyCode::PageDown},
    {ImGuiKey_Home, KeyCode::Home},
    {ImGuiKey_End, KeyCode::End},
    {ImGuiKey_Insert, KeyCode::Insert},
    {ImGuiKey_Delete, KeyCode::Delete},
    {ImGuiKey_Backspace, KeyCode::Backspace},
    {ImGuiKey_Space, KeyCode::Space},
    {ImGuiKey_Enter, KeyCode::Return},
    {ImGuiKey_Escape, KeyCode::Escape},
    {ImGuiKey_KeyPadEnter, KeyCode::Return},
    {ImGuiKey_A, KeyCode::A},
    {ImGuiKey_C, KeyCode::C},
    {ImGuiKey_V, KeyCode::V},
    {ImGuiKey_X, KeyCode::X},
    {ImGuiKey_Y, KeyCode::Y},
    {ImGuiKey_Z, KeyCode::Z},
};

// Keeps the caller's ImGui context and restores it, so one world's frame
// never leaves another world's context broken.
class ContextScope {
  public:
    // The previous context is read in the initializer, before the switch, so scopes nest:
    // HitsWidget can open one inside Render's and still leave the frame's context current.
    explicit ContextScope(ImGuiContext* context) : previous_(ImGui::GetCurrentContext()) {
        ImGui::SetCurrentContext(context);
    }
    ~ContextScope() { ImGui::SetCurrentContext(previous_); }

  private:
    ImGuiContext* previous_;
};

}  // namespace

UiService::UiService(World& world, InputService& input, UiOptions options)
    : world_(world), input_(input), options_(std::move(options)) {
    // Read before CreateContext, which makes the new context current when there was none; read
    // afterwards, it could be our own context, and the caller would be left with that.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // window layouts are the panels' business, not a file's
    io.LogFilename = nullptr;
    // FeedInput fills KeysDown by KeyCode value, so KeyMap has to hold the same values.
    for (auto [imguiKey, key] : kImGuiKeys)
        io.KeyMap[imguiKey] = static_cast<int>(key);
    // Lets the static CurrentScale find its way from the current context back to this service.
    io.UserData = this;
    LoadFonts();
    ImGui::StyleColorsDark();
    ImGui::SetCurrentContext(previous);
    panels_.reserve(32);
    input_.SetUserInterfaceHitTest([this](const Vector2& p) { return HitsWidget(p.x, p.y); });
}

UiService::~UiService() {
    Shutdown();
}

void UiService::Shutdown() {
    // The destructor calls this again after an explicit Shutdown; a null context_ marks the work
    // as done.
    if (!context_) return;
    input_.SetUserInterfaceHitTest({});
    {
        ContextScope scope(context_);
        renderer_.reset();  // its GL objects go while the context is current
    }
    // The scope above may have put this very context back as the caller's, and it must not stay
    // current once destroyed.
    if (ImGui::GetCurrentContext() == context_) ImGui::SetCurrentContext(nullptr);
    ImGui::DestroyContext(context_);
    context_ = nullptr;
}

// Needs context_ to be current. Clearing the atlas frees its fonts, so pointers taken from font()
// or largeFont() do not outlive a change of scale.
void UiService::LoadFonts() {
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->Clear();
    font_ = largeFont_ = nullptr;
    std::error_code ignored;
    const ImWchar* ranges = io.Fonts->GetGlyphRangesCyrillic();
    // ImGui can assert on a font file it cannot open, so the file is looked for first; the
    // error_code overload keeps a failed lookup from throwing.
    if (std::filesystem::exists(options_.fontFile, ignored))
        font_ = io.Fonts->AddFontFromFileTTF(
            options_.fontFile.c_str(), std::round(options_.fontSize * scale_), nullptr, ranges);
    if (!font_) {
        // Later changes of scale load the fonts again, and this keeps them from repeating the
        // warning once a frame has been completed.
        if (frames_ == 0)
            world_.log().Warning("font " + options_.fontFile +
                                 " not found (fonts-dejavu-core); using ImGui's own");
        font_ = io.Fonts->AddFontDefault();
    }
    if (std::filesystem::exists(options_.largeFontFile, ignored))
        largeFont_ = io.Fonts->AddFontFromFileTTF(options_.largeFontFile.c_str(),
                                                  std::round(options_.largeFontSize * scale_),
                                                  nullptr, ranges);
    if (!largeFont_) largeFont_ = font_;
    io.FontDefault = font_;
    // Built now, so a headless world needs no renderer to start a frame.
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // Called for its side effect of building the atlas; the pixels stay the atlas's own and are
    // not used here.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
}

// Starts from a fresh style each time because ScaleAllSizes multiplies in place: scaling the live
// style by 1.5 twice would give 2.25. An empty theme leaves the plain dark look.
void UiService::SetTheme(std::function<void(ImGuiStyle&)> theme) {
    ContextScope scope(context_);
    theme_ = std::move(theme);
    ImGuiStyle style;
    ImGui::StyleColorsDark(&style);
    if (theme_) theme_(style);
    style.ScaleAllSizes(scale_);
    ImGui::GetStyle() = style;
}

float UiService::ScaleFor(float screenHeight) {
    // Rounds down to a quarter step, then clamps. 1080 lines give 1.5 * 4 = 6, so 1.5; 1000 lines
    // give 5.55, cut to 5, so 1.25; 600 lines would give 0.75 and are raised to 1.
    return std::clamp(std::floor(screenHeight / 720.0f * 4.0f) / 4.0f, 1.0f, 3.0f);
}

float UiService::CurrentScale() {
    if (!ImGui::GetCurrentContext()) return 1;
    const auto* service = static_cast<const UiService*>(ImGui::GetIO().UserData);
    return service ? service->scale_ : 1;
}

// Between frames only: the fonts' texture is remade before the next frame uses it.
void UiService::ApplyScale(float scale) {
    // Exact comparison works because quarter steps have exact float values, so an unchanged screen
    // does not rebuild the fonts every frame.
    if (scale == scale_) return;
    // Set first, since both LoadFonts and SetTheme read scale_.
    scale_ = scale;
    LoadFonts();
    SetTheme(theme_);
    if (renderer_) renderer_->FontsRebuilt();
}

void UiService::SetRenderer(std::unique_ptr<UiRenderer> renderer) {
    // The assignment destroys any earlier renderer, which, as in Shutdown, should happen with the
    // context current.
    ContextScope scope(context_);
    renderer_ = std::move(renderer);
}

int UiService::AddOverlay(std::function<void()> gui) {
    // Ids count up from 1 and a removed one is not handed out again, so a stale id matches nothing
    // in RemoveOverlay.
    overlays_.emplace_back(++lastOverlayId_, std::move(gui));
    return lastOverlayId_;
}

void UiService::RemoveOverlay(int id) {
    // Only emptied here: an overlay may remove itself while the overlays run.
    for (auto& [overlayId, gui] : overlays_)
        if (overlayId == id) gui = nullptr;
}

bool UiService::AnyInputActive() const {
    return input_.AnyInputActive();
}

void UiService::Render() {
    ContextScope scope(context_);
    FeedInput();
    // ImGui locks its font atlas from NewFrame to Render, so a new scale has to be applied before
    // the frame begins.
    ApplyScale(ScaleFor(input_.screenSize().y));
    if (renderer_) renderer_->NewFrame();
    ImGui::NewFrame();
    CollectPanels();
    for (GuiPanel* panel : panels_)
        panel->OnGUI();
    RunOverlays();
    if (input_.touchSupported()) DrawTouchButtons();
    ImGui::Render();
    if (renderer_) renderer_->Draw(ImGui::GetDrawData());
    ReportToInput();
    ++frames_;
}

void UiService::ReportToInput() {
    // ImGui's own Want* flags were worked out when the frame began, from the
    // frame before; these are read from the widgets just submitted, so a
    // window that appeared or a field that lost its focus counts at once.
    const ImGuiContext& g = *context_;
    const Vector2& mouse = input_.mousePosition();
    bool overWidget =
        g.IO.WantCaptureMouse || (!input_.cursorLocked() && HitsWidget(mouse.x, mouse.y));
    // Both ids are 0 before a text field has been edited, so without the first test an idle UI
    // would count as typing.
    bool typing = g.ActiveId != 0 && g.ActiveId == g.InputTextState.ID;
    input_.SetUserInterfaceState(overWidget, ImGui::IsAnyItemActive(), typing);
}

void UiService::FeedInput() {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(input_.screenSize().x, input_.screenSize().y);
    // ImGui asserts on a zero time step after its first frame, so a world whose time stands still
    // gets 0.0001 s.
    io.DeltaTime = std::max(world_.deltaTime(), 1e-4f);
    // A locked cursor is nowhere on the screen as far as widgets go.
    const Vector2& mouse = input_.mousePosition();
    io.MousePos = input_.cursorLocked() ? ImVec2(-FLT_MAX, -FLT_MAX) : ImVec2(mouse.x, mouse.y);
    for (int b = 0; b < InputService::kMouseButtonCount; ++b) {
        auto button = static_cast<MouseButton>(b);
        // A click that began and ended between two frames still reaches the widget.
        io.MouseDown[b] = input_.GetMouseButton(button) || input_.GetMouseButtonDown(button);
    }
    io.MouseWheel = input_.scrollDelta();
    for (int k = 1; k < kKeyCodeCount; ++k) {
        auto key = static_cast<KeyCode>(k);
        // As with the buttons, a key tapped between two frames counts as down for one frame.
        io.KeysDown[k] = input_.GetKey(key) || input_.GetKeyDown(key);
    }
    io.KeyCtrl = input_.GetKey(KeyCode::LeftControl) || input_.GetKey(KeyCode::RightControl);
    io.KeyShift = input_.GetKey(KeyCode::LeftShift) || input_.GetKey(KeyCode::RightShift);
    io.KeyAlt = input_.GetKey(KeyCode::LeftAlt) || input_.GetKey(KeyCode::RightAlt);
    // Characters travel apart from the keys: KeysDown drives editing and navigation, while this
    // text is what gets inserted.
    if (!input_.textInput().empty()) io.AddInputCharactersUTF8(input_.textInput().c_str());
}

// Rebuilt before the first OnGUI, so a panel added during the frame waits for the next one. The
// cast is dynamic because GuiPanel is not itself a Component.
void UiService::CollectPanels() {
    panels_.clear();
    for (auto& o : world_.objects()) {
        if (o->destroying() || !o->activeInHierarchy()) continue;
        for (auto& c : o->components())
            if (c->enabled() && !c->destroying())
                if (auto* panel = dynamic_cast<GuiPanel*>(c.get())) panels_.push_back(panel);
    }
}

void UiService::RunOverlays() {
    // By index: an overlay may add another while they run.
    for (size_t i = 0; i < overlays_.size(); ++i)
        if (overlays_[i].second) overlays_[i].second();
    // Emptied entries go only after the loop, so no index shifts while overlays run.
    std::erase_if(overlays_, [](const auto& overlay) { return !overlay.second; });
}

// Button areas are fractions of the screen: 0.8 across a width of 1280 is pixel 1024. They go on
// the foreground list, above the windows, and make no window, so HitsWidget does not count them.
void UiService::DrawTouchButtons() {
    ImDrawList* draw = ImGui::GetForegroundDrawList();
    const Vector2& screen = input_.screenSize();
    for (const VirtualButton& b : input_.virtualButtons()) {
        ImVec2 min(b.areaMin.x * screen.x, b.areaMin.y * screen.y);
        ImVec2 max(b.areaMax.x * screen.x, b.areaMax.y * screen.y);
        bool pressed = b.fingerId >= 0;
        draw->AddRectFilled(min, max, IM_COL32(255, 255, 255, pressed ? 110 : 50), 12);
        draw->AddRect(min, max, IM_COL32(255, 255, 255, 160), 12, 0, 2);
        ImVec2 text = ImGui::CalcTextSize(b.label.c_str());
        draw->AddText(ImVec2((min.x + max.x - text.x) * 0.5f, (min.y + max.y - text.y) * 0.5f),
                      IM_COL32(255, 255, 255, 230), b.label.c_str());
    }
}

bool UiService::HitsWidget(float x, float y) const {
    ContextScope scope(context_);
    const ImGuiContext& g = *context_;
    for (ImGuiWindow* w : g.Windows) {
        // NewFrame clears Active until Begin sets it again, so WasActive keeps a window counting
        // before its turn in the frame; a window just closed therefore still counts until the next
        // frame starts.
        bool shown = (w->Active || w->WasActive) && !w->Hidden;
        if (shown && !(w->Flags & ImGuiWindowFlags_NoInputs) && w->Rect().Contains(ImVec2(x, y)))
            return true;
    }
    return false;
}

}  // namespace kestrow
