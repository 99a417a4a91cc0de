#pragma once
// The operator's side of a running server: its console (commands read from standard
// input or a pipe by a thread that only queues them), the same commands typed in chat
// by administrators with a leading '/', the roles, the bans and mutes (enforced at
// login and in chat), the message of the day and the shutdown with notice.
//
// Every command runs in the frame, at the start of the frame after its line arrived
// (or at once for a chat command, which arrives in the frame anyway). Each one and its
// answer go to the log and to the audit table. Nothing here runs in a frame that has no
// command: the console's queue is looked at with one atomic load.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/config/ServerSettings.h"
#include "app/operators/FrameTimes.h"
#include "app/operators/OperatorRecords.h"
#include "platform/engine/LogLimiter.h"
#include "platform/engine/TimerQueue.h"
#include "platform/engine/WorldService.h"

namespace kestrow {

class LineReader;
class NetworkConnectionToClient;
class NetworkManagerKestrow;
class Player;
class World;

class ServerOperations : public WorldService {
  public:
    static constexpr const char* kConsole = "console";
    static constexpr const char* kNotAllowed = "Only administrators may use server commands.";

    ServerOperations(World& world, ServerSettings settings, double framesPerSecond = 60);
    ~ServerOperations() override;

    // The world's operations, or null.
    static ServerOperations* Of(World& world);

    // Reads the stored records and hooks into the login, the chat and the lobby of the
    // world's network manager; false (logged) when the records cannot be read.
    bool Attach();
    // Reads commands from the descriptor (standard input: 0) from now on.
    void ReadFrom(int fd);
    // Waits (at most `timeout`) until the console has a line queued; for tests that
    // write into the console's pipe.
    bool AwaitConsoleLine(std::chrono::milliseconds timeout);
    // Queues a line as the console would.
    void Submit(std::string line);
    // Runs one line of `actor` now; what it answered.
    std::vector<std::string> Execute(const std::string& actor, const std::string& line,
                                     Player* sender = nullptr);

    void EarlyUpdate() override;
    void Shutdown() override;

    // What the end of a shutdown countdown does; the dedicated server ends its loop.
    std::function<void()> onStop;
    // Starts (or restarts) the countdown; 0 seconds stops at once.
    void BeginShutdown(int seconds, const std::string& reason);
    bool CancelShutdown();
    bool shutdownPending() const { return shutdownEnd_ >= 0; }

    // An info line in every player's chat.
    void Broadcast(const std::string& text);
    // An online player by character name, else by account; null when none.
    Player* FindPlayer(const std::string& nameOrAccount) const;
    // The connections of an account (its lobby entry or its player) or of an address.
    std::vector<NetworkConnectionToClient*> ConnectionsOfAccount(const std::string& account) const;
    std::vector<NetworkConnectionToClient*> ConnectionsOfAddress(const std::string& address) const;
    // Tells the client why and closes the connection (at once if the client does not).
    void Kick(NetworkConnectionToClient& connection, const std::string& why);

    // Why the login must be refused (a ban, a full server), or empty.
    std::string LoginRefusal(const std::string& account, const std::string& address);
    // The notice that keeps a muted player quiet, or empty.
    std::string SilencedNotice(const Player& player);

    World& world() const { return world_; }
    NetworkManagerKestrow* manager() const;
    OperatorRecords& records() { return records_; }
    FrameTimes& frames() { return frames_; }
    const ServerSettings& settings() const { return settings_; }
    double startedAt() const { return startedAt_; }

  private:
    void RunChatCommand(Player& sender, const std::string& line);
    void Greet(Player& player);
    void Notice(uint64_t generation, int secondsLeft, const std::string& reason);
    void Detach();

    World& world_;
    ServerSettings settings_;
    OperatorRecords records_;
    FrameTimes frames_;
    std::unique_ptr<LineReader> reader_;
    std::vector<std::string> lines_;  // taken from the reader, reused
    LogLimiter refusedLog_;
    double startedAt_ = 0;
    double shutdownEnd_ = -1;
    uint64_t shutdownGeneration_ = 0;
    NetworkManagerKestrow* attachedTo_ = nullptr;
    uint64_t enteredListener_ = 0;
};

}  // namespace kestrow
