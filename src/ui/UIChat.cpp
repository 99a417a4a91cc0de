/*
 * Shows the chat lines and an input field while the local player has a chat. Messages come from
 * the ChatLog listener into content_, which OnGUI draws above the field. Update and DrawInput
 * share a few flags: a key press or a clicked line asks for focus, a later draw grants it, and the
 * ImGui callback moves the caret. Text is trimmed both while typing and in Update, to the limit
 * PlayerChat gives for it.
 */
#include "ui/UIChat.h"

#include <algorithm>
#include <cctype>

#include <imgui.h>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Utf8.h"
#include "platform/engine/WeakRef.h"
#include "platform/engine/World.h"
#include "platform/input/InputService.h"
#include "player/ChatLog.h"
#include "player/Player.h"
#include "player/PlayerChat.h"
#include "ui/UIWindow.h"

namespace kestrow {

namespace {

struct ChatSingleton {
    WeakRef<UIChat> first;
};

int ResizeChatText(ImGuiInputTextCallbackData* data) {
    if (data->EventFlag != ImGuiInputTextFlags_CallbackResize) return 0;
    auto* text = static_cast<std::string*>(data->UserData);
    text->resize(static_cast<size_t>(data->BufTextLen));
    data->Buf = text->data();
    return 0;
}

struct CaretRequest {
    std::string* text;
    bool* toEnd;
    int32_t limit;
};

// The byte length of the first `limit` characters (UTF-16 code units, as the server counts).
size_t LimitedLength(std::string_view text, int32_t limit) {
    size_t count = 0;
    for (size_t pos = 0; pos < text.size();) {
        const Utf8Step step = DecodeUtf8(text, pos);
        // A code point from 0x10000 up takes two UTF-16 units. With limit 3, "ab" and an emoji
        // count 1, 2, 4, so the cut falls at byte 2 and the emoji goes whole.
        count += step.valid && step.codePoint >= 0x10000 ? 2 : 1;
        if (count > static_cast<size_t>(std::max(limit, 0))) return pos;
        pos += step.length;
    }
    return text.size();
}

int InputCallback(ImGuiInputTextCallbackData* data) {
    auto* request = static_cast<CaretRequest*>(data->UserData);
    if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
        // ResizeChatText expects the string itself in UserData, so the request is swapped out for
        // that call.
        data->UserData = request->text;
        ResizeChatText(data);
        data->UserData = request;
        return 0;
    }
    if (data->EventFlag == ImGuiInputTextFlags_CallbackEdit) {
        const size_t keep =
            LimitedLength({data->Buf, static_cast<size_t>(data->BufTextLen)}, request->limit);
        // Cuts from the end of the text, even when the new characters went into the middle.
        if (keep < static_cast<size_t>(data->BufTextLen))
            data->DeleteChars(static_cast<int>(keep), data->BufTextLen - static_cast<int>(keep));
        return 0;
    }
    // This event comes only while the field is active, so the flag stays set until then.
    if (data->EventFlag == ImGuiInputTextFlags_CallbackAlways && *request->toEnd) {
        data->CursorPos = data->SelectionStart = data->SelectionEnd = data->BufTextLen;
        *request->toEnd = false;
    }
    return 0;
}

void Limit(std::string& text, int32_t limit) {
    text.resize(LimitedLength(text, limit));
}

}  // namespace

KESTROW_COMPONENT(UIChat) {
    type.Ref("panel", &UIChat::panel);
    type.Field("keepHistory", &UIChat::keepHistory);
}

UIChat* UIChat::singleton(World& world) {
    return world.registry<ChatSingleton>().first.get();
}

void UIChat::Awake() {
    auto& instance = world().registry<ChatSingleton>();
    if (!instance.first) instance.first = this;
    messageInput.hint = "Press Enter to chat";
    listener_ = world().registry<ChatLog>().onMessage.AddListener(
        [this](const ChatMessage& message) { AddMessage(message); });
}

void UIChat::OnDestroy() {
    // The listener captures this, so it must not outlive the component.
    world().registry<ChatLog>().onMessage.RemoveListener(listener_);
}

PlayerChat* UIChat::chat() const {
    Player* player = Player::localPlayer(world());
    return player ? player->chat : nullptr;
}

