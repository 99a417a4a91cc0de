#pragma once
// The login handshake. The client sends its account name, the PBKDF2 hash of the
// typed password (salted with the world's salt setting and the account name) and
// its version; the server checks them against the database, creates an unknown
// account on the fly, refuses a second login of an account that is already in the
// lobby or in the world, and answers with LoginSuccessMsg or with an ErrorMsg that
// makes the client hang up. Only a successful login authenticates the connection.
//
// Server side, beyond the plain handshake:
// - one login per connection: a connection that already sent its LoginMsg gets no
//   second hearing (one that is still logging in is closed for trying), so nobody can
//   make the server hash passwords in a loop;
// - the password checks (the slow argon2id work) run on a few worker threads between
//   two frames: up to loginChecksPerFrame start in one frame and are applied in the
//   next, in the order they started; the database is read in the frame, and its writes
//   (a new account, the login time) are answered in the same frame unless a periodic
//   save is still being written ahead of them, in which case a later frame answers;
// - one check at a time per address and per account, and after a failed login the
//   next check of that address or account waits a delay that doubles with every
//   failure (loginFailureDelay up to loginFailureDelayMax), so wrong logins from one
//   place cannot crowd out a correct login from elsewhere;
// - a connection that has not logged in within loginTimeout seconds is closed; the
//   time its login spends waiting for its check does not count;
// - a database fault answers "server database unavailable" rather than passing for a
//   wrong password;
// - with the manager's AccountLeases, an admitted account first takes its lease, so it
//   is online in one world of the store at a time; a lease another world holds refuses
//   the login with "already logged in to world <name>" (see AccountLeases).
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "network/AccountLeases.h"
#include "network/LoginMsg.h"
#include "network/LoginSuccessMsg.h"
#include "persistence/Database.h"
#include "persistence/PasswordStorage.h"
#include "platform/engine/LogLimiter.h"
#include "platform/net/NetworkAuthenticator.h"

namespace kestrow {

class NetworkManagerKestrow;
class WorkerPool;

class NetworkAuthenticatorKestrow : public NetworkAuthenticator {
  public:
    NetworkManagerKestrow* manager = nullptr;       // its state, lobby and ServerSendError
    std::string loginAccount;                       // client: copied from the login screen
    std::string loginPassword;                      // client: as typed; only its hash is sent
    std::string passwordSalt = "mokra_sol_spice2";  // every client of a world uses the same
    int32_t accountMaxLength = 16;                  // in UTF-16 code units
    float loginTimeout = 10;          // server: seconds to log in before the connection closes
    int32_t loginChecksPerFrame = 4;  // server: password checks started per frame
    int32_t loginWorkers = 2;         // server: threads for the password checks (~6 ms each)
    float loginFailureDelay = 1;      // server: wait after the first failed login, seconds
    float loginFailureDelayMax = 30;  // server: the most the doubling wait grows to
    // Server: why this account or address may not log in now (a ban, a full server), or
    // empty. Asked before the password check, so a refused login costs no hashing.
    std::function<std::string(const std::string& account, const std::string& address)> loginGate;
    // What this build sends and accepts. Not a setting: a client and a server of one
    // release carry the same text; tests play an outdated client by changing it.
    std::string applicationVersion;

    NetworkAuthenticatorKestrow();
    ~NetworkAuthenticatorKestrow() override;

    void Awake() override;
    void Update() override;

    // ASCII letters, digits and underscores, 1 to accountMaxLength of them.
    bool IsAllowedAccountName(const std::string& account) const;
    // Server: the account is in the lobby or has a player in the world (exact case).
    bool AccountLoggedIn(const std::string& account);

    void OnStartServer() override;
    void OnStopServer() override;
    void OnStartClient() override;
    void OnServerAuthenticate(NetworkConnectionToClient& connection) override;
    void OnClientAuthenticate() override;

    void OnServerLogin(NetworkConnectionToClient& connection, const LoginMsg& message);
    void OnClientLoginSuccess(NetworkConnection& connection, const LoginSuccessMsg& message);
    // Server: the connection is gone; forgets that it tried to log in.
    void OnServerDisconnect(NetworkConnectionToClient& connection);
    // Server: logins waiting for their password check, being checked or having their
    // login written.
    size_t pendingLogins() const {
        return waiting_.size() + running_.size() + recording_.size() + claiming_.size();
    }
    // Server: how the logins went since the start, for the metrics. Throttled: a login that
    // had to wait out the delay after failed logins of its address or account.
    struct LoginCounts {
        uint64_t accepted = 0;
        uint64_t refused = 0;
        uint64_t throttled = 0;
    };
    const LoginCounts& loginCounts() const { return loginCounts_; }
    // Server: the world time before which no check of this address or account starts.
    double NotBefore(const std::string& address, const std::string& account) const;

  private:
    struct PendingLogin {
        std::weak_ptr<NetworkConnectionToClient> connection;
        std::string address;
        std::string account;
        std::string password;
    };
    struct RunningCheck {
        PendingLogin login;
        bool creating = false;  // no account yet: the job makes its stored string
        bool banned = false;
        std::future<PasswordStorage::Checked> result;
    };
    // A good check whose account row (new, or the login time) is being written.
    struct Recording {
        PendingLogin login;
        Database::LaterWrite write;
    };
    // An admitted login waiting for its account's lease.
    struct Claiming {
        PendingLogin login;
        AccountLeases::Claim claim;
    };
    // Failed logins of one address or account and when the next check may start.
    struct Penalty {
        int failures = 0;
        double notBefore = 0;
    };
    // Time against the login limit: only while no login of the connection waits.
    struct LoginClock {
        std::weak_ptr<NetworkConnectionToClient> connection;
        double connectedAt = 0;
        double waited = 0;
        double waitingSince = -1;  // negative while nothing waits
        uint64_t generation = 0;   // of the one timer that counts
    };

    void StartChecks();
    bool Eligible(const PendingLogin& login) const;
    bool Busy(const PendingLogin& login) const;
    void StartCheck(PendingLogin login);
    void ApplyChecks();
    void ApplyCheck(RunningCheck& check);
    void Record(const PendingLogin& login, Database::LaterWrite write);
    void ApplyRecordings();
    void Admit(NetworkConnectionToClient& connection, const PendingLogin& login);
    void ApplyClaims();
    void Accept(NetworkConnectionToClient& connection, const std::string& account);
    void RecordFailure(const PendingLogin& login);
    void ForgetOldPenalties();
    void Unavailable(NetworkConnectionToClient* connection, const std::string& account);
    void Refuse(NetworkConnectionToClient& connection, const std::string& error);
    void StartWaiting(NetworkConnectionToClient& connection);
    void StopWaiting(NetworkConnectionToClient& connection);
    void ScheduleLimit(int connectionId, double after);
    void CheckLimit(int connectionId, uint64_t generation);
    void ClearServerState();

    std::deque<PendingLogin> waiting_;  // in arrival order
    std::deque<RunningCheck> running_;  // in the order they started
    std::deque<Recording> recording_;   // in the order they were written
    std::deque<Claiming> claiming_;     // in the order they were claimed
    std::unordered_map<std::string, Penalty> addressPenalties_;
    std::unordered_map<std::string, Penalty> accountPenalties_;
    std::unordered_map<int, LoginClock> clocks_;
    std::unordered_set<int> tried_;  // connection ids that sent their one LoginMsg
    std::unique_ptr<WorkerPool> pool_;
    LoginCounts loginCounts_;
    double nextForget_ = 0;
    LogLimiter refusalLog_{5};  // the gate's refusals: lines per second at most
};

}  // namespace kestrow
