/*
 * Ties the accounts columns to the struct's members, in a description built on the first call of
 * Table() and shared by later ones.
 */
#include "persistence/records/accounts.h"

namespace kestrow::records {

const RecordTable<accounts>& accounts::Table() {
    // PrimaryKey() names no column, so it must directly follow the Add it marks.
    static const auto table = RecordTable<accounts>("accounts")
                                  .Add("name", &accounts::name)
                                  .PrimaryKey()
                                  .Add("password", &accounts::password)
                                  .Add("created", &accounts::created)
                                  .Add("lastlogin", &accounts::lastlogin)
                                  .Add("banned", &accounts::banned);
    return table;
}

}  // namespace kestrow::records
