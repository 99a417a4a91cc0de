#pragma once
// What the operators keep in the server's database: the administrators added with
// `op`, the bans (of accounts and of addresses) and mutes, and the audit of every
// command. Held in memory, read once when the server starts: a login or a chat line
// asks without touching the disk. Changes are written through the database's writer
// thread, in order, off the frame.
//
// Times are the wall clock (UTC), since a ban must outlast a restart. The clock is the
// world's own clock set against the wall clock at start, so a ban ends on the world's
// time as a test advances it, and a test can set where the wall clock stands.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/operators/records/operator_audit.h"
#include "app/operators/records/operator_roles.h"
#include "app/operators/records/operator_sanctions.h"

namespace kestrow {

class Database;
class World;

enum class SanctionKind { Ban, AddressBan, Mute };

class OperatorRecords {
  public:
    using Sanction = records::operator_sanctions;

    explicit OperatorRecords(World& world);

    // Creates the tables when missing and reads them; false (logged) when they cannot be
    // read. Without any database (a level that keeps nothing) they live in memory alone.
    bool Load();
    // Now on the records' clock; SetNow moves it (tests).
    DateTime Now() const;
    void SetNow(DateTime now);

    // Administrators: those named in the settings and those stored.
    void SetConfigured(std::vector<std::string> accounts);
    bool IsAdministrator(const std::string& account) const;
    bool IsConfigured(const std::string& account) const;
    // false when the account is one already.
    bool AddAdministrator(const std::string& account, const std::string& by);
    // false when it was none stored.
    bool RemoveAdministrator(const std::string& account);
    std::vector<std::string> Administrators() const;

    // Sets or replaces the sanction; `until` 0 ticks for good.
    void Impose(SanctionKind kind, const std::string& target, DateTime until,
                const std::string& reason, const std::string& by);
    // false when there was none in force.
    bool Lift(SanctionKind kind, const std::string& target);
    // The sanction in force now, if any; an expired one is dropped (and logged) on the way.
    std::optional<Sanction> Find(SanctionKind kind, const std::string& target);
    // Every sanction in force, oldest first.
    std::vector<Sanction> InForce();

    void Audit(const std::string& actor, const std::string& command, const std::string& arguments,
               const std::string& result);

    static const char* KindName(SanctionKind kind);
    // "2027-01-03 12:00:00 UTC", or "for good" for 0 ticks.
    static std::string FormatUntil(DateTime until);

  private:
    Database* database() const;
    // Hands a write to the database's writer; `label` names it in an error line.
    template <class Body>
    void Write(const char* label, Body body);
    void DropExpired();

    World& world_;
    DateTime wallAtStart_;
    double worldAtStart_ = 0;
    std::set<std::string> configured_;
    std::set<std::string> stored_;
    std::map<std::string, Sanction> sanctions_;  // by id
};

}  // namespace kestrow
