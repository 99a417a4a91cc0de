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

namespace {

// Lays out pieces of text one after another, starting a new line at a line
// break or, with a wrap width, before a word that would not fit. ImGui wraps
// each text item on its own, so runs of different colours are flowed here.
class Flow {
  public:
    explicit Flow(float wrapWidth) : wrapWidth_(wrapWidth) {}

    void Word(std::string_view word, bool bold) {
        float width = ImGui::CalcTextSize(word.data(), word.data() + word.size()).x;
        bool wraps = wrapWidth_ > 0 && used_ > 0 && used_ + width > wrapWidth_;
        if (wraps && word == " ") return;  // a blank never starts a line
        if (used_ > 0 && !wraps) ImGui::SameLine(0, 0);
        if (wraps) used_ = 0;
        if (bold) ImGui::PushStyleColor(ImGuiCol_Text, kHighlight);
        ImGui::TextUnformatted(word.data(), word.data() + word.size());
        if (bold) ImGui::PopStyleColor();
        used_ += width;
    }
    void LineBreak() {
        if (used_ == 0) ImGui::NewLine();
        used_ = 0;
    }

  private:
    float wrapWidth_;
    float used_ = 0;
};

}  // namespace

void UIRichText::Draw(std::string_view text, float wrapWidth) {
    Flow flow(wrapWidth);
    for (const Run& run : Parse(text)) {
        std::string_view rest = run.text;
        while (!rest.empty()) {
            // One word, one blank or one line break at a time.
            size_t end = rest[0] == '\n' || rest[0] == ' ' ? 1 : rest.find_first_of(" \n");
            std::string_view piece = rest.substr(0, end);
            if (piece == "\n")
                flow.LineBreak();
            else
                flow.Word(piece, run.bold);
            rest.remove_prefix(piece.size());
        }
    }
}

}  // namespace kestrow
