// ban, unban, bans, mute, unmute.
#include <arpa/inet.h>

#include <cctype>
#include <optional>

#include "app/operators/OperatorCommand.h"
#include "app/operators/ServerOperations.h"
#include "network/AllowedName.h"
#include "persistence/Database.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkConnectionToClient.h"
#include "player/Player.h"
#include "player/PlayerChat.h"

namespace kestrow {

namespace {

constexpr int32_t kAccountMaxLength = 16;
// Must use the same tick length as the records' clock, because the end time is added to its ticks.
constexpr int64_t kSanctionTicksPerSecond = 10'000'000;

// "30m", "2h", "7d", "1w", "1d12h"; "perm" for good (0). None when it is no duration.
std::optional<int64_t> DurationSeconds(const std::string& text) {
    // 0 is a valid answer meaning for good, distinct from none, which means the word is no
    // duration.
    if (text == "perm" || text == "permanent" || text == "forever") return 0;
    int64_t total = 0, number = 0;
    bool digits = false;
    for (char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            // Tested before the next digit is added, so a number stays below about 1,000,000,010
            // and its product with the largest unit, 604800, fits easily in 64 bits.
            if (number > 100'000'000) return std::nullopt;
            number = number * 10 + (c - '0');
            digits = true;
            continue;
        }
        const int64_t unit = c == 's'   ? 1
                             : c == 'm' ? 60
                             : c == 'h' ? 3600
                             : c == 'd' ? 86400
                             : c == 'w' ? 604800
                                        : 0;
        // Refuses an unknown letter, and a unit with no digits before it, as in "h" or "1dh".
        if (!unit || !digits) return std::nullopt;
        // Parts add up: "1d12h" gives 86400 + 43200 = 129600 s.
        total += number * unit;
        number = 0;
        digits = false;
    }
    // Digits left over mean a number without a unit, so "30" is no duration. A total of 0 is
    // refused too, which keeps 0 for the permanent words, and the limit is 100 years of 365 days.
    if (digits || total <= 0 || total > 100LL * 365 * 86400) return std::nullopt;
    return total;
}

// The address as connections show it, or empty when it is none.
std::string NormalAddress(const std::string& text) {
    unsigned char bytes[16];
    char shown[INET6_ADDRSTRLEN] = {};
    if (inet_pton(AF_INET, text.c_str(), bytes) == 1) {
        inet_ntop(AF_INET, bytes, shown, sizeof shown);
        return shown;
    }
    if (inet_pton(AF_INET6, text.c_str(), bytes) != 1) return {};
    inet_ntop(AF_INET6, bytes, shown, sizeof shown);
    std::string result = shown;
    // An IPv4 address mapped into IPv6 loses its 7-character prefix and becomes the plain dotted
    // form, so both spellings lead to the same ban.
    if (result.starts_with("::ffff:") && result.find('.') != std::string::npos) result.erase(0, 7);
    return result;
}

struct Target {
    SanctionKind kind;
    std::string name;
    size_t next = 0;  // the index of the first word after the target
};

// "ACCOUNT ..." or, where addresses are allowed, "--address ADDRESS ...".
std::optional<Target> ReadTarget(CommandContext& c, SanctionKind accountKind, bool addresses,
                                 const std::string& usage) {
    // The flag takes up a word of its own, so the rest starts at index 2 here and at index 1 after
    // a plain account. Where addresses are not allowed, the flag is checked as an account name
    // like any other word.
    if (addresses && !c.args.empty() && c.args[0] == "--address") {
        const std::string address = c.args.size() > 1 ? NormalAddress(c.args[1]) : "";
        if (address.empty()) {
            c.Fail("usage: " + usage + " (an IPv4 or IPv6 address)");
            return std::nullopt;
        }
        return Target{SanctionKind::AddressBan, address, 2};
    }
    if (c.args.empty() || !IsAllowedName(c.args[0], kAccountMaxLength)) {
        c.Fail("usage: " + usage);
        return std::nullopt;
    }
    return Target{accountKind, c.args[0], 1};
}

// Adds "until" only before a real time, since FormatUntil already answers "for good" for 0.
std::string Until(DateTime until) {
    return until.ticks == 0 ? "for good" : "until " + OperatorRecords::FormatUntil(until);
}

// Imposes the sanction the words describe; the target and how long.
std::optional<OperatorRecords::Sanction> Impose(CommandContext& c, SanctionKind accountKind,
                                                const std::string& usage) {
    // Only bans accept an address; a mute always names an account. When the target is refused,
    // ReadTarget has already told the operator why.
    std::optional<Target> target =
        ReadTarget(c, accountKind, accountKind == SanctionKind::Ban, usage);
    if (!target) return std::nullopt;
    size_t next = target->next;
    DateTime until{0};
    if (next < c.args.size()) {
        // The word after the target is optional and decided by its form. In "ban ann 7d spam" it
        // adds 604800 s and the reason is "spam"; in "ban ann spam" it is no duration, so the ban
        // is for good and the reason starts at that word.
        if (auto seconds = DurationSeconds(c.args[next])) {
            if (*seconds > 0)
                until = DateTime{c.operations.records().Now().ticks + *seconds * kSanctionTicksPerSecond};
            ++next;
        }
    }
    OperatorRecords& records = c.operations.records();
    records.Impose(target->kind, target->name, until, c.Rest(next), c.actor);
    // Reading the sanction back lets the callers report what was recorded, with its final kind and
    // end time.
    return records.Find(target->kind, target->name);
}

// The ban is recorded before anyone is kicked, so it is already in force when a kicked player
// tries to return.
void Ban(CommandContext& c) {
    const std::string usage = "ban ACCOUNT|--address ADDRESS [DURATION] [REASON]";
    std::optional<OperatorRecords::Sanction> ban = Impose(c, SanctionKind::Ban, usage);
    if (!ban) return;
    const bool byAddress = ban->kind != "ban";
    std::string line = (byAddress ? "address " : "account ") + ban->target + " banned " +
                       Until(ban->until) + (ban->reason.empty() ? "" : ": " + ban->reason);
    if (!byAddress) {
        Database* database = Database::singleton(c.world);
        // An account without a row can still be banned; the note only warns of a possible typing
        // error.
        if (database && !database->FindAccount(ban->target).row) line += " (no such account yet)";
    }
    c.Reply(line);
    // Exactly one of the two arguments is filled, matching the kind of ban, and the text returned
    // becomes the reason given with each kick.
    const std::string why =
        c.operations.LoginRefusal(byAddress ? "" : ban->target, byAddress ? ban->target : "");
    const auto connections = byAddress ? c.operations.ConnectionsOfAddress(ban->target)
                                       : c.operations.ConnectionsOfAccount(ban->target);
    for (NetworkConnectionToClient* connection : connections) {
        c.operations.Kick(*connection, why);
        c.Reply("kicked " + connection->address());
    }
}

void Unban(CommandContext& c) {
    std::optional<Target> target =
        ReadTarget(c, SanctionKind::Ban, true, "unban ACCOUNT|--address ADDRESS");
    if (!target) return;
    // False covers both a target that was never banned and one whose ban has already ended.
    if (!c.operations.records().Lift(target->kind, target->name))
        return c.Fail(target->name + " is not banned");
    c.Reply(target->name + " unbanned");
}

void Mute(CommandContext& c) {
    std::optional<OperatorRecords::Sanction> mute =
        Impose(c, SanctionKind::Mute, "mute ACCOUNT [DURATION] [REASON]");
    if (!mute) return;
    c.Reply(mute->target + " muted " + Until(mute->until) +
            (mute->reason.empty() ? "" : ": " + mute->reason));
    // An account not in the world is muted all the same; it just gets no notice now.
    if (Player* player = c.operations.FindPlayer(mute->target); player && player->chat)
        player->chat->TargetMsgInfo(c.operations.SilencedNotice(*player));
}

void Unmute(CommandContext& c) {
    // Passing false keeps the address form out, as there are no mutes by address.
    std::optional<Target> target = ReadTarget(c, SanctionKind::Mute, false, "unmute ACCOUNT");
    if (!target) return;
    if (!c.operations.records().Lift(SanctionKind::Mute, target->name))
        return c.Fail(target->name + " is not muted");
    c.Reply(target->name + " unmuted");
}

void Bans(CommandContext& c) {
    // InForce drops ended sanctions first, so the list holds none whose time has passed. Mutes and
    // bans come together, oldest first.
    const auto all = c.operations.records().InForce();
    if (all.empty()) return c.Reply("no bans or mutes");
    for (const OperatorRecords::Sanction& s : all)
        c.Reply(s.kind + " " + s.target + " " + Until(s.until) + " by " + s.by +
                (s.reason.empty() ? "" : ": " + s.reason));
}

// The handlers get their words through the context, so the usage texts here and those inside the
// handlers must be kept alike by hand.
const OperatorCommand::Registration kBan{
    {"ban", "ban ACCOUNT|--address ADDRESS [DURATION] [REASON]",
     "bans an account (online or not) or an address, for a while (30m, 2h, 7d, 1w) or for "
     "good, and kicks it",
     Ban}};
const OperatorCommand::Registration kUnban{
    {"unban", "unban ACCOUNT|--address ADDRESS", "lifts a ban", Unban}};
const OperatorCommand::Registration kBans{
    {"bans", "bans", "lists the bans and mutes in force", Bans}};
const OperatorCommand::Registration kMute{
    {"mute", "mute ACCOUNT [DURATION] [REASON]", "keeps an account quiet in chat", Mute}};
const OperatorCommand::Registration kUnmute{{"unmute", "unmute ACCOUNT", "lifts a mute", Unmute}};

}  // namespace

}  // namespace kestrow
