#pragma once
// The two SQL stores the record mapper writes: the embedded SQLite file (the default)
// and a PostgreSQL server shared by several game servers. RecordTable builds each
// table's statements for either from the same declaration.
namespace kestrow {

enum class SqlDialect { Sqlite, Postgres };

}  // namespace kestrow
