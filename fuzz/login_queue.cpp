// Arbitrary interleavings of connecting, logging in (right and wrong), hanging up and
// server frames against the game's server world over loopback, with its real database
// and its worker threads. Whatever the order, the server must not crash or admit one
// account twice, and once everyone has gone it must hold no waiting login and no lobby
// entry.
//
// Input: one byte per step. The low 2 bits pick the step (connect, right login, wrong
// login, hang up), the next 3 bits the connection (of 8) and the top 3 bits the account
// (of 3) or the source address (of 3) for a connect. Between steps the server runs a
// frame.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/ApplicationVersion.h"
#include "core/Utils.h"
#include "network/HostilePeer.h"
#include "network/LoginMsg.h"
#include "network/NetworkAuthenticatorKestrow.h"
#include "network/NetworkManagerKestrow.h"
#include "persistence/Database.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkConnectionToClient.h"
#include "platform/net/NetworkMessage.h"
#include "platform/net/NetworkServer.h"

namespace kestrow {
namespace {

constexpr const char* kAccounts[] = {"alice", "bob", "carol"};
constexpr const char* kSources[] = {"127.0.0.1", "127.0.0.2", "127.0.0.3"};

// A bare client socket that sends framed messages and never reads, so its
// sends never wait.
struct LoginSocket : testing::HostilePeer {
    LoginSocket(const char* source, uint16_t port) : HostilePeer(source, port) {
        waitToSend = false;
    }
};

struct Harness {
    std::filesystem::path folder;
    std::unique_ptr<World> world;
    NetworkManagerKestrow* manager = nullptr;
    NetworkAuthenticatorKestrow* authenticator = nullptr;
    std::array<LoginMsg, 3> right;
    std::array<LoginMsg, 3> wrong;

    Harness() {
        char pattern[] = "/tmp/kestrow-fuzz-login-XXXXXX";
        folder = ::mkdtemp(pattern);
        world = std::make_unique<World>(WorldOptions{.name = "fuzz-server", .dataFolder = folder});
        GameObject* object = world->Instantiate("NetworkManager");
        manager = object->GetComponent<NetworkManagerKestrow>();
        authenticator = object->GetComponent<NetworkAuthenticatorKestrow>();
        manager->port = 0;
        // Short waits, so that a run spends its frames on logins and not on sitting out.
        authenticator->loginFailureDelay = 0.05f;
        authenticator->loginFailureDelayMax = 0.2f;
        authenticator->loginTimeout = 1;
        if (!manager->StartServer()) std::abort();
        for (size_t i = 0; i < 3; ++i) {
            const std::string account = kAccounts[i];
            right[i] = {account, Utils::PBKDF2Hash("secret", "mokra_sol_spice2" + account),
                        std::string(kApplicationVersion)};
            wrong[i] = {account, Utils::PBKDF2Hash("guess", "mokra_sol_spice2" + account),
                        std::string(kApplicationVersion)};
            // The accounts exist, so a wrong password can never be the one that creates one.
            if (!Database::singleton(*world)->TryLogin(account, right[i].password)) std::abort();
        }
    }
    ~Harness() {
        world->Shutdown();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    NetworkServer& server() { return manager->server(); }

    // Every write handed to the writer is done and the frames after it have taken the
    // answers in (a finished login write still ends in the frame that collects it).
    void FinishWrites() {
        for (int frame = 0; frame < 8 && authenticator->pendingLogins() != 0; ++frame) {
            Database::singleton(*world)->Flush();
            Step();
            CheckLobby();
        }
    }
    void Step() { world->Step(0.02f); }

    // Nobody holds two lobby entries of one account, and only authenticated ones are in.
    void CheckLobby() {
        std::set<std::string> accounts;
        for (const auto& [connection, account] : manager->lobby) {
            if (!connection->isAuthenticated()) std::abort();
            if (!accounts.insert(account).second) std::abort();
        }
    }
};

}  // namespace
}  // namespace kestrow

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kestrow;
    static Harness harness;
    std::array<std::unique_ptr<LoginSocket>, 8> sockets;
    const uint16_t port = harness.server().port();
    for (size_t i = 0; i < std::min<size_t>(size, 64); ++i) {
        const uint8_t step = data[i];
        auto& socket = sockets[(step >> 2) & 7];
        const size_t pick = (step >> 5) % 3;
        switch (step & 3) {
            case 0:
                socket = std::make_unique<LoginSocket>(kSources[pick], port);
                break;
            case 1:
                if (socket) socket->Send(harness.right[pick]);
                break;
            case 2:
                if (socket) socket->Send(harness.wrong[pick]);
                break;
            case 3:
                socket.reset();
                break;
        }
        harness.Step();
        harness.CheckLobby();
    }
    for (auto& socket : sockets)
        socket.reset();
    // Everyone has gone: the waits run out, the checks finish and the lobby empties.
    for (int frame = 0; frame < 500; ++frame) {
        if (harness.server().connections().empty() && harness.authenticator->pendingLogins() == 0 &&
            harness.manager->lobby.empty())
            break;
        harness.Step();
        harness.CheckLobby();
    }
    // The frames above pass in no time on a loaded machine, while a login's row may still
    // be on the writer thread: wait for the writer, so the check tells a stuck login from
    // a slow disk.
    harness.FinishWrites();
    if (!harness.server().connections().empty() || harness.authenticator->pendingLogins() != 0 ||
        !harness.manager->lobby.empty())
        std::abort();
    return 0;
}
