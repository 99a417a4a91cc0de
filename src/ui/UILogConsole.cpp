/*
 * Keeps its own list of recent log lines and draws it as a filterable window. Awake creates the
 * ring that gathers lines; Update moves new ones into kept_, even while the console is closed, and
 * OnGUI lists what Shown picks from them. The key and the window's close button change open_,
 * which ShowWindow carries over to the marker object window_.
 */
#include "ui/UILogConsole.h"

#include <algorithm>
#include <cstring>

#include <imgui.h>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/input/InputService.h"
#include "ui/CursorLocking.h"

namespace kestrow {

KESTROW_COMPONENT(UILogConsole) {
    type.Field("key", &UILogConsole::key);
    type.Field("lines", &UILogConsole::lines);
}

namespace {

// Indexed by LogLevel's numeric value and in step with shownLevels, so the order must match both.
const char* kLevelTags[3] = {"info", "warning", "error"};

ImVec4 LevelColour(LogLevel level) {
    switch (level) {
        case LogLevel::Warning:
            return {1.0f, 0.85f, 0.3f, 1};
        case LogLevel::Error:
            return {1.0f, 0.4f, 0.35f, 1};
        default:
            return {0.85f, 0.85f, 0.85f, 1};
    }
}

}  // namespace

void UILogConsole::Awake() {
    // A count of 0 or less becomes 1 before the cast, which would turn a negative into a huge
    // size.
    ring_ = std::make_unique<LogRing>(static_cast<size_t>(std::max(lines, 1)));
    ring_->AttachToProcess();
    window_ = world().CreateObject("LogConsoleWindow", &transform());
    window_->SetActive(false);
    if (CursorLocking* locking = gameObject().GetComponent<CursorLocking>())
        locking->AddWindow(*window_);
}

void UILogConsole::Toggle() {
    open_ = !open_;
    ShowWindow();
}

void UILogConsole::ShowWindow() {
    if (window_ && window_->activeSelf() != open_) window_->SetActive(open_);
}

void UILogConsole::Collect() {
    if (!ring_) return;
    // The newest number already kept marks where to resume; with nothing kept, the request starts
    // after 0.
    const uint64_t last = kept_.empty() ? 0 : kept_.back().number;
    std::vector<LogRing::Line> fresh = ring_->LinesAfter(last);
    if (fresh.empty()) return;
    scrollToEnd_ = true;
    for (LogRing::Line& line : fresh)
        kept_.push_back(std::move(line));
    // Trimmed to the ring's capacity, oldest first: 503 lines against 500 lose the first 3.
    const size_t cap = ring_->capacity();
    if (kept_.size() > cap)
        kept_.erase(kept_.begin(), kept_.begin() + static_cast<long>(kept_.size() - cap));
}

void UILogConsole::Update() {
    Collect();
    const InputService* in = world().service<InputService>();
    if (in && in->GetKeyDown(key) && !in->AnyInputActive()) Toggle();
    ShowWindow();  // the window's own close button clears open_
}

std::vector<const LogRing::Line*> UILogConsole::Shown() const {
    // The pointers lead into kept_, so they hold only until Collect next changes it.
    std::vector<const LogRing::Line*> shown;
    for (const LogRing::Line& line : kept_)
        if (LogRing::Passes(line, shownLevels, filter)) shown.push_back(&line);
    return shown;
}

void UILogConsole::OnGUI() {
    if (!open_) return;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos({display.x * 0.02f, display.y * 0.55f}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize({display.x * 0.6f, display.y * 0.4f}, ImGuiCond_FirstUseEver);
    // Begin returns false while the window is collapsed, and ImGui needs the matching End even
    // then.
    if (!ImGui::Begin("Log", &open_)) return ImGui::End();
    for (int i = 0; i < 3; ++i) {
        ImGui::Checkbox(kLevelTags[i], &shownLevels[i]);
        ImGui::SameLine();
    }
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x);
    if (ImGui::InputTextWithHint("##filter", "filter", filterInput_, sizeof filterInput_))
        filter = filterInput_;
    ImGui::Separator();
    ImGui::BeginChild("lines", {0, 0}, false, ImGuiWindowFlags_HorizontalScrollbar);
    for (const LogRing::Line* line : Shown()) {
        ImGui::TextColored(LevelColour(line->level), "%s %-7s [%s] %s", line->time.c_str(),
                           kLevelTags[static_cast<int>(line->level)], line->world.c_str(),
                           line->text.c_str());
    }
    // Follows new lines only if the view was already within a pixel of the bottom, so reading
    // older ones is not interrupted.
    if (scrollToEnd_ && ImGui::GetScrollY() >= ImGui::GetScrollMaxY() - 1)
        ImGui::SetScrollHereY(1.0f);
    scrollToEnd_ = false;
    ImGui::EndChild();
    ImGui::End();
}

}  // namespace kestrow