bool UIChat::ActivationDown() const {
    InputService* input = world().service<InputService>();
    return input && input->AnyKeyDown(activationKeys);
}

void UIChat::AddMessage(const ChatMessage& message) {
    // Makes room before adding; a keepHistory of 0 or less still keeps the newest line.
    while (!content_.empty() && content_.size() >= static_cast<size_t>(std::max(keepHistory, 1)))
        content_.pop_front();
    content_.emplace_back(message);
    scrollToBottom_ = true;
}

void UIChat::OnEntryClicked(UIChatEntry& entry) {
    const std::string& prefix = entry.message.replyPrefix;
    // Also true for an empty prefix, so clicking such a line leaves the typed text alone.
    if (std::all_of(prefix.begin(), prefix.end(),
                    [](char c) { return std::isspace(static_cast<unsigned char>(c)); }))
        return;
    messageInput.text = prefix;
    focusRequested_ = true;
    // The delay gives the field time to take focus before the caret moves.
    caretToEndAt_ = world().time() + 0.1;
}

void UIChat::MoveTextEnd() {
    caretToEnd_ = true;
}

void UIChat::Update() {
    PlayerChat* own = chat();
    if (panel) panel->SetActive(own != nullptr);
    if (!own) return;
    Limit(messageInput.text, own->LongestFor(messageInput.text));
    // A submit sets eatActivation for one Update, so the Enter that sent a line does not focus the
    // field again.
    if (ActivationDown() && !eatActivation && !inputActive_) focusRequested_ = true;
    eatActivation = false;
    if (caretToEndAt_ >= 0 && world().time() >= caretToEndAt_) {
        caretToEndAt_ = -1;
        MoveTextEnd();
    }
}

void UIChat::DrawInput() {
    // A focus asked for by a key press waits for the next frame, so the press
    // that focused the field is not also read as its Enter.
    if (focusRequested_ && !ActivationDown()) {
        ImGui::SetKeyboardFocusHere();
        focusRequested_ = false;
    }
    ImGui::SetNextItemWidth(-1);
    PlayerChat* own = chat();
    CaretRequest request{&messageInput.text, &caretToEnd_,
                         own ? own->LongestFor(messageInput.text) : 70};
    const ImGuiInputTextFlags flags =
        ImGuiInputTextFlags_CallbackResize | ImGuiInputTextFlags_CallbackAlways |
        ImGuiInputTextFlags_CallbackEdit | ImGuiInputTextFlags_EnterReturnsTrue;
    // ImGui edits the string's own buffer, capacity plus terminator; longer text goes through the
    // resize event.
    const bool entered =
        ImGui::InputTextWithHint("##chatInput", messageInput.hint.c_str(), messageInput.text.data(),
                                 messageInput.text.capacity() + 1, flags, InputCallback, &request);
    messageInput.lastCenter = {(ImGui::GetItemRectMin().x + ImGui::GetItemRectMax().x) * 0.5f,
                               (ImGui::GetItemRectMin().y + ImGui::GetItemRectMax().y) * 0.5f};
    inputActive_ = ImGui::IsItemActive();
    // The text OnSubmit returns becomes the field's next content, with the caret behind it.
    if (entered && ActivationDown()) {
        if (own) messageInput.text = own->OnSubmit(messageInput.text);
        MoveTextEnd();
        eatActivation = true;
    }
}

void UIChat::OnGUI() {
    if (!panel || !panel->activeInHierarchy()) return;
    UIWindow* window = UIWindow::Of(panel);
    if (!window) return;
    if (window->Begin()) {
        ImGui::BeginChild("ChatLines", ImVec2(0, -ImGui::GetFrameHeightWithSpacing()), false);
        const float wrap = ImGui::GetContentRegionAvail().x;
        UIChatEntry* clicked = nullptr;
        for (UIChatEntry& entry : content_)
            if (entry.Draw(wrap)) clicked = &entry;
        // Scrolls only after a new message, so a user reading older lines is not pulled down every
        // frame.
        if (scrollToBottom_) {
            ImGui::SetScrollHereY(1.0f);
            scrollToBottom_ = false;
        }
        ImGui::EndChild();
        DrawInput();
        // Waits until the field is drawn, so the prefix and the focus request reach it in the next
        // draw.
        if (clicked) OnEntryClicked(*clicked);
    }
    window->End();
}

}  // namespace kestrow
