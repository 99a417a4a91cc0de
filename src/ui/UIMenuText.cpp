/*
 * Draws the text through UIRichText, wrapped to the width left in the current window.
 */
#include "ui/UIMenuText.h"

#include <imgui.h>

#include "platform/engine/ComponentRegistry.h"
#include "ui/UIRichText.h"

namespace kestrow {

KESTROW_COMPONENT(UIMenuText) {
    type.Field("text", &UIMenuText::text);
}

void UIMenuText::Draw() {
    UIRichText::Draw(text, ImGui::GetContentRegionAvail().x);
}

}  // namespace kestrow
