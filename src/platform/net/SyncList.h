#pragma once
// A replicated list. The server changes it with Add, Insert, Set, RemoveAt and
// Clear; observers get the whole list when they start observing and the
// operations afterwards, and `callback` runs on every client for each applied
// operation with (operation, index, old item, new item) (the host included).
// A new observer's whole list arrives without notifications: read it in
// OnStartClient. Game code instantiates it for its item type, e.g.
//   class SyncListItemSlot : public SyncList<ItemSlot> { using SyncList::SyncList; };
//
// Wire: all = array count, then the items; changes = array count of
// operations, each an operation byte, then for Insert, RemoveAt and Set the
// index (packed unsigned), then for Add, Insert and Set the item. When more
// operations pile up than the list holds (plus a few), the changes become Clear plus one
// Add per item, so the record stays bounded by the list's own size.
#include <cassert>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/net/NetValueCodec.h"
#include "platform/net/SyncObject.h"

namespace kestrow {

template <class T>
class SyncList : public SyncObject {
  public:
    enum class Operation : uint8_t { OP_ADD, OP_CLEAR, OP_INSERT, OP_REMOVEAT, OP_SET };
    using Callback =
        std::function<void(Operation op, int index, const T& oldItem, const T& newItem)>;

    explicit SyncList(NetworkBehaviour* owner) : SyncObject(owner) {}

    Callback callback;

