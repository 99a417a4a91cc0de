/*
 * Keeps the accounts this server holds in the shared store in step with queued database writes.
 * StartClaim queues a claim and Collect turns its answer into a held account; Renew queues one
 * renewal for the whole held set, and Update takes out the accounts found lost. Start comes first,
 * since claims, renewals and releases carry the id it makes.
 */
#include "network/AccountLeases.h"

#include <unistd.h>

#include <random>

namespace kestrow {

namespace {

constexpr int64_t kTicksPerSecond = 10'000'000;

// The host's name, the process and a random part: unique among the servers of a store
// without any of them handing out numbers.
std::string NewServerId() {
    char host[256] = {};
    // The last byte stays out of the call, so even a name cut short ends in a zero.
    if (gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
    std::random_device random;
    const uint64_t salt = (static_cast<uint64_t>(random()) << 32) ^ random();
    char tail[32];
    snprintf(tail, sizeof tail, "%016llx", static_cast<unsigned long long>(salt));
    return std::string(host) + ":" + std::to_string(getpid()) + ":" + tail;
}

}  // namespace

void AccountLeases::Start() {
    serverId_ = NewServerId();
    held_.clear();
    lost_.clear();
    renewals_.clear();
}

DateTime AccountLeases::ExpiryFromNow() const {
    // The product is cut to whole ticks: a duration of 30 adds 300,000,000.
    return DateTime{clock().ticks + static_cast<int64_t>(duration * kTicksPerSecond)};
}

AccountLeases::Claim AccountLeases::StartClaim(Database& database, const std::string& account) {
    Claim claim;
    claim.account = account;
    database.leaseServer = serverId_;
    records::account_leases lease{account, database.currentWorld(), serverId_, ExpiryFromNow()};
    // Copies of the claim share the string behind heldBy, so the answer reaches whichever copy is
    // collected.
    claim.write = database.QueueLeaseClaim(lease, clock(), claim.heldBy);
    return claim;
}

bool AccountLeases::Collect(Database& database, const Claim& claim, bool& ok, std::string& heldBy) {
    if (!database.Collect(claim.write, ok)) return false;
    // A failed write gives an empty name too, so ok must be looked at first.
    heldBy = ok ? *claim.heldBy : std::string();
    if (ok && heldBy.empty()) {
        held_.insert(claim.account);
        lost_.erase(claim.account);
    }
    return true;
}

void AccountLeases::Release(Database* database, const std::string& account) {
    // A lost account has left held_ already, so no release is queued for it.
    if (held_.erase(account) == 0) return;
    if (database && database->connected()) database->QueueLeaseRelease(account, serverId_);
}

void AccountLeases::ReleaseAll(Database* database) {
    if (database && database->connected() && !serverId_.empty())
        database->QueueLeaseReleaseAll(serverId_);
    held_.clear();
}

void AccountLeases::Renew(Database& database) {
    if (held_.empty() || !database.connected()) return;
    Renewal renewal{{}, std::make_shared<std::vector<std::string>>()};
    renewal.write = database.QueueLeaseRenew(serverId_, ExpiryFromNow(),
                                             std::vector<std::string>(held_.begin(), held_.end()),
                                             renewal.lost);
    renewals_.push_back(std::move(renewal));
}

std::vector<std::string> AccountLeases::Update(Database* database) {
    std::vector<std::string> lost;
    while (!renewals_.empty()) {
        bool ok = false;
        if (database && !database->Collect(renewals_.front().write, ok)) break;
        // A renewal that failed is tried again by the next one; the lease has the time
        // of two more.
        if (ok)
            for (const std::string& account : *renewals_.front().lost)
                if (held_.erase(account) > 0) {
                    lost_.insert(account);
                    lost.push_back(account);
                }
        renewals_.erase(renewals_.begin());
    }
    return lost;
}

}  // namespace kestrow
