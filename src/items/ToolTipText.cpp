#include "items/ToolTipText.h"

#include <fmt/format.h>

namespace kestrow {

ToolTipText& ToolTipText::Fill(std::string_view placeholder, std::string_view value) {
    if (placeholder.empty()) return *this;
    // Continues after the inserted value, so a value that contains the placeholder
    // itself is not replaced again.
    for (size_t at = text_.find(placeholder); at != std::string::npos;
         at = text_.find(placeholder, at + value.size())) {
        text_.replace(at, placeholder.size(), value);
    }
    return *this;
}

ToolTipText& ToolTipText::Fill(std::string_view placeholder, int32_t value) {
    return Fill(placeholder, std::string_view(fmt::format("{}", value)));
}

ToolTipText& ToolTipText::Fill(std::string_view placeholder, float value) {
    return Fill(placeholder, std::string_view(FormatFloat(value)));
}

std::string ToolTipText::FormatFloat(float value) {
    return fmt::format("{:.7g}", value);
}

}  // namespace kestrow
