/*
 * Turns lines of text, taken from the console's queue or from chat, into operator commands, and
 * answers the login and the chat when they ask whether somebody is banned or muted. Both routes
 * meet in Execute, which logs and audits each line that holds a word; chat lines pass an
 * administrator check first. Attach hands out callbacks that capture this object, so Detach has to
 * withdraw them before it goes. A shutdown countdown is a set of world timers that are not
 * cancelled: each compares its generation with the current one and does nothing when outdated.
 */
#include "app/operators/ServerOperations.h"

#include <algorithm>
#include <sstream>

#include "app/ShutdownSignal.h"
#include "app/operators/OperatorCommand.h"
#include "network/NetworkAuthenticatorKestrow.h"
#include "network/NetworkManagerKestrow.h"
#include "platform/engine/LineReader.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkConnectionToClient.h"
#include "platform/net/NetworkServer.h"
#include "player/ChatRules.h"
#include "player/Player.h"
#include "player/PlayerChat.h"

namespace kestrow {

namespace {

constexpr double kKickGrace = 2;        // seconds a kicked client has to hang up itself
constexpr size_t kChatReplyLines = 20;  // an answer longer than this is cut in chat
constexpr size_t kAuditResultBytes = 2000;
constexpr int kNoticeMarks[] = {60, 30, 10, 5, 4, 3, 2, 1};

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(std::move(word));
    return words;
}

// The cap counts bytes and leaves out the dots: 2500 bytes with a cap of 2000 become 2003.
std::string Joined(const std::vector<std::string>& lines, size_t cap) {
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    if (text.size() > cap) text = text.substr(0, cap) + "...";
    return text;
}

std::string ShutdownNotice(int seconds, const std::string& reason) {
    return "Server shutting down in " + std::to_string(seconds) + " s" +
           (reason.empty() ? "" : ": " + reason);
}

}  // namespace

// settings_ has to stay declared before refusedLog_: members are initialised in declaration order,
// and the limiter reads the member because the parameter has been moved from by then.
ServerOperations::ServerOperations(World& world, ServerSettings settings, double framesPerSecond)
    : world_(world),
      settings_(std::move(settings)),
      records_(world),
      frames_(framesPerSecond),
      refusedLog_(settings_.commandLogLinesPerSecond),
      startedAt_(world.time()) {
    records_.SetConfigured(settings_.administrators);
    onStop = [] { ShutdownSignal::Request(); };
}

ServerOperations::~ServerOperations() {
    Detach();
}

ServerOperations* ServerOperations::Of(World& world) {
    return world.service<ServerOperations>();
}

NetworkManagerKestrow* ServerOperations::manager() const {
    return NetworkManagerKestrow::Of(world_);
}

bool ServerOperations::Attach() {
    // The records come first, so a failure leaves no callback installed. Without a network manager
    // the chat rules are still set and the result is true.
    if (!records_.Load()) {
        world_.log().Error("operators: the bans, mutes and roles cannot be read");
        return false;
    }
    NetworkManagerKestrow* kestrow = manager();
    if (kestrow) {
        if (auto* login = kestrow->GetComponent<NetworkAuthenticatorKestrow>())
            login->loginGate = [this](const std::string& account, const std::string& address) {
                return LoginRefusal(account, address);
            };
        enteredListener_ = kestrow->onPlayerEntered.AddListener([this](Player& p) { Greet(p); });
        attachedTo_ = kestrow;
    }
    ChatRules& chat = world_.registry<ChatRules>();
    chat.command = [this](Player& sender, const std::string& line) {
        RunChatCommand(sender, line);
    };
    chat.silenced = [this](const Player& player) { return SilencedNotice(player); };
    chat.rateLimitMessages = settings_.chatRateMessages;
    chat.rateLimitSeconds = settings_.chatRateSeconds;
    return true;
}

void ServerOperations::Detach() {
    // The stored pointer is followed only while the world still reports the same manager, as it
    // may have been replaced. After Shutdown it is null, so the destructor's second Detach skips
    // this part.
    if (attachedTo_ && manager() == attachedTo_) {
        if (auto* login = attachedTo_->GetComponent<NetworkAuthenticatorKestrow>())
            login->loginGate = nullptr;
        attachedTo_->onPlayerEntered.RemoveListener(static_cast<uint32_t>(enteredListener_));
    }
    attachedTo_ = nullptr;
    // Drops the callbacks and puts the rate limits back to their defaults as well.
    world_.registry<ChatRules>() = ChatRules{};
}

void ServerOperations::Shutdown() {
    Detach();
    reader_.reset();
}

void ServerOperations::ReadFrom(int fd) {
    // Replaces an earlier reader, along with lines it had queued but not handed over.
    reader_ = std::make_unique<LineReader>(fd);
}

