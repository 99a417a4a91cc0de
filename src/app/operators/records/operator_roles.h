#pragma once
// One administrator added with `op` (those named in the settings file are not stored).
// The operators' tables sit beside the game's, whose form they leave alone.
#include <cstdint>
#include <string>

#include "persistence/DateTime.h"
#include "persistence/RecordTable.h"

namespace kestrow::records {

struct operator_roles {
    std::string account;  // primary key
    std::string role;     // "administrator"
    DateTime added;
    std::string added_by;

    static const RecordTable<operator_roles>& Table();
};

}  // namespace kestrow::records
