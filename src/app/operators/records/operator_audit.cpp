/*
 * Maps the fields of an audit record to the columns of its table, with an index on the time and no
 * primary key.
 */
#include "app/operators/records/operator_audit.h"

namespace kestrow::records {

const RecordTable<operator_audit>& operator_audit::Table() {
    // Built on the first call and kept, so the returned reference stays valid afterwards.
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