bool ServerOperations::AwaitConsoleLine(std::chrono::milliseconds timeout) {
    return reader_ && reader_->AwaitLine(timeout);
}

void ServerOperations::Submit(std::string line) {
    if (!reader_) reader_ = std::make_unique<LineReader>(-1);
    reader_->Push(std::move(line));
}

void ServerOperations::EarlyUpdate() {
    if (!reader_ || !reader_->Take(lines_)) return;
    // A command that submits another line adds to the reader, not to lines_, so the loop's
    // iterators hold and the new line waits for a later frame.
    for (const std::string& line : lines_)
        Execute(kConsole, line);
    lines_.clear();
}

std::vector<std::string> ServerOperations::Execute(const std::string& actor,
                                                   const std::string& line, Player* sender) {
    // One slash is removed: "/help" and "help" find the same command, while "//help" looks for
    // "/help".
    const std::string typed = !line.empty() && line[0] == '/' ? line.substr(1) : line;
    std::vector<std::string> words = Words(typed);
    // Blank input and a lone slash end here, with no log line and no audit row.
    if (words.empty()) return {};
    CommandContext context{*this, world_, actor, sender, {}, {}, false};
    context.args.assign(words.begin() + 1, words.end());
    const OperatorCommand* command = OperatorCommand::Find(words[0]);
    // A null sender marks the console. Refusals are answers like any other, so they reach the log
    // and the audit too.
    if (!command)
        context.Fail("unknown command '" + words[0] + "': type help for the list");
    else if (command->consoleOnly && sender)
        context.Fail(words[0] + " is for the server's console only");
    else
        command->run(context);
    const std::string arguments = context.Rest(0);
    world_.log().Info("command of " + actor + ": " + words[0] +
                      (arguments.empty() ? "" : " " + arguments));
    for (const std::string& reply : context.output)
        world_.log().Write(context.failed ? LogLevel::Warning : LogLevel::Info, "  " + reply);
    // Stored after the run so the row holds the outcome, for example "failed: unknown command
    // 'foo': type help for the list". The cap applies to the output alone, without the prefix.
    records_.Audit(actor, words[0], arguments,
                   (context.failed ? "failed: " : "") + Joined(context.output, kAuditResultBytes));
    return context.output;
}

void ServerOperations::RunChatCommand(Player& sender, const std::string& line) {
    // A refused line does not reach Execute, so it leaves a rate-limited log line instead of an
    // audit row.
    if (!records_.IsAdministrator(sender.account)) {
        if (sender.chat) sender.chat->TargetMsgInfo(kNotAllowed);
        const std::vector<std::string> words = Words(line);
        // At most 32 bytes of the first word are logged, which keeps the arguments out and bounds
        // what a player can write into the log.
        refusedLog_.Write(world_.log(), LogLevel::Warning,
                          "refused command of " + sender.account + " (not an administrator): " +
                              (words.empty() ? line : words[0]).substr(0, 32),
                          world_.time(), "chat commands");
        return;
    }
    std::vector<std::string> answer = Execute(sender.account, line, &sender);
    if (!sender.chat) return;
    // 25 lines become 20 and the pointer to the log, where Execute has already written them all.
    if (answer.size() > kChatReplyLines) {
        answer.resize(kChatReplyLines);
        answer.push_back("... (the rest is in the server's log)");
    }
    for (const std::string& reply : answer)
        sender.chat->TargetMsgInfo(reply);
}

void ServerOperations::Greet(Player& player) {
    if (settings_.motd.empty() || !player.chat) return;
    player.chat->TargetMsgInfo(settings_.motd);
}

void ServerOperations::Broadcast(const std::string& text) {
    for (auto& [name, player] : Player::onlinePlayers(world_))
        if (player && player->chat) player->chat->TargetMsgInfo(text);
}

Player* ServerOperations::FindPlayer(const std::string& nameOrAccount) const {
    auto& online = Player::onlinePlayers(world_);
    // Character names win: if one player's name is another's account, the named one is returned.
    // An entry with a null player falls through to the account search.
    if (auto it = online.find(nameOrAccount); it != online.end() && it->second) return it->second;
    for (auto& [name, player] : online)
        if (player && player->account == nameOrAccount) return player;
    return nullptr;
}

std::vector<NetworkConnectionToClient*> ServerOperations::ConnectionsOfAccount(
    const std::string& account) const {
    std::vector<NetworkConnectionToClient*> found;
    if (NetworkManagerKestrow* kestrow = manager())
        for (auto& [connection, name] : kestrow->lobby)
            if (name == account) found.push_back(connection);
    for (auto& [name, player] : Player::onlinePlayers(world_))
        if (player && player->account == account && player->connectionToClient())
            found.push_back(player->connectionToClient());
    return found;
}

