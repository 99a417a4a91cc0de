#pragma once
// A ban of an account or an address, or a mute of an account, until a time or for good.
// The operators' tables sit beside the game's, whose form they leave alone.
#include <cstdint>
#include <string>

#include "persistence/DateTime.h"
#include "persistence/RecordTable.h"

namespace kestrow::records {

struct operator_sanctions {
    std::string id;      // primary key: kind + ":" + target
    std::string kind;    // "ban", "ban-address" or "mute"
    std::string target;  // the account or the address
    DateTime until;      // 0 ticks: for good
    std::string reason;
    std::string by;
    DateTime created;

    static const RecordTable<operator_sanctions>& Table();
};

}  // namespace kestrow::records
