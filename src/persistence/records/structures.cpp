/*
 * Describes the table of placed structures by template name, position and rotation.
 */
#include "persistence/records/structures.h"

namespace kestrow::records {

const RecordTable<structures>& structures::Table() {
    // Name is neither key nor index, since two structures of one template share it; a save empties
    // the table before inserting.
    static const auto table = RecordTable<structures>("structures")
                                  .Add("name", &structures::name)
                                  .Add("x", &structures::x)
                                  .Add("y", &structures::y)
                                  .Add("z", &structures::z)
                                  .Add("xrotation", &structures::xrotation)
                                  .Add("yrotation", &structures::yrotation)
                                  .Add("zrotation", &structures::zrotation);
    return table;
}

}  // namespace kestrow::records
