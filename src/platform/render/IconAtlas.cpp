/*
 * Lays out named cells in one image and keeps that image in a binary file. Layout is the one place
 * that sizes the grid, the name index and the pixel buffer; Load calls it again with the stored
 * names and then reads pixels into the buffer it made. Save and Load must go through the fields in
 * the same order, so a change to one needs the same change in the other and a new kFileVersion.
 */
#include "platform/render/IconAtlas.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <system_error>

#include "platform/engine/Logger.h"

namespace kestrow {

namespace {

constexpr char kMagic[4] = {'K', 'I', 'C', 'N'};
constexpr uint32_t kFileVersion = 1;
constexpr int kMaxCell = 1024;
constexpr uint32_t kMaxIcons = 4096;

// Copies the value's raw bytes in the machine's own byte order, so callers cast to fixed-width
// types to keep the file's layout steady.
template <class T>
void Put(std::ostream& out, const T& value) {
    out.write(reinterpret_cast<const char*>(&value), sizeof value);
}

template <class T>
bool Get(std::istream& in, T& value) {
    return static_cast<bool>(in.read(reinterpret_cast<char*>(&value), sizeof value));
}

}  // namespace

IconAtlas IconAtlas::Layout(const std::vector<std::string>& names, int cell, uint64_t hash) {
    IconAtlas atlas;
    atlas.cell_ = cell;
    atlas.hash_ = hash;
    for (const std::string& name : names)
        if (atlas.index_.emplace(name, static_cast<int>(atlas.names_.size())).second)
            atlas.names_.push_back(name);
    const int count = static_cast<int>(atlas.names_.size());
    // Five names give ceil(sqrt(5)) = 3 columns and (5 + 2) / 3 = 2 rows. With no names both are
    // 1, which keeps the picture's size above zero for the divisions in CellUv.
    atlas.columns_ = std::max(1, static_cast<int>(std::ceil(std::sqrt(count))));
    atlas.rows_ = std::max(1, (count + atlas.columns_ - 1) / atlas.columns_);
    atlas.rgba_.assign(static_cast<size_t>(atlas.width()) * atlas.height() * 4, 0);
    return atlas;
}

int IconAtlas::IndexOf(const std::string& name) const {
    auto it = index_.find(name);
    return it == index_.end() ? -1 : it->second;
}

IconAtlas::Uv IconAtlas::CellUv(int index) const {
    const float w = static_cast<float>(width()), h = static_cast<float>(height());
    const float x = static_cast<float>(CellX(index)), y = static_cast<float>(CellY(index));
    const float c = static_cast<float>(cell_);
    return {x / w, y / h, (x + c) / w, (y + c) / h};
}

glm::u8vec4 IconAtlas::Pixel(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width()) + x) * 4;
    return {rgba_[i], rgba_[i + 1], rgba_[i + 2], rgba_[i + 3]};
}

bool IconAtlas::Save(const std::filesystem::path& file, Logger& log) const {
    std::error_code error;
    // An error here is not checked, because a missing folder makes the open below fail and that is
    // reported.
    std::filesystem::create_directories(file.parent_path(), error);
    const std::filesystem::path temporary = file.string() + ".tmp";
    {
        // The inner block closes the stream before the rename, which some platforms refuse for an
        // open file.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(kMagic, sizeof kMagic);
        Put(out, kFileVersion);
        Put(out, hash_);
        Put(out, static_cast<int32_t>(cell_));
        Put(out, static_cast<int32_t>(columns_));
        Put(out, static_cast<uint32_t>(names_.size()));
        for (const std::string& name : names_) {
            Put(out, static_cast<uint16_t>(name.size()));
            out.write(name.data(), static_cast<std::streamsize>(name.size()));
        }
        out.write(reinterpret_cast<const char*>(rgba_.data()),
                  static_cast<std::streamsize>(rgba_.size()));
        // The stream remembers a failed write, so a single test stands in for one after each call.
        if (!out) {
            log.Warning("icon cache " + file.string() + " could not be written");
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    std::filesystem::rename(temporary, file, error);
    if (error)
        log.Warning("icon cache " + file.string() + " could not be written: " + error.message());
    return !error;
}

std::optional<IconAtlas> IconAtlas::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    char magic[4] = {};
    uint32_t version = 0, count = 0;
    uint64_t hash = 0;
    int32_t cell = 0, columns = 0;
    // The tests stop at the first failure, so no field is judged before it has been read. The
    // limits on cell and count come before anything is allocated from them.
    if (!in.read(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0 ||
        !Get(in, version) || version != kFileVersion || !Get(in, hash) || !Get(in, cell) ||
        !Get(in, columns) || !Get(in, count) || cell <= 0 || cell > kMaxCell || count > kMaxIcons)
        return std::nullopt;
    std::vector<std::string> names;
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t size = 0;
        if (!Get(in, size)) return std::nullopt;
        std::string name(size, '\0');
        if (!in.read(name.data(), size)) return std::nullopt;
        names.push_back(std::move(name));
    }
    // The row count is not stored, since Layout derives it from the names.
    IconAtlas atlas = Layout(names, cell, hash);
    // A file whose layout disagrees with ours (repeated names, another column rule).
    if (atlas.columns_ != columns || atlas.names_.size() != count) return std::nullopt;
    // Layout sized the buffer to width * height * 4 bytes, and a file that ends sooner fails the
    // read.
    if (!in.read(reinterpret_cast<char*>(atlas.rgba_.data()),
                 static_cast<std::streamsize>(atlas.rgba_.size())))
        return std::nullopt;
    return atlas;
}

}  // namespace kestrow
