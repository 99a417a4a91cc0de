/*
 * Describes the table that holds one hotbar selection per character.
 */
#include "persistence/records/character_hotbar_selection.h"

namespace kestrow::records {

const RecordTable<character_hotbar_selection>& character_hotbar_selection::Table() {
    // The key on character lets InsertOrReplace in a character's save overwrite the old selection
    // instead of adding a second row.
    static const auto table = RecordTable<character_hotbar_selection>("character_hotbar_selection")
                                  .Add("character", &character_hotbar_selection::character)
                                  .PrimaryKey()
                                  .Add("selection", &character_hotbar_selection::selection);
    return table;
}

}  // namespace kestrow::records
