// backup, navbudget: the commands of the server's upkeep beside the game.
#include <charconv>
#include <string>

#include "app/BackupKeeper.h"
#include "app/operators/OperatorCommand.h"
#include "platform/engine/World.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/Navigation.h"

namespace kestrow {

namespace {

// The copy is taken on the keeper's worker; its outcome comes as a log line a few
// frames later, and in `status`.
void Backup(CommandContext& c) {
    if (!c.args.empty()) return c.Fail("usage: backup");
    std::string why;
    // Request gives the reason in why when it refuses; success means only that the backup was
    // accepted, so the reply speaks of a start.
    if (!BackupKeeper::Of(c.world).Request(&why)) return c.Fail("no backup: " + why);
    c.Reply("backup started into " + BackupKeeper::Of(c.world).folder().string() +
            "; the log says when it is written");
}

// Without an argument it shows the current budget, with one it sets it. Each malformed call gets
// the same usage line, which names the allowed range.
void NavBudget(CommandContext& c) {
    Navigation* navigation = c.world.service<Navigation>();
    if (!navigation) return c.Fail("this world has no navigation");
    if (c.args.empty())
        return c.Reply("navigation search budget: " +
                       std::to_string(navigation->settings.searchBudget) + " nodes");
    const std::string usage = "usage: navbudget [NODES] (" +
                              std::to_string(NavMesh::kMinSearchBudget) + " to " +
                              std::to_string(NavMesh::kMaxSearchBudget) + ")";
    if (c.args.size() != 1) return c.Fail(usage);
    const std::string& word = c.args[0];
    int nodes = 0;
    const auto [stop, error] = std::from_chars(word.data(), word.data() + word.size(), nodes);
    // Both tests are needed: the error code catches words that are no number or overflow an int,
    // and the end check catches trailing characters, as in "500x", where parsing stops after 500.
    if (error != std::errc() || stop != word.data() + word.size()) return c.Fail(usage);
    // The range is enforced by the navigation itself; a refusal is answered with the usage line.
    if (!navigation->SetSearchBudget(nodes)) return c.Fail(usage);
    c.Reply("navigation search budget: " + std::to_string(nodes) + " nodes");
}

// Registered during static initialisation, before any command is run. consoleOnly keeps its
// default of false, so chat may use the command too.
const OperatorCommand::Registration kBackup{
    {"backup", "backup",
     "copies the live database into backups/ of the data folder, keeping the newest few", Backup}};
const OperatorCommand::Registration kNavBudget{
    {"navbudget", "navbudget [NODES]",
     "shows or sets the most nodes one monster's path search visits", NavBudget}};

}  // namespace

}  // namespace kestrow
