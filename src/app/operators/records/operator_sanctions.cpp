/*
 * Describes the table of bans and mutes, keyed by a text id made of kind and target.
 */
#include "app/operators/records/operator_sanctions.h"

namespace kestrow::records {

const RecordTable<operator_sanctions>& operator_sanctions::Table() {
    // With such a key an account can hold a ban and a mute at once, as "ban:ann" and "mute:ann",
    // but not two bans.
    static const auto table = RecordTable<operator_sanctions>("operator_sanctions")
                                  .Add("id", &operator_sanctions::id)
                                  .PrimaryKey()
                                  .Add("kind", &operator_sanctions::kind)
                                  .Add("target", &operator_sanctions::target)
                                  .Add("until", &operator_sanctions::until)
                                  .Add("reason", &operator_sanctions::reason)
                                  .Add("by", &operator_sanctions::by)
                                  .Add("created", &operator_sanctions::created);
    return table;
}

}  // namespace kestrow::records
