#pragma once
// One row per account, created at its first login and never removed.
#include <cstdint>
#include <string>

#include "persistence/DateTime.h"
#include "persistence/RecordTable.h"

namespace kestrow::records {

struct accounts {
    std::string name;      // primary key; account names are case-sensitive
    std::string password;  // argon2id of the client's password hash, never the hash itself
    DateTime created;
    DateTime lastlogin;   // the last successful password check
    bool banned = false;  // only an operator editing the file sets it

    static const RecordTable<accounts>& Table();
};

}  // namespace kestrow::records
