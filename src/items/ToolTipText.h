#pragma once
// Fills the placeholders of a tooltip template. Each level of a definition's tooltip
// chain takes its base level's text and fills its own placeholders:
//
//   return ToolTipText(UsableItem::ToolTip()).Fill("{COOLDOWN}", cooldown).str();
//
// Replacement is plain and case-sensitive; a placeholder no level fills stays as written.
#include <cstdint>
#include <string>
#include <string_view>

namespace kestrow {

class ToolTipText {
  public:
    explicit ToolTipText(std::string text) : text_(std::move(text)) {}

    ToolTipText& Fill(std::string_view placeholder, std::string_view value);
    ToolTipText& Fill(std::string_view placeholder, int32_t value);
    ToolTipText& Fill(std::string_view placeholder, float value);

    const std::string& str() const { return text_; }

    // General format: up to 7 significant digits, no trailing zeros (0.5, 20, 1.333333).
    static std::string FormatFloat(float value);

  private:
    std::string text_;
};

}  // namespace kestrow
