/*
 * Lists the columns of the character row, from its account and position to its vitals and save
 * flags. The description is built once, on the first call of Table(), and callers share it by
 * reference.
 */
#include "persistence/records/characters.h"

namespace kestrow::records {

const RecordTable<characters>& characters::Table() {
    // PrimaryKey() and NoCase() both apply to name, the column added just before them. A save of
    // "bob" therefore replaces the row of "Bob" rather than adding another. Account is not unique,
    // as one account may own several characters, so it gets a plain index.
    static const auto table = RecordTable<characters>("characters")
                                  .Add("name", &characters::name)
                                  .PrimaryKey()
                                  .NoCase()
                                  .Add("account", &characters::account)
                                  .Add("classname", &characters::classname)
                                  .Add("x", &characters::x)
                                  .Add("y", &characters::y)
                                  .Add("z", &characters::z)
                                  .Add("yrotation", &characters::yrotation)
                                  .Add("health", &characters::health)
                                  .Add("hydration", &characters::hydration)
                                  .Add("nutrition", &characters::nutrition)
                                  .Add("temperature", &characters::temperature)
                                  .Add("endurance", &characters::endurance)
                                  .Add("online", &characters::online)
                                  .Add("lastsaved", &characters::lastsaved)
                                  .Add("deleted", &characters::deleted)
                                  .Index("characters_account", {"account"});
    return table;
}

}  // namespace kestrow::records
