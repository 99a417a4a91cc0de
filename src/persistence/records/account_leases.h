#pragma once
// Which world an account is online in: one row while it is logged in anywhere, held by
// the server instance that admitted it and renewed by that server until the account
// leaves. A row whose expiry has passed belongs to a server that stopped renewing (it
// crashed or lost the store) and may be taken over by any world. See AccountLeases.
#include <string>

#include "persistence/DateTime.h"
#include "persistence/RecordTable.h"

namespace kestrow::records {

struct account_leases {
    std::string account;  // primary key; account names are case-sensitive
    std::string world;
    std::string server;  // the holding server instance's id, new at every start
    DateTime expires;    // wall clock (UTC)

    static const RecordTable<account_leases>& Table();
};

}  // namespace kestrow::records