    int size() const { return static_cast<int>(items_.size()); }
    bool empty() const { return items_.empty(); }
    const T& operator[](int index) const { return items_[static_cast<size_t>(index)]; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    const std::vector<T>& items() const { return items_; }
    // Counts the changes to the items, made here or received (a whole list
    // included), so a value computed from them can tell when it is stale.
    uint64_t revision() const { return revision_; }

    void Add(const T& item);
    void Insert(int index, const T& item);
    // Setting an item equal to the one there records nothing.
    void Set(int index, const T& item);
    void RemoveAt(int index);
    void Clear();

    void SerializeAll(NetworkWriter& writer) const override;
    void SerializeDelta(NetworkWriter& writer) const override;
    bool DeserializeAll(NetworkReader& reader) override;
    bool DeserializeDelta(NetworkReader& reader) override;
    void ClearChanges() override {
        changes_.clear();
        resendAll_ = false;
    }

  private:
    // Operations recorded beyond the size before the whole collection is cheaper.
    static constexpr size_t kSlack = 16;

    struct Change {
        Operation op;
        uint32_t index;
        T item;
    };

    void Record(Operation op, size_t index, const T& item);
    void Notify(Operation op, size_t index, const T& oldItem, const T& newItem) {
        if (callback) callback(op, static_cast<int>(index), oldItem, newItem);
    }
    bool ApplyOne(NetworkReader& reader);
    bool ReadIndex(NetworkReader& reader, size_t& index, size_t limit);
    void WriteChange(NetworkWriter& writer, const Change& change) const;

    std::vector<T> items_;
    std::vector<Change> changes_;
    bool resendAll_ = false;
    uint64_t revision_ = 0;
    T incoming_{};
};

template <class T>
void SyncList<T>::Record(Operation op, size_t index, const T& item) {
    Changed();
    if (resendAll_) return;
    if (changes_.size() >= items_.size() + kSlack) {
        changes_.clear();
        resendAll_ = true;
        return;
    }
    changes_.push_back({op, static_cast<uint32_t>(index), item});
}

template <class T>
void SyncList<T>::Add(const T& item) {
    if (!CanChange("Add")) return;
    ++revision_;
    items_.push_back(item);
    Record(Operation::OP_ADD, items_.size() - 1, item);
    if (notifiesOwnChanges()) Notify(Operation::OP_ADD, items_.size() - 1, T{}, item);
}

template <class T>
void SyncList<T>::Insert(int index, const T& item) {
    assert(index >= 0 && index <= size() && "SyncList::Insert: index must be 0..size()");
    if (index < 0 || index > size() || !CanChange("Insert")) return;
    ++revision_;
    items_.insert(items_.begin() + index, item);
    Record(Operation::OP_INSERT, static_cast<size_t>(index), item);
    if (notifiesOwnChanges()) Notify(Operation::OP_INSERT, static_cast<size_t>(index), T{}, item);
}

template <class T>
void SyncList<T>::Set(int index, const T& item) {
    assert(index >= 0 && index < size() && "SyncList::Set: index must be 0..size()-1");
    if (index < 0 || index >= size() || !CanChange("Set")) return;
    T& slot = items_[static_cast<size_t>(index)];
    if (slot == item) return;
    ++revision_;
    T old = std::exchange(slot, item);
    Record(Operation::OP_SET, static_cast<size_t>(index), item);
    if (notifiesOwnChanges()) Notify(Operation::OP_SET, static_cast<size_t>(index), old, item);
}

template <class T>
void SyncList<T>::RemoveAt(int index) {
    assert(index >= 0 && index < size() && "SyncList::RemoveAt: index must be 0..size()-1");
    if (index < 0 || index >= size() || !CanChange("RemoveAt")) return;
    ++revision_;
    T old = std::move(items_[static_cast<size_t>(index)]);
    items_.erase(items_.begin() + index);
    Record(Operation::OP_REMOVEAT, static_cast<size_t>(index), T{});
    if (notifiesOwnChanges()) Notify(Operation::OP_REMOVEAT, static_cast<size_t>(index), old, T{});
}

template <class T>
void SyncList<T>::Clear() {
    if (!CanChange("Clear")) return;
    ++revision_;
    items_.clear();
    Record(Operation::OP_CLEAR, 0, T{});
    if (notifiesOwnChanges()) Notify(Operation::OP_CLEAR, 0, T{}, T{});
}

template <class T>
void SyncList<T>::SerializeAll(NetworkWriter& writer) const {
    writer.WriteArrayCount(items_.size());
    for (const T& item : items_)
        NetValueCodec<T>::Encode(writer, item);
}

template <class T>
void SyncList<T>::WriteChange(NetworkWriter& writer, const Change& change) const {
    writer.WriteByte(static_cast<uint8_t>(change.op));
    if (change.op == Operation::OP_INSERT || change.op == Operation::OP_REMOVEAT ||
        change.op == Operation::OP_SET)
        writer.WritePackedUInt32(change.index);
    if (change.op == Operation::OP_ADD || change.op == Operation::OP_INSERT ||
        change.op == Operation::OP_SET)
        NetValueCodec<T>::Encode(writer, change.item);
}

template <class T>
void SyncList<T>::SerializeDelta(NetworkWriter& writer) const {
    if (!resendAll_) {
        writer.WriteArrayCount(changes_.size());
        for (const Change& change : changes_)
            WriteChange(writer, change);
        return;
    }
    writer.WriteArrayCount(items_.size() + 1);
    writer.WriteByte(static_cast<uint8_t>(Operation::OP_CLEAR));
    for (const T& item : items_) {
        writer.WriteByte(static_cast<uint8_t>(Operation::OP_ADD));
        NetValueCodec<T>::Encode(writer, item);
    }
}

template <class T>
bool SyncList<T>::DeserializeAll(NetworkReader& reader) {
    ++revision_;
    int32_t count = 0;
    if (!reader.ReadArrayCount(count)) return false;
    if (count < 0) return reader.Refuse("SyncList: none where a list was expected");
    items_.resize(static_cast<size_t>(count));
    for (T& item : items_)
        if (!NetValueCodec<T>::Decode(reader, item, owner())) return false;
    return true;
}

template <class T>
bool SyncList<T>::DeserializeDelta(NetworkReader& reader) {
    ++revision_;
    int32_t count = 0;
    if (!reader.ReadArrayCount(count)) return false;
    if (count < 0) return reader.Refuse("SyncList: negative operation count");
    for (int32_t i = 0; i < count; ++i)
        if (!ApplyOne(reader)) return false;
    return true;
}

template <class T>
bool SyncList<T>::ReadIndex(NetworkReader& reader, size_t& index, size_t limit) {
    uint32_t value = 0;
    if (!reader.ReadPackedUInt32(value)) return false;
    if (value >= limit)
        return reader.Refuse("SyncList: index " + std::to_string(value) + " outside a list of " +
                             std::to_string(size()));
    index = value;
    return true;
}

template <class T>
bool SyncList<T>::ApplyOne(NetworkReader& reader) {
    uint8_t op = 0;
    size_t index = 0;
    if (!reader.ReadByte(op)) return false;
    switch (static_cast<Operation>(op)) {
        case Operation::OP_ADD:
            if (!NetValueCodec<T>::Decode(reader, incoming_, owner())) return false;
            items_.push_back(incoming_);
            Notify(Operation::OP_ADD, items_.size() - 1, T{}, items_.back());
            return true;
        case Operation::OP_CLEAR:
            items_.clear();
            Notify(Operation::OP_CLEAR, 0, T{}, T{});
            return true;
        case Operation::OP_INSERT:
            if (!ReadIndex(reader, index, items_.size() + 1) ||
                !NetValueCodec<T>::Decode(reader, incoming_, owner()))
                return false;
            items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), incoming_);
            Notify(Operation::OP_INSERT, index, T{}, items_[index]);
            return true;
        case Operation::OP_REMOVEAT: {
            if (!ReadIndex(reader, index, items_.size())) return false;
            T old = std::move(items_[index]);
            items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
            Notify(Operation::OP_REMOVEAT, index, old, T{});
            return true;
        }
        case Operation::OP_SET: {
            if (!ReadIndex(reader, index, items_.size()) ||
                !NetValueCodec<T>::Decode(reader, incoming_, owner()))
                return false;
            T old = std::exchange(items_[index], incoming_);
            Notify(Operation::OP_SET, index, old, items_[index]);
            return true;
        }
    }
    return reader.Refuse("SyncList: unknown operation " + std::to_string(op));
}

}  // namespace kestrow
