#pragma once
// The operators' own tables in the server's database, beside the game's (whose form
// they leave alone): the administrators added with `op`, the bans and mutes, and the
// audit of every command run.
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

// A ban of an account or an address, or a mute of an account, until a time or for good.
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

struct operator_audit {
    DateTime time;
    std::string actor;  // "console" or the administrator's account
    std::string command;
    std::string arguments;
    std::string result;

    static const RecordTable<operator_audit>& Table();
};

}  // namespace kestrow::records
