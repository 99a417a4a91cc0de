/*
 * Turns the command line into a LaunchOptions and picks the run's mode. CLI11 checks ranges and
 * which options go together, and writes plain values straight into the caller's struct. Points,
 * items with amounts and held buttons go through small parsers that return an empty string on
 * success or an error text, which a callback throws so that it ends like any other parse error.
 * After the parse come the given flags, the password file, the version print, the check of bots
 * against an address and, last, the mode; a step that returns a code leaves the mode unset.
 */
#include "app/LaunchOptions.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>

#include <CLI/CLI.hpp>

#include "core/ApplicationVersion.h"

namespace kestrow {

namespace {

// A whole number or a decimal, nothing around it.
bool ParseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, out);
    // from_chars stops at the first character it cannot use, so "12x" is caught by stop == end. It
    // also reads "inf" and "nan", which isfinite refuses; the range checks of the callers rely on
    // that.
    return error == std::errc() && stop == end && std::isfinite(out);
}

// "X,Y,Z" in metres.
std::string ParsePoint(const std::string& text, std::optional<std::array<float, 3>>& out) {
    std::array<float, 3> point{};
    size_t start = 0;
    for (size_t i = 0; i < 3; ++i) {
        // The third part takes all the remaining text instead of looking for a comma, so "1,2,3,4"
        // leaves "3,4" for the last number and is refused.
        const size_t comma = i < 2 ? text.find(',', start) : text.size();
        double value = 0;
        // The missing comma is tested first because substr would otherwise run with a length
        // computed from npos.
        if (comma == std::string::npos || !ParseNumber(text.substr(start, comma - start), value) ||
            std::abs(value) > 100000)
            return "expected X,Y,Z in metres, got '" + text + "'";
        point[i] = static_cast<float>(value);
        start = comma + 1;
    }
    // Assigned only once all three numbers are good, so a refused text leaves the caller's point
    // as it was.
    out = point;
    return {};
}

// "NAME" or "NAME:N".
std::string ParseGive(const std::string& text, std::vector<std::pair<std::string, int>>& out) {
    const size_t colon = text.find(':');
    // Without a colon the count is npos, which makes the whole text the name, and the amount stays
    // 1.
    std::string name = text.substr(0, colon);
    double amount = 1;
    // A malformed or fractional amount becomes 0 and so falls to the range check below: "Wood:2.5"
    // and "Wood:" end in the same error as "Wood:0".
    if (colon != std::string::npos &&
        (!ParseNumber(text.substr(colon + 1), amount) || amount != std::floor(amount)))
        amount = 0;
    if (name.empty() || amount < 1 || amount > 10000)
        return "expected ITEM or ITEM:N with N from 1 to 10000, got '" + text + "'";
    // The cast to int is exact here: the amount is known to be whole and between 1 and 10000.
    out.emplace_back(std::move(name), static_cast<int>(amount));
    return {};
}

// "BUTTON:SECONDS" or "BUTTON:SECONDS:EVERY".
std::string ParseHold(const std::string& text, std::vector<LaunchOptions::Hold>& out) {
    const size_t colon = text.find(':');
    // The second search runs only when there is a first colon, since npos + 1 would wrap to 0 and
    // start again at the beginning.
    const size_t second = colon == std::string::npos ? colon : text.find(':', colon + 1);
    LaunchOptions::Hold hold;
    // With no second colon the length is computed from npos and is huge; substr cuts it at the end
    // of the text. "Fire:5:0.5" has colons at 4 and 6, so the length is 6 - 4 - 1 = 1 and the
    // seconds are "5".
    const std::string seconds =
        colon == std::string::npos ? std::string() : text.substr(colon + 1, second - colon - 1);
    // An empty button name (colon at 0) is refused. A repeat of 0 cannot be typed: hold.every
    // keeps its 0, held throughout, only when the third part is left out.
    const bool fine = colon != std::string::npos && colon > 0 &&
                      ParseNumber(seconds, hold.seconds) && hold.seconds > 0 &&
                      hold.seconds <= 600 &&
                      (second == std::string::npos ||
                       (ParseNumber(text.substr(second + 1), hold.every) && hold.every > 0));
    if (!fine)
        return "expected BUTTON:SECONDS or BUTTON:SECONDS:EVERY with 0 < SECONDS <= 600 "
               "and EVERY above 0, got '" +
               text + "'";
    hold.button = text.substr(0, colon);
    out.push_back(std::move(hold));
    return {};
}

