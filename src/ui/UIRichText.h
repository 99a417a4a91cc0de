#pragma once
// Draws a text with the one piece of markup the screens use, <b>...</b>, in
// the highlight colour (the UI has a single font, so bold shows as colour).
// Line breaks in the text start new lines; with a wrap width, words that do
// not fit go to the next line. Client only, inside a UI frame.
#include <string>
#include <string_view>
#include <vector>

namespace kestrow {

class UIRichText {
  public:
    struct Run {
        std::string text;
        bool bold = false;
        bool operator==(const Run&) const = default;
    };

    // The text cut into runs; an unclosed <b> runs to the end.
    static std::vector<Run> Parse(std::string_view text);
    // The text without its markup.
    static std::string Plain(std::string_view text);
    static void Draw(std::string_view text, float wrapWidth = 0);
};

}  // namespace kestrow
