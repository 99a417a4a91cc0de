#pragma once
// A sparse square grid over a plane: integer cells, each holding a small set
// of values. Interest management keeps the player connections in one and the
// networked objects in another, so "who is near this cell" looks at the cell
// and its eight neighbours only, however many values the grid holds.
//
// A cell exists only while its set is non-empty. Sets are short vectors: a
// cell holds a handful of players or objects, and a vector searched in place
// beats a hash set at that size and keeps its capacity when a value leaves.
#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace kestrow {

struct GridCell {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const GridCell&, const GridCell&) = default;
    // Wraps at the edges instead of overflowing (the "no cell yet" sentinel sits there).
    GridCell operator+(const GridCell& o) const {
        return {static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(o.x)),
                static_cast<int32_t>(static_cast<uint32_t>(y) + static_cast<uint32_t>(o.y))};
    }
};

// Two cells see each other when they differ by at most one in each coordinate.
inline bool AreNeighbours(const GridCell& a, const GridCell& b) {
    const int64_t dx = int64_t{a.x} - b.x;
    const int64_t dy = int64_t{a.y} - b.y;
    return dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1;  // squared distance below 3
}

template <class T>
class Grid2D {
  public:
    // The cell itself and its eight neighbours, in the order GetWithNeighbours visits them.
    static constexpr std::array<GridCell, 9> neighbourOffsets{
        {{0, 1}, {-1, 1}, {1, 1}, {-1, 0}, {0, 0}, {1, 0}, {0, -1}, {-1, -1}, {1, -1}}};

    void Add(const GridCell& cell, const T& value) {
        std::vector<T>& set = grid_[Key(cell)];
        if (std::find(set.begin(), set.end(), value) == set.end()) set.push_back(value);
    }

    void Remove(const GridCell& cell, const T& value) {
        auto it = grid_.find(Key(cell));
        if (it == grid_.end()) return;
        std::vector<T>& set = it->second;
        auto found = std::find(set.begin(), set.end(), value);
        if (found == set.end()) return;
        *found = set.back();
        set.pop_back();
        if (set.empty()) grid_.erase(it);
    }

    // Adds the cell's values to `result` (anything with insert(T)); never clears it.
    template <class Result>
    void GetAt(const GridCell& cell, Result& result) const {
        ForEachAt(cell, [&result](const T& value) { result.insert(value); });
    }

    template <class Result>
    void GetWithNeighbours(const GridCell& cell, Result& result) const {
        for (const GridCell& offset : neighbourOffsets)
            GetAt(cell + offset, result);
    }

    template <class F>
    void ForEachAt(const GridCell& cell, F&& visit) const {
        auto it = grid_.find(Key(cell));
        if (it == grid_.end()) return;
        for (const T& value : it->second)
            visit(value);
    }

    bool Contains(const GridCell& cell, const T& value) const {
        auto it = grid_.find(Key(cell));
        return it != grid_.end() &&
               std::find(it->second.begin(), it->second.end(), value) != it->second.end();
    }
    // Cells that hold at least one value.
    size_t cellCount() const { return grid_.size(); }
    void Clear() { grid_.clear(); }

  private:
    static uint64_t Key(const GridCell& cell) {
        return (uint64_t{static_cast<uint32_t>(cell.x)} << 32) | static_cast<uint32_t>(cell.y);
    }

    std::unordered_map<uint64_t, std::vector<T>> grid_;
};

}  // namespace kestrow
