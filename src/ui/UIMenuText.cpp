#include "ui/UIMenuText.h"

#include <imgui.h>

#include "platform/engine/ComponentRegistry.h"
#include "ui/UIRichText.h"

namespace kestrow {

KESTROW_COMPONENT(UIMenuText) {
    type.Field("text", &UIMenuText::text);
}

void UIMenuText::Draw() {
    ImGui::PushTextWrapPos(0);
    UIRichText::Draw(text);
    ImGui::PopTextWrapPos();
}

}  // namespace kestrow
