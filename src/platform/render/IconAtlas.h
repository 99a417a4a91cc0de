#pragma once
// Square pictures of small models, side by side in one RGBA image: what the
// panels draw in place of a name. Each icon has a name and a cell of `cell`
// pixels; row 0 of `rgba` is the top of the picture. The layout and the file
// are plain data, so they exist headless; drawing the cells is IconBaker's
// (client only).
//
// The file is the cache of one set of models: it records the hash of what was
// drawn (IconModel::Hash), and a reader compares it before using the pixels.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec4.hpp>

namespace kestrow {

class Logger;

class IconAtlas {
  public:
    // A cell's place as fractions of the picture: upper-left and lower-right.
    struct Uv {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    };

    // `names` one after another, in rows of as many columns as make the
    // picture about square; every name once (later repeats are dropped).
    static IconAtlas Layout(const std::vector<std::string>& names, int cell, uint64_t hash);

    int cell() const { return cell_; }
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    int width() const { return columns_ * cell_; }
    int height() const { return rows_ * cell_; }
    uint64_t hash() const { return hash_; }
    const std::vector<std::string>& names() const { return names_; }
    // The cell of `name`, or -1.
    int IndexOf(const std::string& name) const;
    bool Has(const std::string& name) const { return IndexOf(name) >= 0; }
    // Pixels from the left and top of a cell's corner.
    int CellX(int index) const { return (index % columns_) * cell_; }
    int CellY(int index) const { return (index / columns_) * cell_; }
    Uv CellUv(int index) const;

    std::vector<uint8_t>& rgba() { return rgba_; }
    const std::vector<uint8_t>& rgba() const { return rgba_; }
    glm::u8vec4 Pixel(int x, int y) const;

    // Written to a temporary file and renamed over the old one, so a crash
    // never leaves half a cache. False (with a warning) when it cannot be.
    bool Save(const std::filesystem::path& file, Logger& log) const;
    // None for a missing, short or damaged file.
    static std::optional<IconAtlas> Load(const std::filesystem::path& file);

  private:
    int cell_ = 0, columns_ = 0, rows_ = 0;
    uint64_t hash_ = 0;
    std::vector<std::string> names_;
    std::unordered_map<std::string, int> index_;
    std::vector<uint8_t> rgba_;
};

}  // namespace kestrow
