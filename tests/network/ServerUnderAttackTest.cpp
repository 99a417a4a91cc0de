// The server against hostile clients and a failing database, over loopback with the
// server's real database file: wrong logins, idle connections, junk messages, log
// floods, locked and read-only files, and account rows in the client-hash form.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "HostilePeer.h"
#include "core/ApplicationVersion.h"
#include "core/Utils.h"
#include "persistence/DateTime.h"
#include "persistence/RecordStore.h"
#include "platform/net/messages/PingMsg.h"
#include "support/KestrowSession.h"

namespace kestrow::testing {
namespace {

constexpr const char* kAttacker = "127.0.0.2";  // another peer than the clients' 127.0.0.1

LoginMsg Login(const std::string& account, const std::string& password) {
    return {account, Utils::PBKDF2Hash(password, "mokra_sol_spice2" + account),
            std::string(kApplicationVersion)};
}

// Steps until the peer got an ErrorMsg; the server time then, or none.
std::optional<double> AwaitError(KestrowSession& session, HostilePeer& peer) {
    if (!session.StepUntil([&] { return !peer.errors().empty(); }, 1000)) return std::nullopt;
    return session.server().world->time();
}

// Client i hangs up and the server forgets the account's lobby entry.
void LogOut(KestrowSession& session, int i, const std::string& account) {
    session.client(i).manager->StopClient();
    ASSERT_TRUE(session.StepUntil([&] { return session.ConnectionOf(account) == nullptr; }));
}

// Each wrong login makes the next check of its address and its account wait twice as
// long as the last, up to the cap; meanwhile a login from elsewhere for another account
// is answered at once, and the account's owner still gets in, although the wait is longer
// than the login limit.
TEST(ServerUnderAttack, WrongLoginsMakeTheNextCheckOfTheirAddressAndAccountWaitLonger) {
    KestrowSession session(2);
    KestrowPeer& server = session.server();
    server.authenticator->loginFailureDelay = 1;
    server.authenticator->loginFailureDelayMax = 4;
    server.authenticator->loginTimeout = 2;
    ASSERT_TRUE(session.StartServer());
    ASSERT_TRUE(session.LogIn(0, "alice"));
    LogOut(session, 0, "alice");

    const double expectedWaits[] = {1, 2, 4, 4};
    std::vector<std::unique_ptr<HostilePeer>> attempts;
    std::vector<double> answered;
    for (int i = 0; i < 5; ++i) {
        attempts.push_back(std::make_unique<HostilePeer>(kAttacker, server.server().port()));
        ASSERT_TRUE(attempts.back()->Send(Login("alice", "guess" + std::to_string(i))));
        std::optional<double> at = AwaitError(session, *attempts.back());
        ASSERT_TRUE(at) << "attempt " << i;
        EXPECT_EQ(attempts.back()->errors(), std::vector<std::string>{"invalid account"});
        answered.push_back(*at);
    }
    for (size_t i = 0; i + 1 < answered.size(); ++i) {
        const double gap = answered[i + 1] - answered[i];
        EXPECT_GE(gap, expectedWaits[i] - 1e-6) << "after failure " << i + 1;
        EXPECT_LT(gap, expectedWaits[i] + 0.2) << "after failure " << i + 1;
    }
    const double alicePenalty = server.authenticator->NotBefore("127.0.0.1", "alice");
    EXPECT_GT(alicePenalty, server.world->time() + 3);

    // Another account from another address waits for nothing.
    ASSERT_TRUE(session.StartClient(1, "bob", "secret"));
    EXPECT_TRUE(session.StepUntil(
        [&] { return session.client(1).manager->state == NetworkState::Lobby; }, 10));

    // The owner waits out the account's delay, longer than the 2 s login limit, and is in.
    ASSERT_TRUE(session.LogIn(0, "alice"));
    EXPECT_GE(server.world->time(), alicePenalty);
    EXPECT_FALSE(server.log->ContainsFragment(
        LogLevel::Info, "closing " + session.ConnectionOf("alice")->ToString() + ": no login"));
    EXPECT_LE(server.authenticator->NotBefore("127.0.0.1", "alice"), server.world->time());
}

// A wrong login whose client hung up before the answer still counts.
TEST(ServerUnderAttack, HangingUpBeforeTheAnswerDoesNotDodgeTheWait) {
    KestrowSession session(1);
    KestrowPeer& server = session.server();
    ASSERT_TRUE(session.StartServer());
    ASSERT_TRUE(session.LogIn(0, "alice"));
    LogOut(session, 0, "alice");
    {
        HostilePeer quitter(kAttacker, server.server().port());
        ASSERT_TRUE(quitter.Send(Login("alice", "guess")));
        ASSERT_TRUE(session.StepUntil([&] { return server.authenticator->pendingLogins() > 0; }));
    }
    ASSERT_TRUE(session.StepUntil([&] { return server.authenticator->pendingLogins() == 0; }));
    EXPECT_GT(server.authenticator->NotBefore(kAttacker, "someone"), server.world->time());
    EXPECT_GT(server.authenticator->NotBefore("127.0.0.1", "alice"), server.world->time());
}

// When a bound on connections that have not logged in is reached, the oldest of them
// that has sent nothing makes room for the newcomer; one that spoke is kept. Only
// when every one of them has spoken is the newcomer turned away.
TEST(ServerUnderAttack, IdleConnectionMakesRoomForANewcomer) {
    struct Case {
        const char* what;
        int perAddress;
        int total;
        const char* idleFrom;
        int speakers;  // how many of the first idle connections send a ping
        int closed;    // which idle connection the server closes; -1 for the newcomer
    };
    const Case cases[] = {
        {"per address", 3, 0, "127.0.0.1", 0, 0},
        {"in all", 0, 3, kAttacker, 0, 0},
        {"another address is not counted per address", 3, 0, kAttacker, 0, -2},
        {"the oldest silent one, not the oldest", 3, 0, "127.0.0.1", 1, 1},
        {"everyone spoke", 3, 0, "127.0.0.1", 3, -1},
        {"everyone spoke, in all: the address holding the most", 0, 3, kAttacker, 3, 0},
        {"everyone spoke, in all, on the newcomer's own address", 0, 3, "127.0.0.1", 3, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KestrowSession session(1);
        KestrowPeer& server = session.server();
        server.manager->maxUnauthenticatedPerAddress = c.perAddress;
        server.manager->maxUnauthenticated = c.total;
        ASSERT_TRUE(session.StartServer());
        std::vector<std::unique_ptr<HostilePeer>> idle;
        for (int i = 0; i < 3; ++i) {
            idle.push_back(std::make_unique<HostilePeer>(c.idleFrom, server.server().port()));
            ASSERT_TRUE(session.StepUntil(
                [&] { return server.server().connections().size() == idle.size(); }));
            if (i < c.speakers) ASSERT_TRUE(idle.back()->Send(PingMsg{0}));
        }
        session.StepFor(0.1);
        ASSERT_TRUE(session.StartClient(0, "alice", "secret"));
        if (c.closed == -1) {
            EXPECT_TRUE(session.AwaitOffline(0));
        } else {
            EXPECT_TRUE(session.StepUntil(
                [&] { return session.client(0).manager->state == NetworkState::Lobby; }));
        }
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(idle[static_cast<size_t>(i)]->Closed(), i == c.closed) << "idle " << i;
        EXPECT_EQ(server.log->ContainsFragment(LogLevel::Info, "have not logged in"),
                  c.closed != -2);
    }
}

// The order in which connections that have not logged in make room: a refused login
// before one that sent nothing, and never a newcomer whose login may be on its way.
TEST(ServerUnderAttack, ARefusedLoginMakesRoomBeforeASilentOneAndANewcomerIsKept) {
    KestrowSession session(1);
    KestrowPeer& server = session.server();
    server.manager->maxUnauthenticatedPerAddress = 3;
    ASSERT_TRUE(session.StartServer());
    ASSERT_TRUE(session.LogIn(0, "victim"));
    LogOut(session, 0, "victim");
    const uint16_t port = server.server().port();
    HostilePeer silent("127.0.0.1", port);
    ASSERT_TRUE(session.StepUntil([&] { return server.server().connections().size() == 1; }));
    HostilePeer refused("127.0.0.1", port);
    ASSERT_TRUE(refused.Send(Login("victim", "guess")));
    ASSERT_TRUE(AwaitError(session, refused));
    // Two newcomers in one poll, the second over the bound: the refused one goes, and
    // the first newcomer, whose message has not been read, stays.
    HostilePeer first("127.0.0.1", port);
    HostilePeer second("127.0.0.1", port);
    ASSERT_TRUE(second.Send(PingMsg{0}));
    EXPECT_TRUE(session.StepUntil([&] { return refused.Closed(); }));
    session.StepFor(0.1);
    EXPECT_FALSE(silent.Closed());
    EXPECT_FALSE(first.Closed());
    EXPECT_FALSE(second.Closed());
    // The next newcomer finds only the silent one, idle for long, and its own kind.
    HostilePeer third("127.0.0.1", port);
    EXPECT_TRUE(session.StepUntil([&] { return silent.Closed(); }));
    session.StepFor(0.1);
    EXPECT_FALSE(third.Closed());
}

// 1000 wrong logins from 100 addresses, 10 from each, with the shipped bounds: every
// honest login from another address that comes meanwhile gets in.
TEST(ServerUnderAttack, NoHonestLoginIsClosedUnderAThousandWrongOnesFromAHundredAddresses) {
    constexpr int kHonest = 4;
    KestrowSession session(kHonest);
    KestrowPeer& server = session.server();
    ASSERT_TRUE(session.StartServer());
    ASSERT_TRUE(session.LogIn(0, "victim"));
    LogOut(session, 0, "victim");
    session.client(0).popups.clear();
    const uint16_t port = server.server().port();
    std::vector<std::unique_ptr<HostilePeer>> flood;
    int started = 0;
    for (int i = 0; i < 1000; ++i) {
        const std::string source = "127.0.1." + std::to_string(i % 100 + 1);
        flood.push_back(std::make_unique<HostilePeer>(source.c_str(), port));
        flood.back()->waitToSend = false;
        flood.back()->Send(Login("victim", "guess" + std::to_string(i)));
        if (i % 25 == 24) session.Step();
        // Honest logins start in the thick of it.
        if (i % 200 == 199 && started < kHonest) {
            ASSERT_TRUE(session.StartClient(started, "honest" + std::to_string(started), "secret"));
            ++started;
        }
    }
    ASSERT_EQ(started, kHonest);
    for (int i = 0; i < kHonest; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(session.StepUntil(
            [&] { return session.client(i).manager->state == NetworkState::Lobby; }));
        EXPECT_EQ(session.client(i).popups, std::vector<std::string>{});
    }
    size_t closed = 0;
    for (auto& peer : flood)
        closed += peer->Closed();
    EXPECT_GT(closed, 500u) << "the bounds held the flood";
}

// A connection that has not logged in is closed on its first message that has no place
// before the login, with one line; the ping that any client sends is in place.
TEST(ServerUnderAttack, OutOfPlaceMessageClosesAConnectionThatHasNotLoggedIn) {
    struct Case {
        const char* what;
        std::function<bool(HostilePeer&)> send;
        const char* line;  // the warning, or null when the connection stays
    };
    const Case cases[] = {
        {"an unknown message id", [](HostilePeer& p) { return p.SendUnknown(0xBEEF); },
         "unknown message id 48879 before it authenticated"},
        {"a lobby request",
         [](HostilePeer& p) {
             return p.Send(CharacterCreateMsg{"Hero", 0});
         },
         "CharacterCreateMsg needs an authenticated connection"},
        {"a second login while the first waits",
         [](HostilePeer& p) {
             return p.Send(Login("alice", "secret")) && p.Send(Login("alice", "secret"));
         },
         "a second LoginMsg before it logged in"},
        {"a ping", [](HostilePeer& p) { return p.Send(PingMsg{1}); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KestrowSession session(0);
        KestrowPeer& server = session.server();
        ASSERT_TRUE(session.StartServer());
        HostilePeer peer(kAttacker, server.server().port());
        ASSERT_TRUE(c.send(peer));
        if (c.line) {
            // Whatever follows is never read.
            for (int i = 0; i < 20; ++i)
                peer.SendUnknown(static_cast<uint16_t>(0xBE00 + i));
            EXPECT_TRUE(session.StepUntil([&] { return peer.Closed(); }));
            EXPECT_TRUE(server.log->ContainsFragment(LogLevel::Warning, c.line));
            EXPECT_EQ(server.log->Count(LogLevel::Warning), 1u);
        } else {
            session.StepFor(0.5);
            EXPECT_FALSE(peer.Closed());
            EXPECT_EQ(server.log->Count(LogLevel::Warning), 0u);
        }
        EXPECT_EQ(session.Count("SELECT COUNT(*) FROM accounts"), 0);
    }
}

// A logged-in client may send unknown ids without being closed, but not fill the log:
// a few lines a second, then a count of the lines left out.
TEST(ServerUnderAttack, LogLinesOfOneConnectionAreCappedPerSecondWithACountOfTheRest) {
    KestrowSession session(1);
    KestrowPeer& server = session.server();
    server.manager->maxLogLinesPerConnection = 10;
    ASSERT_TRUE(session.StartServer());
    ASSERT_TRUE(session.LogIn(0, "alice"));
    const std::string peer = session.ConnectionOf("alice")->ToString();
    auto unknown = [&](uint16_t id) {
        const uint8_t bytes[] = {static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8)};
        return session.client(0).client().SendBytes(bytes);
    };
    auto unknownLines = [&] {
        size_t n = 0;
        for (const std::string& text : server.log->Texts(LogLevel::Warning))
            n += text.starts_with("Unknown message id");
        return n;
    };
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(unknown(static_cast<uint16_t>(0xBE00 + i)));
    session.StepFor(0.2);
    EXPECT_EQ(unknownLines(), 10u);
    EXPECT_FALSE(server.log->ContainsFragment(LogLevel::Warning, "dropped"));
    EXPECT_TRUE(session.client(0).client().isConnected());

    session.StepFor(1.0);
    ASSERT_TRUE(unknown(0xBEEF));
    session.StepFor(0.1);
    EXPECT_TRUE(server.log->Contains(LogLevel::Warning, peer + ": 40 log line(s) dropped"));
    EXPECT_EQ(unknownLines(), 11u);

    // Lines dropped in the last second are counted when the client leaves.
    for (int i = 0; i < 15; ++i)
        ASSERT_TRUE(unknown(static_cast<uint16_t>(0xBE00 + i)));
    session.StepFor(0.1);
    session.client(0).manager->StopClient();
    ASSERT_TRUE(session.StepUntil([&] { return server.server().connections().empty(); }));
    EXPECT_TRUE(server.log->Contains(LogLevel::Warning, peer + ": 6 log line(s) dropped"));
}

// A peer that opens and drops connections over and over writes a few lines a second
// about them, and a count of the rest; another address's lines are written as before.
TEST(ServerUnderAttack, ConnectionLinesOfOneAddressAreCappedPerSecondWithACountOfTheRest) {
    KestrowSession session(1);
    KestrowPeer& server = session.server();
    server.manager->maxLogLinesPerAddress = 10;
    ASSERT_TRUE(session.StartServer());
    ASSERT_TRUE(session.LogIn(0, "alice"));
    session.StepFor(1.1);
    server.log->Clear();
    auto disconnectLines = [&] {
        size_t n = 0;
        for (const std::string& text : server.log->Texts(LogLevel::Info))
            n += text.starts_with("OnServerDisconnect");
        return n;
    };
    for (int i = 0; i < 100; ++i) {
        { HostilePeer gone(kAttacker, server.server().port()); }
        if (i % 10 == 9) session.Step();
    }
    ASSERT_TRUE(session.StepUntil([&] { return server.server().connections().size() == 1; }));
    EXPECT_EQ(disconnectLines(), 10u);
    // The honest client's own leaving is told, in the same second.
    const std::string alice = session.ConnectionOf("alice")->ToString();
    LogOut(session, 0, "alice");
    EXPECT_TRUE(server.log->Contains(LogLevel::Info, "OnServerDisconnect " + alice));
    session.StepFor(1.1);
    { HostilePeer later(kAttacker, server.server().port()); }
    ASSERT_TRUE(session.StepUntil([&] { return disconnectLines() == 12; }));
    EXPECT_TRUE(server.log->Contains(
        LogLevel::Warning, std::string("address ") + kAttacker + ": 90 log line(s) dropped"));
    EXPECT_EQ(disconnectLines(), 12u);
}

// A database that refuses writes answers every request that needed one with "server
// database unavailable" and logs why; nothing of the earlier data is lost and the
// server serves the same request once the fault is gone.
TEST(ServerUnderAttack, DatabaseFaultIsAnsweredAsSuchAndTheServerStaysUp) {
    struct Fault {
        const char* what;
        const char* cause;
    };
    const Fault faults[] = {
        {"locked by another program", "database is locked"},
        {"read-only", "attempt to write a readonly database"},
    };
    enum class Request { NewAccount, ReturningAccount, Create, Delete };
    const Request requests[] = {Request::NewAccount, Request::ReturningAccount, Request::Create,
                                Request::Delete};
    for (const Fault& fault : faults)
        for (Request request : requests) {
            SCOPED_TRACE(std::string(fault.what) + " / request " +
                         std::to_string(static_cast<int>(request)));
            KestrowSession session(2);
            KestrowPeer& server = session.server();
            server.database->busyTimeoutMs = 20;
            ASSERT_TRUE(session.StartServer());
            ASSERT_TRUE(session.LogIn(0, "alice"));
            ASSERT_TRUE(session.Create(0, "Hero"));
            ASSERT_TRUE(session.LogIn(1, "bob"));
            LogOut(session, 1, "bob");

            std::unique_ptr<SQLite::Database> holder;
            auto setFault = [&](bool on) {
                if (fault.cause[0] == 'd') {
                    if (on) {
                        holder = std::make_unique<SQLite::Database>(session.OpenFile());
                        holder->exec("BEGIN IMMEDIATE");
                    } else {
                        holder.reset();  // rolls the open transaction back
                    }
                } else {
                    server.database->store().connection()->exec(
                        std::string("PRAGMA query_only = ") + (on ? "1" : "0"));
                }
            };
            auto expectRefused = [&](int client) {
                EXPECT_EQ(session.LastClientError(client), "server database unavailable");
                EXPECT_TRUE(server.log->ContainsFragment(LogLevel::Error, fault.cause));
                EXPECT_TRUE(server.log->ContainsFragment(
                    LogLevel::Error, "server database unavailable: " + std::string(fault.cause)));
            };
            setFault(true);
            switch (request) {
                case Request::NewAccount:
                case Request::ReturningAccount: {
                    const std::string account = request == Request::NewAccount ? "carol" : "bob";
                    ASSERT_TRUE(session.StartClient(1, account, "secret"));
                    ASSERT_TRUE(session.AwaitOffline(1));
                    expectRefused(1);
                    setFault(false);
                    EXPECT_TRUE(session.LogIn(1, account));
                    break;
                }
                case Request::Create:
                    ASSERT_TRUE(session.Request(0, CharacterCreateMsg{"Second", 0}));
                    expectRefused(0);
                    EXPECT_EQ(session.Count("SELECT COUNT(*) FROM characters"), 1);
                    setFault(false);
                    ASSERT_TRUE(session.Create(0, "Second"));
                    EXPECT_EQ(session.ListedNames(0), (std::vector<std::string>{"Hero", "Second"}));
                    break;
                case Request::Delete:
                    ASSERT_TRUE(session.Request(0, CharacterDeleteMsg{0}));
                    expectRefused(0);
                    EXPECT_EQ(session.Count("SELECT COUNT(*) FROM characters WHERE deleted = 0"),
                              1);
                    setFault(false);
                    ASSERT_TRUE(session.Request(0, CharacterDeleteMsg{0}));
                    EXPECT_EQ(session.ListedNames(0), std::vector<std::string>{});
                    break;
            }
            EXPECT_EQ(session.Count("SELECT COUNT(*) FROM accounts WHERE name = 'alice'"), 1);
            EXPECT_TRUE(session.client(0).client().isConnected());
        }
}

// A file that cannot be read answers "server database unavailable": never an empty
// character list (the player would take the characters for lost), never a bad class
// for a good character, and never a create past a name check the file did not answer
// (it would overwrite a character of that name). Once the table is back, all is there.
TEST(ServerUnderAttack, ReadFaultIsAnsweredAsSuchAndNothingIsLost) {
    enum class Request { Login, Select, Create };
    struct Case {
        Request request;
        const char* table;  // the table that cannot be read meanwhile
    };
    const Case cases[] = {
        {Request::Login, "characters"},
        {Request::Select, "characters"},
        {Request::Select, "character_inventory"},  // the list reads, the load does not
        {Request::Create, "characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.request)) + " / " + c.table);
        KestrowSession session(1);
        KestrowPeer& server = session.server();
        ASSERT_TRUE(session.StartServer());
        ASSERT_TRUE(session.LogIn(0, "alice"));
        ASSERT_TRUE(session.Create(0, "Hero"));
        const std::string away = std::string(c.table) + "_away";
        auto setFault = [&](bool on) {
            session.OpenFile().exec("ALTER TABLE " + std::string(on ? c.table : away.c_str()) +
                                    " RENAME TO " + (on ? away : std::string(c.table)));
        };
        auto expectRefused = [&] {
            EXPECT_EQ(session.LastClientError(0), "server database unavailable");
            EXPECT_TRUE(server.log->ContainsFragment(LogLevel::Error,
                                                     "failed: server database unavailable: "));
        };
        if (c.request == Request::Login) {
            session.client(0).manager->StopClient();
            ASSERT_TRUE(session.AwaitOffline(0));
            session.StepFor(0.1);
            setFault(true);
            ASSERT_TRUE(session.StartClient(0, "alice", "secret"));
            ASSERT_TRUE(session.AwaitOffline(0));
            expectRefused();
            setFault(false);
            ASSERT_TRUE(session.LogIn(0, "alice"));
            EXPECT_EQ(session.ListedNames(0), std::vector<std::string>{"Hero"});
        } else if (c.request == Request::Select) {
            setFault(true);
            ASSERT_TRUE(session.Request(0, CharacterSelectMsg{0}));
            expectRefused();
            EXPECT_EQ(session.client(0).localPlayer(), nullptr);
            setFault(false);
            ASSERT_TRUE(session.Select(0, 0));
        } else {
            setFault(true);
            ASSERT_TRUE(session.Request(0, CharacterCreateMsg{"HERO", 0}));
            expectRefused();
            setFault(false);
            EXPECT_EQ(session.Count("SELECT COUNT(*) FROM characters"), 1);
            ASSERT_TRUE(session.Request(0, CharacterCreateMsg{"HERO", 0}));
            EXPECT_EQ(session.LastClientError(0), "name already exists");
        }
    }
}

// Rows of other servers of this protocol hold the client's hash itself: the right
// password logs in and the row is rewritten as an argon2id string; a wrong one is
// refused and changes nothing.
TEST(ServerUnderAttack, AccountRowHoldingTheClientHashLogsInAndIsRewritten) {
    const std::string carolHash = Utils::PBKDF2Hash("secret", "mokra_sol_spice2carol");
    for (const bool right : {true, false}) {
        SCOPED_TRACE(right ? "right password" : "wrong password");
        KestrowSession session(1);
        ASSERT_TRUE(session.StartServer());
        session.OpenFile().exec(
            "INSERT INTO accounts (name, password, created, lastlogin, banned) VALUES ('carol', '" +
            carolHash + "', 0, 0, 0)");
        ASSERT_TRUE(session.StartClient(0, "carol", right ? "secret" : "guess"));
        const std::string stored = "SELECT password FROM accounts WHERE name = 'carol'";
        if (right) {
            ASSERT_TRUE(session.StepUntil(
                [&] { return session.client(0).manager->state == NetworkState::Lobby; }));
            const std::string rewritten = session.OpenFile().execAndGet(stored).getString();
            EXPECT_TRUE(rewritten.starts_with("$argon2id$v=19$")) << rewritten;
            EXPECT_GT(session.Count("SELECT lastlogin FROM accounts WHERE name = 'carol'"), 0);
        } else {
            ASSERT_TRUE(session.AwaitOffline(0));
            EXPECT_EQ(session.LastClientError(0), "invalid account");
            EXPECT_EQ(session.OpenFile().execAndGet(stored).getString(), carolHash);
        }
    }
}

// After a periodic save a copy of the database file alone (without its WAL) holds it.
TEST(ServerUnderAttack, CopyOfTheFileAloneHoldsThePeriodicSave) {
    KestrowSession session(1);
    KestrowPeer& server = session.server();
    ASSERT_TRUE(session.StartServer());
    ASSERT_TRUE(session.Play(0, "alice", "Hero"));
    const int64_t before = DateTime::UtcNow().ticks;
    server.manager->Save();
    session.FlushServer();

    TempFolder copy;
    std::filesystem::copy_file(session.serverFolder() / "Database.sqlite",
                               copy.path() / "Database.sqlite");
    ASSERT_FALSE(std::filesystem::exists(copy.path() / "Database.sqlite-wal"));
    SQLite::Database file(copy.path() / "Database.sqlite", SQLite::OPEN_READONLY);
    EXPECT_GE(file.execAndGet("SELECT lastsaved FROM characters WHERE name = 'Hero'").getInt64(),
              before);
    EXPECT_EQ(file.execAndGet("SELECT online FROM characters WHERE name = 'Hero'").getInt(), 1);
}

}  // namespace
}  // namespace kestrow::testing
