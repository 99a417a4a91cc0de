#include "ui/UIRichText.h"

#include <imgui.h>

namespace kestrow {

namespace {

constexpr std::string_view kOpen = "<b>";
constexpr std::string_view kClose = "</b>";
const ImVec4 kHighlight(1.0f, 0.85f, 0.45f, 1.0f);

}  // namespace

std::vector<UIRichText::Run> UIRichText::Parse(std::string_view text) {
    std::vector<Run> runs;
    bool bold = false;
    while (!text.empty()) {
        std::string_view mark = bold ? kClose : kOpen;
        size_t at = text.find(mark);
        std::string_view piece = text.substr(0, at);
        if (!piece.empty()) runs.push_back({std::string(piece), bold});
        if (at == std::string_view::npos) break;
        text.remove_prefix(at + mark.size());
        bold = !bold;
    }
    return runs;
}

std::string UIRichText::Plain(std::string_view text) {
    std::string plain;
    for (const Run& run : Parse(text))
        plain += run.text;
    return plain;
}

void UIRichText::Draw(std::string_view text) {
    // Runs follow each other on one line until a line break in a run.
    bool first = true;
    for (const Run& run : Parse(text)) {
        std::string_view rest = run.text;
        while (true) {
            size_t newline = rest.find('\n');
            std::string line(rest.substr(0, newline));
            if (!first) ImGui::SameLine(0, 0);
            first = false;
            if (run.bold)
                ImGui::TextColored(kHighlight, "%s", line.c_str());
            else
                ImGui::TextUnformatted(line.c_str());
            if (newline == std::string_view::npos) break;
            rest.remove_prefix(newline + 1);
            first = true;
        }
    }
}

}  // namespace kestrow
