/*
 * Maps the records that tie worlds, characters and accounts together to their tables, one shared
 * description per record, built on first use. PrimaryKey and NoCase follow the Add of the column
 * they apply to, so moving an Add between them changes which column they mark.
 */
#include "persistence/records/worlds.h"

#include "persistence/records/account_leases.h"
#include "persistence/records/character_worlds.h"

namespace kestrow::records {

const RecordTable<worlds>& worlds::Table() {
    static const auto table = RecordTable<worlds>("worlds")
                                  .Add("name", &worlds::name)
                                  .PrimaryKey()
                                  .Add("created", &worlds::created);
    return table;
}

const RecordTable<character_worlds>& character_worlds::Table() {
    // NoCase makes "Bob" and "bob" the same key, matching the characters table.
    static const auto table = RecordTable<character_worlds>("character_worlds")
                                  .Add("character", &character_worlds::character)
                                  .PrimaryKey()
                                  .NoCase()
                                  .Add("world", &character_worlds::world);
    return table;
}

const RecordTable<account_leases>& account_leases::Table() {
    // No NoCase here, so "Bob" and "bob" are two accounts with separate leases. The key finds a
    // lease by account; the index on server finds those held by one server instance.
    static const auto table = RecordTable<account_leases>("account_leases")
                                  .Add("account", &account_leases::account)
                                  .PrimaryKey()
                                  .Add("world", &account_leases::world)
                                  .Add("server", &account_leases::server)
                                  .Add("expires", &account_leases::expires)
                                  .Index("account_leases_server", {"server"});
    return table;
}

}  // namespace kestrow::records