// The first line, without its line end.
bool ReadPasswordFile(const std::string& path, std::string& out) {
    std::ifstream in(path);
    // An empty file fails here, while a file whose first line is blank succeeds with an empty
    // password.
    if (!in || !std::getline(in, out)) return false;
    // A file saved with CRLF line ends leaves the carriage return on the line, and it would become
    // part of the password. Other trailing characters, spaces included, are kept.
    if (!out.empty() && out.back() == '\r') out.pop_back();
    return true;
}

}  // namespace

// The options are bound to the fields of `out`, so a field whose option is not given keeps the
// value it came with, and after a failed parse some fields may already be changed.
std::optional<int> ParseCommandLine(int argc, char** argv, LaunchOptions& out) {
    CLI::App cli{
        "Kestrow: a multiplayer survival game. Without options it opens the game's window."};
    bool version = false, server = false, host = false;
    cli.add_flag("--version", version, "print the version and exit");
    auto* serverFlag = cli.add_flag("--server", server, "run a dedicated server without a window");
    auto* hostFlag = cli.add_flag("--host", host, "run a server and play on it");
    auto* connect = cli.add_option("--connect", out.connectAddress, "connect to HOST[:PORT]");
    // The range starts at 1, so a count of 0 can only mean that the option was not given; the
    // checks after the parse depend on this.
    auto* bots = cli.add_option("--bots", out.bots, "run N scripted players (with --connect)")
                     ->check(CLI::Range(1, 10000));
    cli.add_option("--first", out.firstBot, "number of the first bot's account (with --bots)")
        ->check(CLI::Range(1, 1000000))
        ->needs(bots);
    cli.add_option("--port", out.port,
                   "TCP port to listen on (server, host, the login screen's Host & Play)")
        ->check(CLI::Range(1, 65535));
    cli.add_option("--data-dir", out.dataDir, "folder of the database and stored settings");
    cli.add_option("--level", out.level, "level to run (build index)")
        ->check(CLI::NonNegativeNumber);
    // The pacer divides one second by this rate, so the lower bound of 1 keeps the divisor away
    // from zero and a frame at one second or less.
    cli.add_option("--frame-rate", out.frameRate, "dedicated server frames per second")
        ->check(CLI::Range(1.0, 1000.0));
    cli.add_option("--max-fps", out.maxFrameRate,
                   "client frames per second at most, when above the display's refresh rate")
        ->check(CLI::Range(1, 1000));
    cli.add_option("--bind", out.bindAddress,
                   "address to listen on (server, host); default: every interface");
    // The default of -1 lies outside the range: the automatic count is had by leaving the option
    // out, and 0 asks for no extra threads.
    cli.add_option("--replay-workers", out.replayWorkers,
                   "threads replaying players' moves beside the server's own (default: cores - 1)")
        ->check(CLI::Range(0, 256));
    cli.add_option("--metrics", out.metricsAddress,
                   "serve /metrics, /healthz and /readyz on ADDR:PORT (server); default: off");
    cli.add_option("--backup-interval", out.backupInterval,
                   "seconds between online backups of the database (server); 0: on request only")
        ->check(CLI::Range(0.0, 31.0 * 24 * 3600));
    cli.add_option("--backup-keep", out.backupKeep, "online backups kept (server)")
        ->check(CLI::Range(1, 1000));
    cli.add_option("--nav-budget", out.navigationBudget,
                   "most nodes one monster's path search visits (server, host)")
        ->check(CLI::Range(16, 65535));
    cli.add_option("--observe-players", out.observePlayers,
                   "other players one client observes at most, nearest first (dedicated server)")
        ->check(CLI::Range(1, 100000));
    cli.add_option("--account", out.account, "log in with this account");
    auto* password = cli.add_option("--password", out.password,
                                    "password for --account (visible to every user of the "
                                    "machine: prefer --password-file)");
    cli.add_option("--password-file", out.passwordFile,
                   "file whose first line is the password for --account")
        ->excludes(password);
    cli.add_option("--database", out.database,
                   "where the server keeps its data: sqlite:PATH (default: Database.sqlite in "
                   "--data-dir) or postgresql://USER@HOST[:PORT]/DATABASE");
    // Only the path is stored here; unlike --password-file, this file is not opened during
    // parsing.
    cli.add_option("--database-password-file", out.databasePasswordFile,
                   "file whose first line is the password of --database's PostgreSQL user");
    cli.add_option("--config", out.configFile,
                   "dedicated server settings file (default: server.toml in --data-dir)");
    cli.add_option("--log-file", out.server.logFile,
                   "write the log to this file too, rotated by size");
    cli.add_option("--character", out.character, "create (when missing) and select this character");
    cli.add_option("--class", out.classIndex, "player class of a created --character")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--press", out.press, "virtual buttons to press once in the world (inventory)");
    cli.add_option("--look-down", out.lookDown, "degrees to tilt the view down once in the world")
        ->check(CLI::Range(0.0f, 90.0f));
    cli.add_option("--craft", out.craft, "recipe to craft from the crafting panel once it is open");
    cli.add_option("--build", out.build, "host: place this building piece ahead once in the world");
    // The callback runs inside cli.parse, and ValidationError is one of CLI11's parse errors, so a
    // bad point reaches the catch below and prints its message from there.
    auto* spawnAt = cli.add_option_function<std::string>(
        "--spawn-at",
        [&](const std::string& text) {
            if (auto error = ParsePoint(text, out.spawnAt); !error.empty())
                throw CLI::ValidationError("--spawn-at", error);
        },
        "host: put your own player at X,Y,Z once in the world");
    auto* lookAt = cli.add_option_function<std::string>(
        "--look-at",
        [&](const std::string& text) {
            if (auto error = ParsePoint(text, out.lookAt); !error.empty())
                throw CLI::ValidationError("--look-at", error);
        },
        "host: turn your own player to look at X,Y,Z");
    auto* give = cli.add_option_function<std::vector<std::string>>(
        "--give",
        [&](const std::vector<std::string>& texts) {
            // Each text is appended as it passes, so the items keep the order in which they were
            // typed.
            for (const std::string& text : texts)
                if (auto error = ParseGive(text, out.give); !error.empty())
                    throw CLI::ValidationError("--give", error);
        },
        "host: give your own player ITEM[:N] (hotbar first, then inventory)");
    cli.add_option_function<std::vector<std::string>>(
        "--hold",
        [&](const std::vector<std::string>& texts) {
            for (const std::string& text : texts)
                if (auto error = ParseHold(text, out.hold); !error.empty())
                    throw CLI::ValidationError("--hold", error);
        },
        "hold virtual BUTTON (or MouseLeft, MouseRight) for SECONDS in the world, or press it "
        "every EVERY seconds for that long");
    // These three act on the host's own player, so CLI11 refuses them unless --host is given too.
    for (auto* own : {spawnAt, lookAt, give})
        own->needs(hostFlag);
    cli.add_option("--screenshot", out.screenshot, "save a PNG of the window and quit");
    cli.add_option("--after", out.screenshotAfter, "seconds before --screenshot")
        ->check(CLI::NonNegativeNumber);
    // CLI11 records an exclusion on both options, so these two lines make --server, --host and
    // --connect exclusive in every pairing, whichever comes first.
    serverFlag->excludes(hostFlag)->excludes(connect);
    hostFlag->excludes(connect);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // --help arrives here as an exception too; exit prints the help or the error message and
        // returns the matching code.
        return cli.exit(error);
    }
    // Records that an option was typed, not that its value differs: "--port 7777" equals the
    // default but still counts as given and so overrides the settings file.
    for (const CLI::Option* option : cli.get_options())
        if (option->count() > 0) out.givenFlags.insert(option->get_name());
    // Overwriting out.password loses nothing from the command line, because --password and
    // --password-file exclude each other.
    if (!out.passwordFile.empty() && !ReadPasswordFile(out.passwordFile, out.password)) {
        std::fprintf(stderr, "--password-file %s cannot be read\n", out.passwordFile.c_str());
        return 2;
    }
    if (version) {
        // The length is passed explicitly, so the version text need not end in a zero byte.
        std::printf("%.*s\n", static_cast<int>(kApplicationVersion.size()),
                    kApplicationVersion.data());
        return 0;
    }
    if (out.bots > 0 && out.connectAddress.empty()) {
        std::fprintf(stderr, "--bots needs --connect HOST[:PORT]\n");
        return 2;
    }
    // Bots is tested before the address because bots always come with one and would otherwise be
    // taken for a plain Connect. The order of the others does not matter, since their options
    // exclude each other.
    out.mode = out.bots > 0                  ? LaunchMode::Bots
               : server                      ? LaunchMode::Server
               : host                        ? LaunchMode::Host
               : !out.connectAddress.empty() ? LaunchMode::Connect
                                             : LaunchMode::Client;
    return std::nullopt;
}

}  // namespace kestrow
