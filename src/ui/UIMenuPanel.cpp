/*
 * Draws the enabled menu elements of the object's active children inside its UIWindow, and nothing
 * if it has none.
 */
#include "ui/UIMenuPanel.h"

#include <imgui.h>

#include "platform/engine/ComponentRegistry.h"
#include "ui/UIMenuElement.h"
#include "ui/UIWindow.h"

namespace kestrow {

KESTROW_COMPONENT(UIMenuPanel) {}

void UIMenuPanel::OnGUI() {
    UIWindow* window = UIWindow::Of(&gameObject());
    if (!window) return;
    if (window->Begin()) {
        // By index: a click may switch a later sibling on or off.
        const auto& children = transform().children();
        for (size_t i = 0; i < children.size(); ++i) {
            GameObject& child = children[i]->gameObject();
            // Checked as each child's turn comes, so one switched off by an earlier sibling's
            // click is skipped in the same frame.
            if (!child.activeInHierarchy() || child.destroying()) continue;
            for (UIMenuElement* element : child.GetComponents<UIMenuElement>())
                if (element->enabled()) element->Draw();
        }
    }
    window->End();
}

}  // namespace kestrow
