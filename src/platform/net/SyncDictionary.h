/*
 * Keeps a map in step between the server and its observers by replaying operations. On the
 * changing side, Set, Remove and Clear first ask CanChange, then alter entries_, then pass the
 * operation to Record, and last run the callback if notifiesOwnChanges says so. SerializeDelta
 * writes what Record gathered and leaves it in place, so the same changes are written again until
 * ClearChanges runs. On the receiving side, DeserializeAll replaces the entries and
 * DeserializeDelta applies operations one by one through ApplyOne, neither of them recording
 * anything.
 */
#pragma once
// A replicated map, kept in key order. The server changes it with Set (add or
// replace), Remove and Clear; observers get all of it when they start
// observing and the operations afterwards, and `callback` runs on every
// client for each applied operation with (operation, key, value) (the host
// included; for a removal the value that was removed). Game code instantiates
// it, e.g.
//   class SyncDictionaryIntDouble : public SyncDictionary<int32_t, double> { ... };
//
// Wire: all = array count, then key and value pairs; changes = array count of
// operations, each an operation byte, then for Add, Set and Remove the key,
// then for Add and Set the value. As with SyncList, too many operations
// become Clear plus one Add per entry.
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "platform/net/NetValueCodec.h"
#include "platform/net/SyncObject.h"

namespace kestrow {

// K needs an ordering and V an equality test; both need a default constructor, copying and a
// NetValueCodec.
template <class K, class V>
class SyncDictionary : public SyncObject {
  public:
    // The values travel as the operation byte, 0 for OP_ADD up to 3 for OP_SET, so reordering them
    // breaks the exchange with a peer built on the old order.
    enum class Operation : uint8_t { OP_ADD, OP_CLEAR, OP_REMOVE, OP_SET };
    using Callback = std::function<void(Operation op, const K& key, const V& value)>;

    explicit SyncDictionary(NetworkBehaviour* owner) : SyncObject(owner) {}

    Callback callback;

    int size() const { return static_cast<int>(entries_.size()); }
    bool empty() const { return entries_.empty(); }
    bool Contains(const K& key) const { return entries_.contains(key); }
    // When the key is missing, value keeps what the caller put there.
    bool TryGetValue(const K& key, V& value) const;
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    const std::map<K, V>& entries() const { return entries_; }

    // Adds or replaces; an equal value records nothing.
    void Set(const K& key, const V& value);
    bool Remove(const K& key);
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

    // For OP_CLEAR key and value are empty fillers, and for OP_REMOVE value is the removed one;
    // SerializeDelta writes neither of these.
    struct Change {
        Operation op;
        K key;
        V value;
    };

    void Record(Operation op, const K& key, const V& value);
    void Notify(Operation op, const K& key, const V& value) {
        if (callback) callback(op, key, value);
    }
    bool ApplyOne(NetworkReader& reader);

    std::map<K, V> entries_;
    std::vector<Change> changes_;
    // While true, changes_ stays empty and the next delta is built from entries_ instead.
    bool resendAll_ = false;
    // Decoding targets kept between calls, so types that own memory can reuse it; the map receives
    // copies.
    K incomingKey_{};
    V incomingValue_{};
};

template <class K, class V>
bool SyncDictionary<K, V>::TryGetValue(const K& key, V& value) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return false;
    value = it->second;
    return true;
}

template <class K, class V>
void SyncDictionary<K, V>::Record(Operation op, const K& key, const V& value) {
    // Comes before the early return, so operations made while resendAll_ is set are reported too.
    Changed();
    if (resendAll_) return;
    // entries_ already holds the new state here, so the operation dropped with the record still
    // reaches observers through the full rewrite. With 4 entries, 20 operations are kept and the
    // next one switches over.
    if (changes_.size() >= entries_.size() + kSlack) {
        changes_.clear();
        resendAll_ = true;
        return;
    }
    changes_.push_back({op, key, value});
}

template <class K, class V>
void SyncDictionary<K, V>::Set(const K& key, const V& value) {
    if (!CanChange("Set")) return;
    // try_emplace leaves an existing value alone, so one lookup both adds a new key and finds the
    // old value to compare. On an empty map, Set(5, 1.5) is OP_ADD, the same call again does
    // nothing, and Set(5, 2.0) is OP_SET.
    auto [it, added] = entries_.try_emplace(key, value);
    if (!added) {
        if (it->second == value) return;
        it->second = value;
    }
    const Operation op = added ? Operation::OP_ADD : Operation::OP_SET;
    // Recorded before the callback runs, so changes the callback makes to this map come later in
    // the record.
    Record(op, key, value);
    if (notifiesOwnChanges()) Notify(op, key, value);
}

template <class K, class V>
bool SyncDictionary<K, V>::Remove(const K& key) {
    if (!CanChange("Remove")) return false;
    auto it = entries_.find(key);
    if (it == entries_.end()) return false;
    // Taken out before the erase because the callback is given the removed value.
    V old = std::move(it->second);
    entries_.erase(it);
    Record(Operation::OP_REMOVE, key, old);
    if (notifiesOwnChanges()) Notify(Operation::OP_REMOVE, key, old);
    return true;
}

