#pragma once
// The replicated slot list of every item container. Each slot travels with the
// ItemSlot codec; observers get the whole list once and every later write as
// an operation, and `callback` runs on the receiver with (operation, index,
// old slot, new slot), which the hotbar and the worn equipment use to refresh
// the models they show.
//
// The container rules (InventoryRules) walk slots with size_t indices; Reader
// and Writer are the list as they see it, so the algorithms exist once for
// replicated and plain lists alike.
#include <cstddef>

#include "items/ItemCodec.h"
#include "items/ItemSlot.h"
#include "platform/net/SyncList.h"

namespace kestrow {

class SyncListItemSlot : public SyncList<ItemSlot> {
  public:
    using SyncList::SyncList;

    // False, with the networking layer's warning, on a client's copy: lets an
    // operation that writes several slots refuse before it writes any.
    bool CanChange(const char* operation) const { return SyncObject::CanChange(operation); }

    class Reader {
      public:
        explicit Reader(const SyncListItemSlot& list) : list_(list) {}
        size_t size() const { return static_cast<size_t>(list_.size()); }
        const ItemSlot& operator[](size_t i) const { return list_[static_cast<int>(i)]; }

      private:
        const SyncListItemSlot& list_;
    };

    class Writer {
      public:
        explicit Writer(SyncListItemSlot& list) : list_(list) {}
        size_t size() const { return static_cast<size_t>(list_.size()); }
        const ItemSlot& operator[](size_t i) const { return list_[static_cast<int>(i)]; }
        void Set(size_t i, const ItemSlot& slot) { list_.Set(static_cast<int>(i), slot); }

      private:
        SyncListItemSlot& list_;
    };

    Reader reader() const { return Reader(*this); }
    Writer writer() { return Writer(*this); }
};

}  // namespace kestrow
