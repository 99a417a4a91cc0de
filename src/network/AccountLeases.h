#pragma once
// Which world an account is online in, when several worlds (servers) share one store.
// The server that admits an account takes its lease (a row of account_leases naming the
// world, this server instance and an expiry) and renews every lease it holds on a timer
// of the world clock; it releases the lease when the account leaves (after its logout save,
// in the writer's order, so the next world reads what was saved) and when it stops.
//
// The rules:
// - a login is admitted only with the lease; one held live by another server is refused
//   with "already logged in to world <name>", the world named so the player knows where;
// - a lease lasts `duration` seconds (30) from its last renewal and is renewed every
//   `renewInterval` seconds (10), so two renewals may fail before it runs out;
// - an expired lease may be taken by any world: a server that crashed (or lost the
//   store for longer than the duration) lets its players in elsewhere within `duration`
//   seconds, with what was last saved;
// - a server that finds at a renewal that a lease it held was taken (it could not renew
//   in time) closes that account's connection at once and saves it no more, since
//   another world now owns the character's rows: never online twice, never saved twice;
// - a character save is written only if, in its own transaction, the account's lease row
//   is this server's, or there is none: a save kept while the store was away must not
//   overwrite what the world that took the lease meanwhile saved. Otherwise it is dropped
//   with "Database: save of <name> dropped: account <account> was taken by world <w>".
//   Releasing a lease (logout, stop) keeps its row with an expiry in the past, so that
//   rule holds after the other world's player has left again too.
//   The save carries the server id it was made under (Database::leaseServer), so a
//   restarted server's id does not claim saves of the one before it.
//
// Expiries are wall-clock times, so the servers' clocks are compared: the duration must
// stay well above their difference (NTP keeps it far below a second). Each start makes
// a new server id, so a restarted server waits out the leases of its crashed self like
// any other world rather than guessing that they were its own.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "persistence/Database.h"
#include "persistence/DateTime.h"

namespace kestrow {

class AccountLeases {
  public:
    double duration = 30;       // seconds a lease lasts from its last renewal
    double renewInterval = 10;  // seconds between two renewals
    // The wall clock the expiries are written and compared in; tests put one of their own
    // here that they advance.
    std::function<DateTime()> clock = [] { return DateTime::UtcNow(); };

    // A claim queued for a login; collected with Collect.
    struct Claim {
        std::string account;
        Database::LaterWrite write;
        std::shared_ptr<std::string> heldBy = std::make_shared<std::string>();
    };

    // A new server instance: a fresh id, nothing held.
    void Start();
    // Lets go of every lease without a word to the store, as a process that dies does:
    // the rows stay until they expire. The next Start makes a new id.
    void Forget() { Start(); }
    const std::string& serverId() const { return serverId_; }
    bool Holds(const std::string& account) const { return held_.count(account) > 0; }
    // Taken from this server after it could not renew it: the account must not be saved.
    bool Lost(const std::string& account) const { return lost_.count(account) > 0; }
    size_t held() const { return held_.size(); }

    Claim StartClaim(Database& database, const std::string& account);
    // True once the claim's write is done: `ok` when it was written, `heldBy` then names
    // the world that keeps the account, or is empty when this server holds it now.
    bool Collect(Database& database, const Claim& claim, bool& ok, std::string& heldBy);
    // The account left: its lease goes after whatever was queued for it before.
    void Release(Database* database, const std::string& account);
    // The server stops: every lease goes, after the saves queued before.
    void ReleaseAll(Database* database);
    // The timer's renewal; its answer is collected by Update.
    void Renew(Database& database);
    // The accounts found lost since the last call, for the caller to close.
    std::vector<std::string> Update(Database* database);

  private:
    DateTime ExpiryFromNow() const;

    std::string serverId_;
    std::set<std::string> held_;
    std::set<std::string> lost_;
    struct Renewal {
        Database::LaterWrite write;
        std::shared_ptr<std::vector<std::string>> lost;
    };
    std::vector<Renewal> renewals_;
};

}  // namespace kestrow
