#pragma once
// A choice list as a screen keeps it between frames: the entries, the index
// of the chosen one and whether it may be changed. Client only; Draw runs
// inside a UI frame.
#include <string>
#include <vector>

namespace kestrow {

class UIDropdown {
  public:
    bool interactable = true;

    const std::vector<std::string>& options() const { return options_; }
    // Replaces the entries; the chosen index stays, held inside the new list.
    void SetOptions(std::vector<std::string> options);
    int value() const { return value_; }
    // Chooses an entry; an index outside the list is held inside it.
    void SetValue(int index);
    // The chosen entry's text, empty while the list is empty.
    const std::string& captionText() const;

    // Draws the list with `label` beside it; true in the frame the choice changed.
    bool Draw(const char* label, float width = 0);

  private:
    std::vector<std::string> options_;
    int value_ = 0;
};

}  // namespace kestrow