std::vector<NetworkConnectionToClient*> ServerOperations::ConnectionsOfAddress(
    const std::string& address) const {
    std::vector<NetworkConnectionToClient*> found;
    NetworkManagerKestrow* kestrow = manager();
    if (!kestrow || !kestrow->server().active()) return found;
    for (const auto& [id, connection] : kestrow->server().connections())
        if (connection && connection->address() == address && !connection->disconnected())
            found.push_back(connection.get());
    return found;
}

void ServerOperations::Kick(NetworkConnectionToClient& connection, const std::string& why) {
    if (NetworkManagerKestrow* kestrow = manager()) kestrow->ServerSendError(connection, why, true);
    // The timer holds the connection weakly, so a client that leaves within the 2 seconds is not
    // kept alive by it. shared_from_this needs a connection that a shared_ptr owns.
    std::weak_ptr<NetworkConnectionToClient> weak = connection.shared_from_this();
    world_.After(kKickGrace, [weak] {
        if (auto still = weak.lock(); still && !still->disconnected()) still->Disconnect();
    });
}

std::string ServerOperations::LoginRefusal(const std::string& account, const std::string& address) {
    auto banText = [](const OperatorRecords::Sanction& ban, const std::string& who) {
        return who + " banned " +
               (ban.until.ticks == 0 ? std::string("for good")
                                     : "until " + OperatorRecords::FormatUntil(ban.until)) +
               (ban.reason.empty() ? "" : ": " + ban.reason);
    };
    // Bans are checked before the player limit and hold for administrators too, who are exempt
    // only from the limit.
    if (auto ban = records_.Find(SanctionKind::Ban, account)) return banText(*ban, "account");
    if (auto ban = records_.Find(SanctionKind::AddressBan, address))
        return banText(*ban, "address");
    // 0 or less means no limit. With 50 set and 50 online, the next login is refused unless it is
    // an administrator's. The sign test comes before the cast, which would turn a negative value
    // into a huge one.
    if (settings_.maxPlayers > 0 &&
        Player::onlinePlayers(world_).size() >= static_cast<size_t>(settings_.maxPlayers) &&
        !records_.IsAdministrator(account))
        return "server full";
    return {};
}

std::string ServerOperations::SilencedNotice(const Player& player) {
    // Looked up by account, so changing the character does not lift a mute.
    auto mute = records_.Find(SanctionKind::Mute, player.account);
    if (!mute) return {};
    return "You are muted " +
           (mute->until.ticks == 0 ? std::string("for good")
                                   : "until " + OperatorRecords::FormatUntil(mute->until)) +
           (mute->reason.empty() ? "" : ": " + mute->reason);
}

void ServerOperations::BeginShutdown(int seconds, const std::string& reason) {
    // Makes the timers of an earlier countdown outdated, so a restart replaces it rather than
    // running beside it.
    const uint64_t generation = ++shutdownGeneration_;
    seconds = std::max(seconds, 0);
    shutdownEnd_ = world_.time() + seconds;
    world_.log().Info("server stopping in " + std::to_string(seconds) + " s" +
                      (reason.empty() ? "" : ": " + reason));
    // From 45 s the players hear 45 now, then 30 after 15 s, 10 after 35 s and so on; the 60 mark
    // is skipped. From 30 s the mark's own timer, with a delay of 0, gives the first notice, and a
    // broadcast here would double it.
    if (seconds > 0 && std::find(std::begin(kNoticeMarks), std::end(kNoticeMarks), seconds) ==
                           std::end(kNoticeMarks))
        Broadcast(ShutdownNotice(seconds, reason));
    for (int mark : kNoticeMarks)
        if (mark <= seconds)
            world_.After(seconds - mark,
                         [this, generation, mark, reason] { Notice(generation, mark, reason); });
    world_.After(seconds, [this, generation] {
        if (generation != shutdownGeneration_) return;
        // Cleared before onStop runs, so the callback sees no shutdown pending.
        shutdownEnd_ = -1;
        if (onStop) onStop();
    });
}

void ServerOperations::Notice(uint64_t generation, int secondsLeft, const std::string& reason) {
    if (generation == shutdownGeneration_) Broadcast(ShutdownNotice(secondsLeft, reason));
}

bool ServerOperations::CancelShutdown() {
    if (shutdownEnd_ < 0) return false;
    // The timers stay queued; the new number is what silences them, the one that stops the server
    // included.
    ++shutdownGeneration_;
    shutdownEnd_ = -1;
    Broadcast("The server's shutdown was called off.");
    return true;
}

}  // namespace kestrow
