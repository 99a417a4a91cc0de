/*
 * Describes how the three operator records map to database tables, tying each column name to a
 * struct member. Each Table function builds its description once, on the first call, and returns a
 * reference to that same static object from then on.
 */
#include "app/operators/OperatorTables.h"

namespace kestrow::records {

// The account is the primary key, so an account has at most one role row.
const RecordTable<operator_roles>& operator_roles::Table() {
    static const auto table = RecordTable<operator_roles>("operator_roles")
                                  .Add("account", &operator_roles::account)
                                  .PrimaryKey()
                                  .Add("role", &operator_roles::role)
                                  .Add("added", &operator_roles::added)
                                  .Add("added_by", &operator_roles::added_by);
    return table;
}

// The id joins kind and target, so imposing the same kind on the same target again replaces the
// row instead of adding one.
const RecordTable<operator_sanctions>& operator_sanctions::Table() {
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

// No primary key is declared: running the same command twice leaves two rows. The index on time
// serves lookups by time in a table that grows with use.
const RecordTable<operator_audit>& operator_audit::Table() {
    static const auto table = RecordTable<operator_audit>("operator_audit")
                                  .Add("time", &operator_audit::time)
                                  .Add("actor", &operator_audit::actor)
                                  .Add("command", &operator_audit::command)
                                  .Add("arguments", &operator_audit::arguments)
                                  .Add("result", &operator_audit::result)
                                  .Index("operator_audit_time", {"time"});
    return table;
}

}  // namespace kestrow::records
