// players, kick, tp, give, heal.
#include <charconv>
#include <cmath>
#include <cstdio>

#include "app/operators/OperatorCommand.h"
#include "app/operators/ServerOperations.h"
#include "items/Inventory.h"
#include "items/ItemRegistry.h"
#include "network/NetworkManagerKestrow.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkConnectionToClient.h"
#include "platform/net/NetworkServer.h"
#include "player/Player.h"
#include "player/PlayerHotbar.h"
#include "player/PlayerInventory.h"
#include "player/PlayerMovement.h"
#include "vitals/Energy.h"
#include "vitals/Health.h"

namespace kestrow {

namespace {

// Shows the two largest useful units: 3725 s gives "1h 02m" and 3599 s gives "59m 59s". Negative
// times count as 0 and fractions are dropped.
std::string Elapsed(double seconds) {
    const long total = static_cast<long>(std::max(seconds, 0.0));
    char text[32];
    if (total >= 3600)
        std::snprintf(text, sizeof text, "%ldh %02ldm", total / 3600, total / 60 % 60);
    else
        std::snprintf(text, sizeof text, "%ldm %02lds", total / 60, total % 60);
    return text;
}

// The connection may be null; address and ping then show as "-" and the time online as 0.
std::string PlayerLine(CommandContext& c, NetworkConnectionToClient* connection,
                       const std::string& account, const std::string& character) {
    NetworkManagerKestrow* manager = c.operations.manager();
    std::string ping = "-";
    if (connection && manager) {
        const double ms = manager->server().RoundTripMs(connection->connectionId());
        // A negative round trip leaves the "-" in place; 12.6 ms is shown as "13 ms".
        if (ms >= 0) ping = std::to_string(static_cast<int>(std::lround(ms))) + " ms";
    }
    const std::string address = connection ? connection->address() : "-";
    const double online = connection ? c.world.time() - connection->connectedAt() : 0;
    return account + "  " + character + "  " + address + "  ping " + ping + "  online " +
           Elapsed(online);
}

// Lists the players in the world first and then the lobby, whose connections have an account but
// no character to name. The count covers both, and null players are neither shown nor counted.
void Players(CommandContext& c) {
    size_t count = 0;
    for (auto& [name, player] : Player::onlinePlayers(c.world)) {
        if (!player) continue;
        c.Reply(PlayerLine(c, player->connectionToClient(), player->account, name));
        ++count;
    }
    if (NetworkManagerKestrow* manager = c.operations.manager())
        for (auto& [connection, account] : manager->lobby) {
            c.Reply(PlayerLine(c, connection, account, "(lobby)"));
            ++count;
        }
    c.Reply(std::to_string(count) + " connected (account  character  address  ping  online)");
}

// On null the failure has already been reported through c.Fail, so callers just return. The index
// is checked before the word is read.
Player* NeedPlayer(CommandContext& c, size_t index, const std::string& usage) {
    if (index >= c.args.size()) {
        c.Fail("usage: " + usage);
        return nullptr;
    }
    Player* player = c.operations.FindPlayer(c.args[index]);
    if (!player) c.Fail(c.args[index] + " is not in the world");
    return player;
}

// Reads a whole word as one number from -100000 to 100000. On failure `out` is left unchanged.
bool Coordinate(const std::string& text, float& out) {
    double value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so "12x" is caught by comparing
    // `stop` with the end. It also accepts "inf" and "nan", which the isfinite test turns away.
    if (error != std::errc() || stop != end || !std::isfinite(value) || std::abs(value) > 100000)
        return false;
    out = static_cast<float>(value);
    return true;
}

void Kick(CommandContext& c) {
    if (c.args.empty()) return c.Fail("usage: kick ACCOUNT|CHARACTER [REASON]");
    // The word is taken as an account unless it finds a player in the world, whose account is then
    // used. This way someone still in the lobby can be kicked by account.
    std::string account = c.args[0];
    if (Player* player = c.operations.FindPlayer(c.args[0])) account = player->account;
    const auto connections = c.operations.ConnectionsOfAccount(account);
    if (connections.empty()) return c.Fail(c.args[0] + " is not connected");
    const std::string reason = c.Rest(1);
    // An account may have several connections, and each one is closed with the same text.
    for (NetworkConnectionToClient* connection : connections)
        c.operations.Kick(*connection, "kicked" + (reason.empty() ? "" : ": " + reason));
    c.Reply("kicked " + account + (reason.empty() ? "" : ": " + reason));
}

// The number of words picks the form: four for a point, two for another player. The player is
// looked up first, so an unknown name is reported before a wrong count.
void Teleport(CommandContext& c) {
    const std::string usage = "tp PLAYER X Y Z | tp PLAYER OTHER";
    Player* player = NeedPlayer(c, 0, usage);
    if (!player) return;
    // Checked before the destination is worked out, since Warp below goes through this pointer.
    if (!player->movement) return c.Fail(c.args[0] + " cannot be moved");
    Vector3 to;
    if (c.args.size() == 4) {
        if (!Coordinate(c.args[1], to.x) || !Coordinate(c.args[2], to.y) ||
            !Coordinate(c.args[3], to.z))
            return c.Fail("usage: " + usage + " (metres, at most 100000)");
    } else if (c.args.size() == 2) {
        Player* other = NeedPlayer(c, 1, usage);
        if (!other) return;
        // The position is read once, so the player lands where the other stands now and does not
        // follow.
        to = other->transform().position();
    } else {
        return c.Fail("usage: " + usage);
    }
    player->movement->Warp(to);
    char where[96];
    std::snprintf(where, sizeof where, "%.1f %.1f %.1f", to.x, to.y, to.z);
    c.Reply(player->name() + " moved to " + where);
}

// Into the inventory, as a pickup would; what does not fit is not made.
void Give(CommandContext& c) {
    const std::string usage = "give PLAYER ITEM [AMOUNT]";
    Player* player = NeedPlayer(c, 0, usage);
    if (!player) return;
    if (c.args.size() < 2 || c.args.size() > 3) return c.Fail("usage: " + usage);
    const ScriptableItem* kind = ItemRegistry::Current().FindByName(c.args[1]);
    if (!kind) return c.Fail("no item named " + c.args[1]);
    // Stays 1 when no amount is given.
    int amount = 1;
    if (c.args.size() == 3) {
        auto [stop, error] =
            std::from_chars(c.args[2].data(), c.args[2].data() + c.args[2].size(), amount);
        // Three cases are refused: no number or one too large for an int (an error), trailing
        // characters as in "5x" (stop before the end), and values outside 1 to 10000. An overflow
        // leaves `amount` at 1, so the error test is what catches it.
        if (error != std::errc() || stop != c.args[2].data() + c.args[2].size() || amount < 1 ||
            amount > 10000)
            return c.Fail("usage: " + usage + " (AMOUNT from 1 to 10000)");
    }
    // A player without an inventory gets the same answer as one whose inventory refuses the items;
    // the pointer is tested first so that Add is not called through null.
    if (!player->inventory || !player->inventory->Add(Item(*kind), amount))
        return c.Fail("no room for " + std::to_string(amount) + " " + c.args[1] + " with " +
                      player->name());
    c.Reply("gave " + std::to_string(amount) + " " + c.args[1] + " to " + player->name());
}

void Heal(CommandContext& c) {
    Player* player = NeedPlayer(c, 0, "heal PLAYER");
    if (!player) return;
    // Health at 0 or below means dead. The test comes before the loop, so a refused heal changes
    // nothing; a player without a health component goes straight on to it.
    if (player->health && player->health->current() <= 0)
        return c.Fail(player->name() + " is dead and respawns by itself");
    // Walks all Energy components on the player's object and sets each to its own maximum.
    for (Energy* energy : player->gameObject().GetComponents<Energy>())
        energy->SetCurrent(energy->max());
    c.Reply(player->name() + " healed");
}

// Nothing here refers to these constants by name: constructing them during static initialization
// is what hands over each command's name, usage, help and handler.
const OperatorCommand::Registration kPlayers{
    {"players", "players", "lists who is connected: account, character, address, ping, time",
     Players}};
const OperatorCommand::Registration kKick{
    {"kick", "kick ACCOUNT|CHARACTER [REASON]", "disconnects a player, telling it why", Kick}};
const OperatorCommand::Registration kTeleport{{"tp", "tp PLAYER X Y Z | tp PLAYER OTHER",
                                               "moves a player to a point or to another player",
                                               Teleport}};
const OperatorCommand::Registration kGive{
    {"give", "give PLAYER ITEM [AMOUNT]", "puts items into a player's inventory", Give}};
const OperatorCommand::Registration kHeal{
    {"heal", "heal PLAYER", "fills a living player's health and every other vital", Heal}};

}  // namespace

}  // namespace kestrow
