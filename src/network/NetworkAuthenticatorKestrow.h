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
//   second hearing, so nobody can make the server hash passwords in a loop;
// - the password checks (the slow argon2id verification) run in Update, at most
//   loginChecksPerFrame per frame, so a burst of logins never stalls a frame;
// - a connection that has not logged in within loginTimeout seconds is closed.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_set>

#include "network/LoginMsg.h"
#include "network/LoginSuccessMsg.h"
#include "platform/net/NetworkAuthenticator.h"

namespace kestrow {

class NetworkManagerKestrow;

class NetworkAuthenticatorKestrow : public NetworkAuthenticator {
  public:
    NetworkManagerKestrow* manager = nullptr;       // its state, lobby and ServerSendError
    std::string loginAccount;                       // client: copied from the login screen
    std::string loginPassword;                      // client: as typed; only its hash is sent
    std::string passwordSalt = "mokra_sol_spice2";  // every client of a world uses the same
    int32_t accountMaxLength = 16;                  // in UTF-16 code units
    float loginTimeout = 10;          // server: seconds to log in before the connection closes
    int32_t loginChecksPerFrame = 1;  // server: password checks per frame (~6 ms each)
    // What this build sends and accepts. Not a setting: a client and a server of one
    // release carry the same text; tests play an outdated client by changing it.
    std::string applicationVersion;

    NetworkAuthenticatorKestrow();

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
    // Server: logins waiting for their password check.
    size_t pendingLogins() const { return pending_.size(); }

  private:
    struct PendingLogin {
        std::weak_ptr<NetworkConnectionToClient> connection;
        std::string account;
        std::string password;
    };

    void CheckPassword(NetworkConnectionToClient& connection, const PendingLogin& login);
    void Refuse(NetworkConnectionToClient& connection, const std::string& error);
    void CloseIfNotLoggedIn(const std::weak_ptr<NetworkConnectionToClient>& connection);

    std::deque<PendingLogin> pending_;
    std::unordered_set<int> tried_;  // connection ids that sent their one LoginMsg
};

}  // namespace kestrow
