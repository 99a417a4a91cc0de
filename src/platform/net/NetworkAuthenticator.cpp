/*
 * Accepts every connection by default and supplies the decisions a derived handshake ends with.
 * Each decision sets the connection's authenticated flag first, then raises the matching event or
 * disconnects. The client half reaches its connection through the world's active NetworkClient and
 * does nothing when there is none.
 */
#include "platform/net/NetworkAuthenticator.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkConnectionToClient.h"

namespace kestrow {

KESTROW_COMPONENT(NetworkAuthenticator) {}

void NetworkAuthenticator::OnServerAuthenticate(NetworkConnectionToClient& connection) {
    ServerAccept(connection);
}

void NetworkAuthenticator::OnClientAuthenticate() {
    ClientAccept();
}

void NetworkAuthenticator::ServerAccept(NetworkConnectionToClient& connection) {
    // A decision can come many frames after the connection arrived, so the connection may have
    // closed meanwhile; then no event is raised.
    if (connection.disconnected()) return;
    connection.SetAuthenticated(true);
    onServerAuthenticated.Invoke(connection);
}

void NetworkAuthenticator::ServerReject(NetworkConnectionToClient& connection) {
    connection.SetAuthenticated(false);
    connection.Disconnect();
}

void NetworkAuthenticator::ClientAccept() {
    NetworkClient* client = NetworkClient::Active(world(), "ClientAccept");
    if (!client) return;
    client->connection()->SetAuthenticated(true);
    onClientAuthenticated.Invoke(*client->connection());
}

void NetworkAuthenticator::ClientReject() {
    NetworkClient* client = NetworkClient::Active(world(), "ClientReject");
    if (!client) return;
    client->connection()->SetAuthenticated(false);
    client->Disconnect();
}

}  // namespace kestrow
