#pragma once
// Where the server keeps its data, as the operator names it (--database, or `database`
// in the settings file):
//   (nothing)                       the SQLite file Database.sqlite in the data folder
//   sqlite:PATH                     a SQLite file, relative to the data folder unless absolute
//   postgresql://USER@HOST[:PORT]/DB[?PARAMS]   a PostgreSQL server (postgres:// too)
// A password never needs to stand in the URL: libpq reads PGPASSWORD, PGPASSFILE and
// ~/.pgpass as always, and --database-password-file names a file whose first line is the
// password. However it came, the password stays in memory only: shown() masks it (and a
// password=... parameter), and only shown() goes to a log line or an answer.
#include <filesystem>
#include <optional>
#include <string>

namespace kestrow {

class DatabaseUrl {
  public:
    enum class Kind { SqliteFile, Postgres };

    // None, with `error` set, for a text that names neither store.
    static std::optional<DatabaseUrl> Parse(const std::string& text, std::string& error);

    Kind kind() const { return kind_; }
    bool isServer() const { return kind_ == Kind::Postgres; }
    // The SQLite file (empty: the default name in the data folder).
    const std::filesystem::path& file() const { return file_; }
    // The URL libpq connects with, password included: for the connection alone.
    std::string connection() const;
    // The URL with its password masked, for the log.
    std::string shown() const;
    // Puts the password into the URL (percent-encoded) in place of any there is.
    void SetPassword(const std::string& password);
    // The first line of `file`; none (and `error`) when it cannot be read or is empty.
    static std::optional<std::string> ReadPasswordFile(const std::filesystem::path& file,
                                                       std::string& error);

  private:
    // Where the user information of a server URL ends ('@'), or npos.
    size_t UserInfoEnd() const;

    Kind kind_ = Kind::SqliteFile;
    std::filesystem::path file_;
    std::string url_;
};

}  // namespace kestrow
