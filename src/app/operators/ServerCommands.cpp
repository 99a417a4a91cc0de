// help, status, say, save, shutdown, op, deop.
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <fstream>

#include "app/BackupKeeper.h"
#include "app/operators/OperatorCommand.h"
#include "app/operators/ServerOperations.h"
#include "network/AllowedName.h"
#include "network/NetworkManagerKestrow.h"
#include "persistence/Database.h"
#include "platform/engine/World.h"
#include "player/Player.h"

namespace kestrow {

namespace {

// The length limit passed to the name check in Op.
constexpr int32_t kOpAccountMaxLength = 16;
constexpr int kLongestCountdown = 3600;

// The process's resident memory in MiB, or a negative number when it cannot be read.
double ResidentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    // The resident count is the second field, so the first is read only to get past it. Counts are
    // in pages: 25,600 pages of 4096 bytes make 100 MiB.
    if (!(statm >> pages >> resident)) return -1;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

// Splits whole seconds into days, hours, minutes and seconds: 93,784 s gives "1d 02h 03m 04s".
std::string Uptime(double seconds) {
    const long total = static_cast<long>(seconds);
    char text[48];
    std::snprintf(text, sizeof text, "%ldd %02ldh %02ldm %02lds", total / 86400, total / 3600 % 24,
                  total / 60 % 60, total % 60);
    return text;
}

void Help(CommandContext& c) {
    if (!c.args.empty()) {
        // Help for a named command is given even when the list below would leave that command out.
        const OperatorCommand* command = OperatorCommand::Find(c.args[0]);
        if (!command) return c.Fail("no command " + c.args[0]);
        return c.Reply(command->usage + ": " + command->help);
    }
    for (const OperatorCommand& command : OperatorCommand::All())
        if (c.fromConsole() || !command.consoleOnly) c.Reply(command.usage);
    c.Reply("help COMMAND tells what one does");
}

// The writer's health and the backups': what an operator checks before trusting a restart.
void StatusOfUpkeep(CommandContext& c) {
    Database* database = Database::singleton(c.world);
    if (database && database->connected()) {
        const auto saves = database->saveStats();
        c.Reply("saves: " + std::to_string(saves->saved()) + " written, " +
                std::to_string(saves->failed()) + " failed");
        const DatabaseWriter::Health health = database->writeHealth();
        // This line appears only while the writer cannot write, and names the write that is stuck,
        // its attempts, the reason and how many wait.
        if (health.cannotWrite)
            c.Reply("database CANNOT WRITE: " + health.what + " not written after " +
                    std::to_string(health.attempts) + " attempt(s): " + health.reason + "; " +
                    std::to_string(health.waiting) + " write(s) wait; logins are refused");
    } else {
        c.Reply("database: not connected");
    }
    // Reported with or without a database connection, as it stands outside the branch above.
    c.Reply(BackupKeeper::Of(c.world).Summary());
}

// Gathers the figures into a few reply lines and ends with the saves and backups. Without a
// network manager the lobby counts as 0, and without an active scene the level is "none".
void Status(CommandContext& c) {
    const size_t online = Player::onlinePlayers(c.world).size();
    NetworkManagerKestrow* manager = c.operations.manager();
    const size_t lobby = manager ? manager->lobby.size() : 0;
    const SceneInfo* scene = c.world.scenes().active();
    c.Reply(std::to_string(online) + " in the world, " + std::to_string(lobby) +
            " in the lobby; level " + (scene ? scene->name : std::string("none")) + "; up " +
            Uptime(c.world.time() - c.operations.startedAt()));
    // Summarises the 60 seconds up to now. The times are in seconds, hence the factor 1000 for
    // milliseconds below.
    const FrameTimes::Summary frames = c.operations.frames().Over(60, c.world.time());
    char line[160];
    std::snprintf(line, sizeof line,
                  "frame p50 %.2f ms, p99 %.2f ms, worst %.2f ms (%zu frames in "
                  "the last minute)",
                  frames.p50 * 1000, frames.p99 * 1000, frames.worst * 1000, frames.frames);
    c.Reply(line);
    Database* database = Database::singleton(c.world);
    const double memory = ResidentMiB();
    // The same buffer is used again, which is fine because the frame line has already been
    // replied. The queue shows as 0 when no database is connected.
    std::snprintf(line, sizeof line, "memory %.0f MiB; database writer: %zu writes queued", memory,
                  database && database->connected() ? database->writer().pending() : 0);
    c.Reply(line);
    StatusOfUpkeep(c);
}

void Say(CommandContext& c) {
    // Takes the whole command line after the name; an empty text is refused, so no bare "[Server]"
    // line is sent.
    const std::string text = c.Rest(0);
    if (text.empty()) return c.Fail("usage: say TEXT");
    c.operations.Broadcast("[Server] " + text);
    c.Reply("said: " + text);
}

// Refused unless the network server is active. The reply says "saving" and not "saved", since it
// does not report a result.
void Save(CommandContext& c) {
    NetworkManagerKestrow* manager = c.operations.manager();
    if (!manager || !manager->server().active()) return c.Fail("the server is not running");
    manager->Save();
    c.Reply("saving " + std::to_string(Player::onlinePlayers(c.world).size()) +
            " players and the world");
}

// Takes an optional number and an optional reason. "cancel" counts only as the first word;
// anywhere later it is part of the reason.
void Shutdown(CommandContext& c) {
    if (!c.args.empty() && c.args[0] == "cancel") {
        if (!c.operations.CancelShutdown()) return c.Fail("no shutdown is under way");
        return c.Reply("shutdown called off");
    }
    int seconds = 60;
    size_t reasonFrom = 0;
    if (!c.args.empty()) {
        const std::string& word = c.args[0];
        auto [stop, error] = std::from_chars(word.data(), word.data() + word.size(), seconds);
        // Only a word that is a number to its last character counts as the seconds: "30 update"
        // gives 30 s and the reason "update". A number outside 0 to 3600 is refused and not taken
        // as a reason.
        if (error == std::errc() && stop == word.data() + word.size()) {
            if (seconds < 0 || seconds > kLongestCountdown)
                return c.Fail(
                    "usage: shutdown [SECONDS] [REASON] | shutdown cancel (SECONDS "
                    "from 0 to 3600)");
            reasonFrom = 1;
        } else {
            // from_chars may already have stored a leading number: for "10min" it writes 10 and
            // stops at the "m". The default is put back, and the word becomes the start of the
            // reason.
            seconds = 60;
        }
    }
    const std::string reason = c.Rest(reasonFrom);
    // The operator is answered before the countdown begins, so the reply does not depend on how
    // short it is.
    c.Reply("stopping in " + std::to_string(seconds) + " s" +
            (reason.empty() ? "" : ": " + reason));
    c.operations.BeginShutdown(seconds, reason);
}

// Checks only the form of the name, not whether the account exists, so one can be named ahead of
// its first login.
void Op(CommandContext& c) {
    if (c.args.size() != 1 || !IsAllowedName(c.args[0], kOpAccountMaxLength))
        return c.Fail("usage: op ACCOUNT");
    if (!c.operations.records().AddAdministrator(c.args[0], c.actor))
        return c.Fail(c.args[0] + " is an administrator already");
    c.Reply(c.args[0] + " is an administrator");
}

void Deop(CommandContext& c) {
    if (c.args.size() != 1) return c.Fail("usage: deop ACCOUNT");
    // Must come before the removal: taking away a stored row would leave the account an
    // administrator through the settings, and the reply would be untrue.
    if (c.operations.records().IsConfigured(c.args[0]))
        return c.Fail(c.args[0] + " is named in the settings file: remove it there");
    // By now the account is known not to be in the settings, so false means it has no stored role
    // either.
    if (!c.operations.records().RemoveAdministrator(c.args[0]))
        return c.Fail(c.args[0] + " is no administrator");
    c.Reply(c.args[0] + " is no longer an administrator");
}

void Ops(CommandContext& c) {
    const auto all = c.operations.records().Administrators();
    if (all.empty()) return c.Reply("no administrators");
    // Marks the accounts from the settings, which are the ones Deop refuses to remove.
    for (const std::string& account : all)
        c.Reply(account + (c.operations.records().IsConfigured(account) ? " (settings file)" : ""));
}

const OperatorCommand::Registration kHelp{
    {"help", "help [COMMAND]", "lists the commands, or tells what one does", Help}};
const OperatorCommand::Registration kStatus{
    {"status", "status",
     "players, level, uptime, frame times over the last minute, memory, the database's queue, "
     "saves and backups",
     Status}};
const OperatorCommand::Registration kSay{{"say", "say TEXT", "tells every player in chat", Say}};
const OperatorCommand::Registration kSave{
    {"save", "save", "saves every player and the world now", Save}};
const OperatorCommand::Registration kShutdown{
    {"shutdown", "shutdown [SECONDS] [REASON] | shutdown cancel",
     "stops the server after a countdown in chat (60 s unless given), saving everyone", Shutdown}};
// op and deop pass a fifth value, true, which the other commands here leave at its default.
const OperatorCommand::Registration kOp{
    {"op", "op ACCOUNT", "makes an account an administrator", Op, true}};
const OperatorCommand::Registration kDeop{
    {"deop", "deop ACCOUNT", "takes the role from an account added with op", Deop, true}};
const OperatorCommand::Registration kOps{{"ops", "ops", "lists the administrators", Ops}};

}  // namespace

}  // namespace kestrow
