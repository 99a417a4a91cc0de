#include "network/NetworkAuthenticatorKestrow.h"

#include <algorithm>

#include "core/ApplicationVersion.h"
#include "core/Utils.h"
#include "network/AllowedName.h"
#include "network/NetworkManagerKestrow.h"
#include "persistence/Database.h"
#include "platform/engine/ComponentRegistry.h"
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
}

NetworkAuthenticatorKestrow::NetworkAuthenticatorKestrow()
    : applicationVersion(kApplicationVersion) {}

void NetworkAuthenticatorKestrow::Awake() {
    if (!manager) manager = GetComponent<NetworkManagerKestrow>();
}

bool NetworkAuthenticatorKestrow::IsAllowedAccountName(const std::string& account) const {
    return IsAllowedName(account, accountMaxLength);
}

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
    pending_.clear();
    tried_.clear();
    world().service<NetworkServer>()->RegisterHandler<LoginMsg>(
        [this](NetworkConnectionToClient& connection, const LoginMsg& message) {
            OnServerLogin(connection, message);
        },
        false);
}

void NetworkAuthenticatorKestrow::OnStopServer() {
    pending_.clear();
    tried_.clear();
}

// The server waits for the client's LoginMsg, but not for ever.
void NetworkAuthenticatorKestrow::OnServerAuthenticate(NetworkConnectionToClient& connection) {
    if (loginTimeout <= 0) return;
    std::weak_ptr<NetworkConnectionToClient> weak = connection.shared_from_this();
    Invoke(loginTimeout, [this, weak] { CloseIfNotLoggedIn(weak); });
}

void NetworkAuthenticatorKestrow::CloseIfNotLoggedIn(
    const std::weak_ptr<NetworkConnectionToClient>& weak) {
    std::shared_ptr<NetworkConnectionToClient> connection = weak.lock();
    if (!connection || connection->disconnected() || connection->isAuthenticated()) return;
    world().log().Info("closing " + connection->ToString() + ": no login within " +
                       std::to_string(static_cast<int>(loginTimeout)) + " s");
    connection->Disconnect();
}

void NetworkAuthenticatorKestrow::OnServerDisconnect(NetworkConnectionToClient& connection) {
    tried_.erase(connection.connectionId());
}

// The cheap checks answer at once; the password check waits for its turn in Update.
void NetworkAuthenticatorKestrow::OnServerLogin(NetworkConnectionToClient& connection,
                                                const LoginMsg& message) {
    if (connection.isAuthenticated() || !tried_.insert(connection.connectionId()).second) return;
    if (message.version != applicationVersion) return Refuse(connection, "outdated version");
    if (!IsAllowedAccountName(message.account))
        return Refuse(connection, "account name not allowed");
    pending_.push_back({connection.shared_from_this(), message.account, message.password});
}

void NetworkAuthenticatorKestrow::Update() {
    for (int32_t checked = 0; checked < std::max(loginChecksPerFrame, 1) && !pending_.empty();) {
        PendingLogin login = std::move(pending_.front());
        pending_.pop_front();
        std::shared_ptr<NetworkConnectionToClient> connection = login.connection.lock();
        if (!connection || connection->disconnected()) continue;  // gone while it waited
        CheckPassword(*connection, login);
        ++checked;
    }
}

void NetworkAuthenticatorKestrow::CheckPassword(NetworkConnectionToClient& connection,
                                                const PendingLogin& login) {
    Database* database = Database::singleton(world());
    // TryLogin comes first, so a refused second login still records its login time.
    if (!database || !database->TryLogin(login.account, login.password))
        return Refuse(connection, "invalid account");
    if (AccountLoggedIn(login.account)) return Refuse(connection, "already logged in");
    if (manager) manager->lobby[&connection] = login.account;
    world().log().Info("login successful: " + login.account);
    connection.Send(LoginSuccessMsg{});
    ServerAccept(connection);
}

void NetworkAuthenticatorKestrow::Refuse(NetworkConnectionToClient& connection,
                                         const std::string& error) {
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
    const std::string hash = Utils::PBKDF2Hash(loginPassword, passwordSalt + loginAccount);
    client->Send(LoginMsg{loginAccount, hash, applicationVersion});
    world().log().Info("login message was sent");
    if (manager) manager->state = NetworkState::Handshake;
}

void NetworkAuthenticatorKestrow::OnClientLoginSuccess(NetworkConnection&, const LoginSuccessMsg&) {
    ClientAccept();
}

}  // namespace kestrow
