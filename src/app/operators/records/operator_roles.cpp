/*
 * Describes the table of stored administrators, keyed by account, so an account has one role at a
 * time.
 */
#include "app/operators/records/operator_roles.h"

namespace kestrow::records {

const RecordTable<operator_roles>& operator_roles::Table() {
    // PrimaryKey marks the column added just before it, so its place in the chain matters.
    static const auto table = RecordTable<operator_roles>("operator_roles")
                                  .Add("account", &operator_roles::account)
                                  .PrimaryKey()
                                  .Add("role", &operator_roles::role)
                                  .Add("added", &operator_roles::added)
                                  .Add("added_by", &operator_roles::added_by);
    return table;
}

}  // namespace kestrow::records
