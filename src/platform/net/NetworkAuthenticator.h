#pragma once
// The authentication step between connecting and playing. The manager hands
// every new connection to OnServerAuthenticate and, on a client, calls
// OnClientAuthenticate once the connection is up; the authenticator exchanges
// its own messages and decides with ServerAccept/ServerReject and
// ClientAccept/ClientReject, at once or many frames later. Accepting raises
// the matching event, on which the manager lets the connection in.
//
// The default accepts everyone at once; a game's handshake derives from it.
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace kestrow {

class NetworkConnection;
class NetworkConnectionToClient;

class NetworkAuthenticator : public Component {
  public:
    Event<NetworkConnectionToClient&> onServerAuthenticated;
    Event<NetworkConnection&> onClientAuthenticated;

    virtual void OnStartServer() {}
    virtual void OnStopServer() {}
    virtual void OnStartClient() {}
    virtual void OnStopClient() {}
    // Server: a connection arrived.
    virtual void OnServerAuthenticate(NetworkConnectionToClient& connection);
    // Client: the connection to the server is up.
    virtual void OnClientAuthenticate();

  protected:
    void ServerAccept(NetworkConnectionToClient& connection);
    // Closes the connection.
    void ServerReject(NetworkConnectionToClient& connection);
    void ClientAccept();
    // Closes the connection to the server.
    void ClientReject();
};

}  // namespace kestrow