template <class K, class V>
void SyncDictionary<K, V>::Clear() {
    if (!CanChange("Clear")) return;
    entries_.clear();
    // Clearing a map that is already empty is recorded and notified as well.
    Record(Operation::OP_CLEAR, K{}, V{});
    if (notifiesOwnChanges()) Notify(Operation::OP_CLEAR, K{}, V{});
}

template <class K, class V>
void SyncDictionary<K, V>::SerializeAll(NetworkWriter& writer) const {
    writer.WriteArrayCount(entries_.size());
    for (const auto& [key, value] : entries_) {
        NetValueCodec<K>::Encode(writer, key);
        NetValueCodec<V>::Encode(writer, value);
    }
}

template <class K, class V>
void SyncDictionary<K, V>::SerializeDelta(NetworkWriter& writer) const {
    if (!resendAll_) {
        writer.WriteArrayCount(changes_.size());
        for (const Change& change : changes_) {
            writer.WriteByte(static_cast<uint8_t>(change.op));
            if (change.op == Operation::OP_CLEAR) continue;
            NetValueCodec<K>::Encode(writer, change.key);
            if (change.op != Operation::OP_REMOVE) NetValueCodec<V>::Encode(writer, change.value);
        }
        return;
    }
    // One more than the entries, for the leading OP_CLEAR: 3 entries make 4 operations. Receivers
    // need no special case, and their callback runs for each of the 4.
    writer.WriteArrayCount(entries_.size() + 1);
    writer.WriteByte(static_cast<uint8_t>(Operation::OP_CLEAR));
    for (const auto& [key, value] : entries_) {
        writer.WriteByte(static_cast<uint8_t>(Operation::OP_ADD));
        NetValueCodec<K>::Encode(writer, key);
        NetValueCodec<V>::Encode(writer, value);
    }
}

template <class K, class V>
bool SyncDictionary<K, V>::DeserializeAll(NetworkReader& reader) {
    int32_t count = 0;
    if (!reader.ReadArrayCount(count)) return false;
    if (count < 0) return reader.Refuse("SyncDictionary: none where a map was expected");
    // The old entries go only once the count has proved valid. The callback does not run for a
    // whole map.
    entries_.clear();
    for (int32_t i = 0; i < count; ++i) {
        if (!NetValueCodec<K>::Decode(reader, incomingKey_, owner()) ||
            !NetValueCodec<V>::Decode(reader, incomingValue_, owner()))
            return false;
        entries_.insert_or_assign(incomingKey_, incomingValue_);
    }
    return true;
}

template <class K, class V>
bool SyncDictionary<K, V>::DeserializeDelta(NetworkReader& reader) {
    int32_t count = 0;
    if (!reader.ReadArrayCount(count)) return false;
    if (count < 0) return reader.Refuse("SyncDictionary: negative operation count");
    // Stops at the first operation that fails; those before it stay applied and have been
    // notified.
    for (int32_t i = 0; i < count; ++i)
        if (!ApplyOne(reader)) return false;
    return true;
}

template <class K, class V>
bool SyncDictionary<K, V>::ApplyOne(NetworkReader& reader) {
    uint8_t op = 0;
    if (!reader.ReadByte(op)) return false;
    const auto operation = static_cast<Operation>(op);
    // There is no default case: a byte above 3 matches nothing and reaches the refusal below the
    // switch.
    switch (operation) {
        case Operation::OP_CLEAR:
            entries_.clear();
            Notify(operation, K{}, V{});
            return true;
        case Operation::OP_ADD:
        case Operation::OP_SET:
            if (!NetValueCodec<K>::Decode(reader, incomingKey_, owner()) ||
                !NetValueCodec<V>::Decode(reader, incomingValue_, owner()))
                return false;
            // Both operations insert or overwrite, so OP_ADD on a present key replaces its value
            // and OP_SET on a missing key creates it. The callback still gets the operation as
            // sent.
            entries_.insert_or_assign(incomingKey_, incomingValue_);
            Notify(operation, incomingKey_, incomingValue_);
            return true;
        case Operation::OP_REMOVE: {
            if (!NetValueCodec<K>::Decode(reader, incomingKey_, owner())) return false;
            auto it = entries_.find(incomingKey_);
            // A key absent here means this copy no longer matches the sender's, so the message is
            // refused rather than skipped.
            if (it == entries_.end())
                return reader.Refuse("SyncDictionary: removing a missing key");
            // The removed value is not on the wire, so the callback gets the one held here.
            V old = std::move(it->second);
            entries_.erase(it);
            Notify(operation, incomingKey_, old);
            return true;
        }
    }
    return reader.Refuse("SyncDictionary: unknown operation " + std::to_string(op));
}

}  // namespace kestrow
