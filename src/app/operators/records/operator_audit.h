#pragma once
// One command an operator ran: when, who, what, and what it answered.
// The operators' tables sit beside the game's, whose form they leave alone.
#include <cstdint>
#include <string>

#include "persistence/DateTime.h"
#include "persistence/RecordTable.h"

namespace kestrow::records {

struct operator_audit {
    DateTime time;
    std::string actor;  // "console" or the administrator's account
    std::string command;
    std::string arguments;
    std::string result;

    static const RecordTable<operator_audit>& Table();
};

}  // namespace kestrow::records
