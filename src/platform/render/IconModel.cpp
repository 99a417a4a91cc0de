/*
 * Reduces a set of models to one number by feeding each field, in a fixed order, through a running
 * hash. Counts go in ahead of the lists they describe, so moving a part from one model to the next
 * changes the bytes.
 */
#include "platform/render/IconModel.h"

#include <cstring>

namespace kestrow {

namespace {

class Fnv {
  public:
    void Bytes(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            hash_ ^= bytes[i];
            hash_ *= 1099511628211ull;
        }
    }
    void Text(const std::string& text) {
        const uint64_t size = text.size();
        Bytes(&size, sizeof size);  // so "ab"+"c" and "a"+"bc" differ
        Bytes(text.data(), text.size());
    }
    template <class T>
    void Value(const T& value) {
        // Hashes the object's raw bytes, so T must have no padding, whose content is not fixed.
        // That is why parts are fed in field by field.
        Bytes(&value, sizeof value);
    }
    uint64_t value() const { return hash_; }

  private:
    uint64_t hash_ = 14695981039346656037ull;
};

}  // namespace

uint64_t IconModel::Hash(const std::vector<IconModel>& models, int cell) {
    Fnv fnv;
    fnv.Value(kLookVersion);
    fnv.Value(cell);
    fnv.Value(static_cast<uint64_t>(models.size()));
    for (const IconModel& model : models) {
        fnv.Text(model.name);
        fnv.Value(static_cast<uint64_t>(model.parts.size()));
        for (const IconPart& part : model.parts) {
            fnv.Value(static_cast<int32_t>(part.kind));
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r)
                    fnv.Value(part.transform[c][r]);
            for (int c = 0; c < 4; ++c)
                fnv.Value(part.color[c]);
        }
    }
    return fnv.value();
}

}  // namespace kestrow
