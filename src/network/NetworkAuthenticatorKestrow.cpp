/*
 * Takes a login from the client's first message to admission or refusal. On the server it passes
 * through four queues: waiting_ for its turn, running_ while a worker hashes the password,
 * recording_ until the database write is done, and claiming_ until the account's lease is decided.
 * Update serves them from last to first, so a check started in one frame is applied in the next.
 * Beside them, clocks_ limits how long a connection may stay without a login, and the two penalty
 * maps hold back addresses and accounts that failed. The client side sends the hashed password and
 * waits for LoginSuccessMsg.
 */
#include "network/NetworkAuthenticatorKestrow.h"

#include <algorithm>
#include <cmath>

#include "core/ApplicationVersion.h"
#include "core/Extensions.h"
#include "core/Utils.h"
#include "network/AllowedName.h"
#include "network/NetworkManagerKestrow.h"
#include "persistence/Database.h"
#include "persistence/RecordStore.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/WorkerPool.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkConnectionToClient.h"
#include "platform/net/NetworkServer.h"
#include "player/Player.h"

namespace kestrow {

KESTROW_COMPONENT(NetworkAuthenticatorKestrow) {
    type.Base<NetworkAuthenticator>();
    type.Ref("manager", &NetworkAuthenticatorKestrow::manager);
    type.Field("passwordSalt", &NetworkAuthenticatorKestrow::passwordSalt);
    type.Field("accountMaxLength", &NetworkAuthenticatorKestrow::accountMaxLength);
    type.Field("loginTimeout", &NetworkAuthenticatorKestrow::loginTimeout);
    type.Field("loginChecksPerFrame", &NetworkAuthenticatorKestrow::loginChecksPerFrame);
    type.Field("loginWorkers", &NetworkAuthenticatorKestrow::loginWorkers);
    type.Field("loginFailureDelay", &NetworkAuthenticatorKestrow::loginFailureDelay);
    type.Field("loginFailureDelayMax", &NetworkAuthenticatorKestrow::loginFailureDelayMax);
}

namespace {

constexpr const char* kUnavailable = "server database unavailable";

}  // namespace

NetworkAuthenticatorKestrow::NetworkAuthenticatorKestrow()
    : applicationVersion(kApplicationVersion) {}

// The pool joins its threads here at the latest; its jobs hold copies, never this.
NetworkAuthenticatorKestrow::~NetworkAuthenticatorKestrow() = default;

void NetworkAuthenticatorKestrow::Awake() {
    // A manager that is already set is kept. The pointer may still be null afterwards, which is
    // why its uses below are guarded.
    if (!manager) manager = GetComponent<NetworkManagerKestrow>();
}

bool NetworkAuthenticatorKestrow::IsAllowedAccountName(const std::string& account) const {
    return IsAllowedName(account, accountMaxLength);
}

// Searches the lobby and then the players of this world. Logins still in the queues are not seen
// here; Busy covers those.
bool NetworkAuthenticatorKestrow::AccountLoggedIn(const std::string& account) {
    if (manager)
        for (const auto& [connection, name] : manager->lobby)
            if (name == account) return true;
    for (const auto& [name, player] : Player::onlinePlayers(world()))
        if (player->account == account) return true;
    return false;
}

// ---------------------------------------------------------------- server side

void NetworkAuthenticatorKestrow::OnStartServer() {
    ClearServerState();
    // A setting of zero or less still gives one worker, since a check without a thread to run it
    // would block ApplyChecks.
    pool_ = std::make_unique<WorkerPool>(static_cast<size_t>(std::max(loginWorkers, 1)));
    // The false at the end lets the message in on a connection that has not logged in yet.
    world().service<NetworkServer>()->RegisterHandler<LoginMsg>(
        [this](NetworkConnectionToClient& connection, const LoginMsg& message) {
            OnServerLogin(connection, message);
        },
        false);
}

void NetworkAuthenticatorKestrow::OnStopServer() {
    ClearServerState();
}

// Logins still in the queues are dropped without an answer. It runs at start as well as at stop,
// so a new run begins with empty queues and no penalties.
void NetworkAuthenticatorKestrow::ClearServerState() {
    waiting_.clear();
    running_.clear();  // before the pool: a dropped job breaks its promise, nobody waits
    recording_.clear();
    claiming_.clear();
    pool_.reset();
    addressPenalties_.clear();
    accountPenalties_.clear();
    clocks_.clear();
    tried_.clear();
}

// The server waits for the client's LoginMsg, but not for ever.
void NetworkAuthenticatorKestrow::OnServerAuthenticate(NetworkConnectionToClient& connection) {
    // Zero or less turns the limit off. No clock is made then, and the functions that look one up
    // simply find nothing.
    if (loginTimeout <= 0) return;
    LoginClock& clock = clocks_[connection.connectionId()];
    clock.connection = connection.shared_from_this();
    clock.connectedAt = world().time();
    ScheduleLimit(connection.connectionId(), loginTimeout);
}

// Sets the connection's next limit check and outdates the ones set before. Timers are not
// cancelled; each carries the generation it was made with, and CheckLimit ignores it once the
// clock has moved on. A clock that is already gone gets no timer.
void NetworkAuthenticatorKestrow::ScheduleLimit(int connectionId, double after) {
    auto it = clocks_.find(connectionId);
    if (it == clocks_.end()) return;
    const uint64_t generation = ++it->second.generation;
    Invoke(std::max(after, 0.0),
           [this, connectionId, generation] { CheckLimit(connectionId, generation); });
}

void NetworkAuthenticatorKestrow::CheckLimit(int connectionId, uint64_t generation) {
    auto it = clocks_.find(connectionId);
    if (it == clocks_.end() || it->second.generation != generation) return;
    LoginClock& clock = it->second;
    std::shared_ptr<NetworkConnectionToClient> connection = clock.connection.lock();
    // A connection that is gone or logged in needs no limit any more, so its clock is dropped
    // instead of being set again.
    if (!connection || connection->disconnected() || connection->isAuthenticated()) {
        clocks_.erase(it);
        return;
    }
    // The clock stays in place without a timer; StopWaiting sets the next one.
    if (clock.waitingSince >= 0) return;  // counted again when the wait ends
    const double used = world().time() - clock.connectedAt - clock.waited;
    // The small margin absorbs rounding in the times, so a timer that fires a hair early is not
    // set again for a tiny remainder.
    if (used + 1e-6 < loginTimeout) return ScheduleLimit(connectionId, loginTimeout - used);
    clocks_.erase(it);
    world().service<NetworkServer>()->LogForAddress(
        connection->address(), LogLevel::Info,
        "closing " + connection->ToString() + ": no login within " +
            std::to_string(static_cast<int>(loginTimeout)) + " s");
    connection->Disconnect();
}

// Stops the limit while the server itself keeps the client waiting. A negative waitingSince means
// no wait is running, and a second call does not move the start of one that is.
void NetworkAuthenticatorKestrow::StartWaiting(NetworkConnectionToClient& connection) {
    auto it = clocks_.find(connection.connectionId());
    if (it != clocks_.end() && it->second.waitingSince < 0)
        it->second.waitingSince = world().time();
}

// A refused login may still hang on; what is left of its limit runs again.
void NetworkAuthenticatorKestrow::StopWaiting(NetworkConnectionToClient& connection) {
    auto it = clocks_.find(connection.connectionId());
    // Refusals that come before the login was queued, such as an outdated version, get here
    // without a wait; their timer is still running and is left alone.
    if (it == clocks_.end() || it->second.waitingSince < 0) return;
    LoginClock& clock = it->second;
    clock.waited += world().time() - clock.waitingSince;
    clock.waitingSince = -1;
    // Time spent waiting is taken off. With a limit of 10, a connection made at 100 whose login
    // waited from 102 to 105 has used 2 seconds, so the next check comes 8 seconds later.
    const double used = world().time() - clock.connectedAt - clock.waited;
    ScheduleLimit(connection.connectionId(), loginTimeout - used);
}

// Only the entries kept by connection id go, so an id used again starts afresh. Queued logins
// stay: they hold the connection weakly, and each stage finds out for itself that the client has
// left.
void NetworkAuthenticatorKestrow::OnServerDisconnect(NetworkConnectionToClient& connection) {
    tried_.erase(connection.connectionId());
    clocks_.erase(connection.connectionId());
}

// The cheap checks answer at once; the password check waits for its turn in Update.
void NetworkAuthenticatorKestrow::OnServerLogin(NetworkConnectionToClient& connection,
                                                const LoginMsg& message) {
    if (connection.isAuthenticated()) return;
    // The id stays in tried_ after a refusal, so another attempt needs a new connection.
    if (!tried_.insert(connection.connectionId()).second) {
        // Only a hostile client logs in twice on one connection; it gets no second check.
        world().service<NetworkServer>()->LogFor(
            connection, LogLevel::Warning,
            "Closing " + connection.ToString() + ": a second LoginMsg before it logged in");
        connection.Disconnect();
        return;
    }
    if (message.version != applicationVersion) return Refuse(connection, "outdated version");
    if (!IsAllowedAccountName(message.account))
        return Refuse(connection, "account name not allowed");
    if (Extensions::IsNullOrWhiteSpace(message.password))
        return Refuse(connection, "invalid account");
    // The gate is optional: without one the text is empty, which lets the login through. Otherwise
    // its text goes to the client as the reason.
    if (std::string refusal = loginGate ? loginGate(message.account, connection.address()) : "";
        !refusal.empty()) {
        // A banned client that reconnects in a loop gets a new connection each time, so
        // these lines have a cap of their own.
        refusalLog_.Write(world().log(), LogLevel::Info,
                          "login of " + message.account + " refused: " + refusal, world().time(),
                          "refused logins");
        return Refuse(connection, refusal);
    }
    // This only counts the login as throttled. It is queued all the same, and Eligible holds it
    // back until its time has come.
    if (NotBefore(connection.address(), message.account) > world().time()) ++loginCounts_.throttled;
    StartWaiting(connection);
    waiting_.push_back(
        {connection.shared_from_this(), connection.address(), message.account, message.password});
}

// The order matters: ApplyChecks empties running_ before StartChecks fills it again. Without a
// pool no server is running and there is nothing to do.
void NetworkAuthenticatorKestrow::Update() {
    if (!pool_) return;
    ApplyClaims();
    ApplyRecordings();
    ApplyChecks();
    StartChecks();
    ForgetOldPenalties();
}

// The later of the two waits counts, so a login must sit out both its address's penalty and its
// account's. Without a penalty the result is 0, which holds nobody back.
double NetworkAuthenticatorKestrow::NotBefore(const std::string& address,
                                              const std::string& account) const {
    double notBefore = 0;
    if (auto it = addressPenalties_.find(address); it != addressPenalties_.end())
        notBefore = std::max(notBefore, it->second.notBefore);
    if (auto it = accountPenalties_.find(account); it != accountPenalties_.end())
        notBefore = std::max(notBefore, it->second.notBefore);
    return notBefore;
}

// True while another login of the same address or account is between its check and its lease. A
// failure is counted only when its check is applied, so a second guess started beside the first
// would escape the penalty. It also keeps two logins from creating the same account at once.
bool NetworkAuthenticatorKestrow::Busy(const PendingLogin& login) const {
    for (const RunningCheck& check : running_)
        if (check.login.address == login.address || check.login.account == login.account)
            return true;
    for (const Recording& recording : recording_)
        if (recording.login.address == login.address || recording.login.account == login.account)
            return true;
    for (const Claiming& claiming : claiming_)
        if (claiming.login.address == login.address || claiming.login.account == login.account)
            return true;
    return false;
}

bool NetworkAuthenticatorKestrow::Eligible(const PendingLogin& login) const {
    return world().time() >= NotBefore(login.address, login.account) && !Busy(login);
}

// Logins start in arrival order, loginChecksPerFrame of them per frame, skipping those
// whose address or account already has a check this frame or is made to wait, so those
// never hold up anybody else.
void NetworkAuthenticatorKestrow::StartChecks() {
    // running_ is empty when Update gets here, so its size counts the checks started in this
    // frame. A setting below 1 still starts one, or the queue would never move.
    const size_t capacity = static_cast<size_t>(std::max(loginChecksPerFrame, 1));
    for (auto it = waiting_.begin(); it != waiting_.end() && running_.size() < capacity;) {
        std::shared_ptr<NetworkConnectionToClient> connection = it->connection.lock();
        if (!connection || connection->disconnected()) {
            it = waiting_.erase(it);  // gone while it waited
            continue;
        }
        if (!Eligible(*it)) {
            ++it;
            continue;
        }
        PendingLogin login = std::move(*it);
        it = waiting_.erase(it);
        // StartCheck puts the login into running_ at once, so a later one in this loop with the
        // same address or account is found busy and skipped. A failed lookup adds nothing and
        // leaves the slot free.
        StartCheck(std::move(login));
    }
}

// The database is read here, on the main thread; only the hashing goes to a worker.
void NetworkAuthenticatorKestrow::StartCheck(PendingLogin login) {
    Database* database = Database::singleton(world());
    // A server that cannot keep what it is given admits nobody until it can again.
    const bool keeps = database && database->acceptsLogins();
    // A store that cannot keep logins is treated like a failed lookup, so both end in the same
    // refusal. It must not look like a missing row, which would create an account.
    Database::AccountLookup found =
        keeps ? database->FindAccount(login.account) : Database::AccountLookup{true, {}};
    if (found.failed) {
        std::shared_ptr<NetworkConnectionToClient> connection = login.connection.lock();
        return Unavailable(connection.get(), login.account);
    }
    RunningCheck check;
    // An unknown name is not an error: its first login creates the account with the password sent.
    check.creating = !found.row;
    // The ban is only noted here and answered after the password check, with the same text as a
    // wrong password.
    check.banned = found.row && found.row->banned;
    if (check.creating) {
        // The job gets its own copy of the password, because login is moved away below while the
        // worker may still be running. For a new account there is nothing to compare, so match
        // only tells whether a hash could be made.
        check.result = pool_->Run([password = login.password] {
            PasswordStorage::Checked made;
            made.rehashed = PasswordStorage::Hash(password);
            made.match = made.rehashed.has_value();
            return made;
        });
    } else {
        check.result = pool_->Run([stored = found.row->password, password = login.password] {
            return PasswordStorage::Check(stored, password);
        });
    }
    check.login = std::move(login);
    running_.push_back(std::move(check));
}

// The checks started in the last frame had this frame's gap to run on the workers;
// each is applied now, in the order they started, waiting for it if it is not done
// yet. So which frame admits a login never depends on how quick a worker was.
void NetworkAuthenticatorKestrow::ApplyChecks() {
    while (!running_.empty()) {
        RunningCheck check = std::move(running_.front());
        running_.pop_front();
        ApplyCheck(check);
    }
}

void NetworkAuthenticatorKestrow::ApplyCheck(RunningCheck& check) {
    // Blocks the main thread until the worker has finished this check.
    const PasswordStorage::Checked checked = check.result.get();
    const PendingLogin& login = check.login;
    std::shared_ptr<NetworkConnectionToClient> connection = login.connection.lock();
    const bool here = connection && !connection->disconnected();
    Database* database = Database::singleton(world());
    if (check.creating) {
        if (!here) return;  // nobody to log in: no account either
        if (!checked.rehashed) {
            world().log().Error("login of " + login.account + ": no memory to hash the password");
            return Unavailable(connection.get(), login.account);
        }
        if (!database) return Unavailable(connection.get(), login.account);
        return Record(login, database->QueueCreateAccount(login.account, *checked.rehashed));
    }
    // Both cases cost the same penalty and give the same answer, so the client cannot tell a ban
    // from a wrong password.
    if (!checked.match || check.banned) {
        // Counted also when the client hung up meanwhile: leaving does not dodge the wait.
        RecordFailure(login);
        if (here) Refuse(*connection, "invalid account");
        return;
    }
    // Only the account's penalty is cleared. The address keeps its own, so logging in to one
    // account does not wipe out the failures made from there on others.
    accountPenalties_.erase(login.account);
    // A good check records its time even when the login is refused next.
    if (!database) return Unavailable(here ? connection.get() : nullptr, login.account);
    Record(login, database->QueueRecordLogin(login.account, checked.rehashed));
}

// Queues the login behind its write and tries to collect at once, so a write that is already done
// moves the login on in this frame instead of the next.
void NetworkAuthenticatorKestrow::Record(const PendingLogin& login, Database::LaterWrite write) {
    recording_.push_back({login, std::move(write)});
    ApplyRecordings();
}

// In the order they were written; one still behind a periodic save holds up those after
// it, which keep their order.
void NetworkAuthenticatorKestrow::ApplyRecordings() {
    Database* database = Database::singleton(world());
    while (!recording_.empty()) {
        bool ok = false;
        // Without a database nothing can be collected any more: ok stays false and the queued
        // logins are refused one after the other instead of waiting for ever.
        if (database && !database->Collect(recording_.front().write, ok)) return;
        const PendingLogin login = std::move(recording_.front().login);
        recording_.pop_front();
        std::shared_ptr<NetworkConnectionToClient> connection = login.connection.lock();
        const bool here = connection && !connection->disconnected();
        if (!ok) {
            Unavailable(here ? connection.get() : nullptr, login.account);
            continue;
        }
        // If the client left meanwhile, the write stands but no lease is claimed.
        if (here) Admit(*connection, login);
    }
}

// Checked here first: an account in this world holds its lease already.
void NetworkAuthenticatorKestrow::Admit(NetworkConnectionToClient& connection,
                                        const PendingLogin& login) {
    if (AccountLoggedIn(login.account)) return Refuse(connection, "already logged in");
    Database* database = Database::singleton(world());
    // Without a manager or a database there is no lease to take, and the login is accepted on the
    // local check alone.
    if (!manager || !database) return Accept(connection, login.account);
    claiming_.push_back({login, manager->leases().StartClaim(*database, login.account)});
    ApplyClaims();
}

// Takes the answers in the order the claims were queued and stops at the first that is not there
// yet. A successful Collect has already marked the account as held by this server, so from then on
// the login must end in Accept or in a release.
void NetworkAuthenticatorKestrow::ApplyClaims() {
    Database* database = Database::singleton(world());
    while (!claiming_.empty() && manager) {
        bool ok = false;
        std::string heldBy;
        if (database && !manager->leases().Collect(*database, claiming_.front().claim, ok, heldBy))
            return;
        const PendingLogin login = std::move(claiming_.front().login);
        claiming_.pop_front();
        std::shared_ptr<NetworkConnectionToClient> connection = login.connection.lock();
        const bool here = connection && !connection->disconnected();
        if (!database || !ok) {
            Unavailable(here ? connection.get() : nullptr, login.account);
            continue;
        }
        if (!heldBy.empty()) {
            world().log().Info("login of " + login.account + " refused: online in world " + heldBy);
            // The holder can bear this world's own name, for instance when the server was
            // restarted and the lease of its earlier id has not expired. Naming the world would
            // tell the player nothing then.
            if (here)
                Refuse(*connection, heldBy == database->currentWorld()
                                        ? "already logged in"
                                        : "already logged in to world " + heldBy);
            continue;
        }
        // The lease was won for a client that has gone. Kept, it would be renewed with the others
        // and shut the account out of other worlds.
        if (!here) {
            manager->leases().Release(database, login.account);
            continue;
        }
        Accept(*connection, login.account);
    }
}

// The last step on the server. The clock goes first, so the login limit no longer applies, and the
// lobby entry is made before ServerAccept, so AccountLoggedIn already finds the account during
// whatever that call sets off.
void NetworkAuthenticatorKestrow::Accept(NetworkConnectionToClient& connection,
                                         const std::string& account) {
    clocks_.erase(connection.connectionId());
    if (manager) manager->lobby[&connection] = account;
    world().log().Info("login successful: " + account);
    ++loginCounts_.accepted;
    connection.Send(LoginSuccessMsg{});
    ServerAccept(connection);
}

// Counts the failure against the address and the account, each with its own wait that doubles.
// With a delay of 1 and a maximum of 60, the waits are 1, 2, 4, 8, 16 and 32 seconds, and 60 from
// the seventh failure on.
void NetworkAuthenticatorKestrow::RecordFailure(const PendingLogin& login) {
    const double now = world().time();
    for (auto* penalties : {&addressPenalties_, &accountPenalties_}) {
        Penalty& penalty =
            (*penalties)[penalties == &addressPenalties_ ? login.address : login.account];
        ++penalty.failures;
        // The exponent stops at 30, so the power stays bounded however many failures add up.
        const double delay =
            std::min<double>(loginFailureDelay * std::exp2(std::min(penalty.failures - 1, 30)),
                             loginFailureDelayMax);
        // A wait is never shortened by a later failure, and a negative setting counts as no wait.
        penalty.notBefore = std::max(penalty.notBefore, now + std::max(delay, 0.0));
    }
}

// A place that stopped failing is forgotten once its wait has long passed.
void NetworkAuthenticatorKestrow::ForgetOldPenalties() {
    const double now = world().time();
    // Sweeps the maps at most about once a second, not in each frame.
    if (now < nextForget_) return;
    nextForget_ = now + 1;
    const double keep = std::max<double>(loginFailureDelayMax, 0);
    for (auto* penalties : {&addressPenalties_, &accountPenalties_})
        std::erase_if(*penalties,
                      [&](const auto& entry) { return now > entry.second.notBefore + keep; });
}

// Refuses a login because of the store, not the client, so no penalty is counted. The connection
// may be null when the client has gone; the log line is written all the same. The detailed cause
// stays in the log, and the client sees only the general text.
void NetworkAuthenticatorKestrow::Unavailable(NetworkConnectionToClient* connection,
                                              const std::string& account) {
    Database* database = Database::singleton(world());
    const std::string cause = !database                   ? "no Database in the scene"
                              : !database->connected()    ? "not connected"
                              : database->acceptsLogins() ? database->lastError()
                                                          : "the database cannot be written: " +
                                                                database->writeHealth().reason;
    world().log().Error("login of " + account + " refused: " + kUnavailable + ": " + cause);
    if (connection && !connection->disconnected()) Refuse(*connection, kUnavailable);
}

// The common end of refused logins whose client is still there. It does not hang up: the client is
// told to disconnect, and if it stays, StopWaiting has set its login limit running again.
void NetworkAuthenticatorKestrow::Refuse(NetworkConnectionToClient& connection,
                                         const std::string& error) {
    ++loginCounts_.refused;
    StopWaiting(connection);
    connection.MarkLoginRefused();
    if (manager) manager->ServerSendError(connection, error, true);
}

// ---------------------------------------------------------------- client side

void NetworkAuthenticatorKestrow::OnStartClient() {
    world().service<NetworkClient>()->RegisterHandler<LoginSuccessMsg>(
        [this](NetworkConnection& connection, const LoginSuccessMsg& message) {
            OnClientLoginSuccess(connection, message);
        },
        false);
}

void NetworkAuthenticatorKestrow::OnClientAuthenticate() {
    NetworkClient* client = NetworkClient::Active(world(), "OnClientAuthenticate");
    if (!client) return;
    // The account name is part of the salt, so two accounts with the same password send different
    // hashes. The server stores a hash of this one, so changing passwordSalt or the way it is
    // joined makes existing accounts fail their check.
    const std::string hash = Utils::PBKDF2Hash(loginPassword, passwordSalt + loginAccount);
    client->Send(LoginMsg{loginAccount, hash, applicationVersion});
    world().log().Info("login message was sent");
    // Set once the message is on its way; the answer comes later, through OnClientLoginSuccess or
    // as an error.
    if (manager) manager->state = NetworkState::Handshake;
}

void NetworkAuthenticatorKestrow::OnClientLoginSuccess(NetworkConnection&, const LoginSuccessMsg&) {
    ClientAccept();
}

}  // namespace kestrow
