/*
 * Tests how Database::TryLogin creates, checks, upgrades and refuses accounts. The tests log in
 * through the fixture's database, while the helpers read and edit the accounts table through a
 * second connection, as another program would. A typical test creates a row by a first login,
 * alters it behind the database's back, logs in again and looks at both the answer and what is
 * stored.
 */
#include <sodium.h>

#include <gtest/gtest.h>

#include <string>

#include "DatabaseFixture.h"
#include "persistence/DateTime.h"

using namespace kestrow;

namespace {

// What a client sends: 40 hex digits of PBKDF2 (any text passes the database).
const std::string kAliceHash = "32612308D23268C3102014F7754C72798A6A8AFD";
const std::string kOtherHash = "2C1D11A1697ECD6D4E0D1E7C22D245123769A922";

class Accounts : public DatabaseFixture {
  protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check a
        // skipped test would still go on to connect.
        if (!IsSkipped()) ASSERT_TRUE(Connected().connected());
    }

    // Gives an empty text when the account has no row.
    std::string Stored(const std::string& account) {
        std::unique_ptr<SqlConnection> other = Other();
        auto q = other->Prepare("SELECT password FROM accounts WHERE name = ?");
        q->BindText(1, account, true);
        return q->Step() ? std::string(q->Column(0).text) : "";
    }
    // The assignment is pasted into the SQL as it stands, so callers put quotes around text values
    // themselves; only the account name is bound.
    void Set(const std::string& assignment, const std::string& account) {
        std::unique_ptr<SqlConnection> other = Other();
        auto update = other->Prepare("UPDATE accounts SET " + assignment + " WHERE name = ?");
        update->BindText(1, account, true);
        update->Exec();
    }
    // A missing row gives -1, which keeps it apart from the 0 that tests write to reset the time.
    int64_t LastLogin(const std::string& account) {
        std::unique_ptr<SqlConnection> other = Other();
        auto q = other->Prepare("SELECT lastlogin FROM accounts WHERE name = ?");
        q->BindText(1, account, true);
        return q->Step() ? q->Column(0).integer : -1;
    }
};

// What only a file allows: any value in any column.
class AccountsOnFile : public Accounts {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Stores, Accounts, EveryStore(), StoreName);

TEST_P(Accounts, BlankAccountOrPasswordIsRefusedWithoutCreatingAnything) {
    const std::pair<std::string, std::string> cases[] = {
        {"", kAliceHash}, {"   ", kAliceHash}, {"\t\n", kAliceHash},
        {"alice", ""},    {"alice", "  "},     {"alice", "\r\n\t "},
    };
    for (const auto& [account, password] : cases)
        EXPECT_FALSE(db->TryLogin(account, password))
            << "'" << account << "' / '" << password << "'";
    // Blank input must be turned away before the step that creates an unknown account.
    EXPECT_EQ(Count("SELECT count(*) FROM accounts"), 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_P(Accounts, FirstLoginCreatesTheAccountWithAnArgon2idStringOfThePassword) {
    DateTime before = DateTime::UtcNow();
    ASSERT_TRUE(db->TryLogin("alice", kAliceHash));
    DateTime after = DateTime::UtcNow();

    std::string stored = Stored("alice");
    EXPECT_NE(stored, kAliceHash);
    EXPECT_EQ(stored.find(kAliceHash), std::string::npos);
    // The prefix spells out the cost: Argon2 version 19, 8192 KiB of memory, one pass, one lane.
    // Changing the cost in the database means changing this text here and in the tests below.
    EXPECT_TRUE(stored.starts_with("$argon2id$v=19$m=8192,t=1,p=1$")) << stored;
    const int64_t created = Count("SELECT created FROM accounts WHERE name = 'alice'");
    EXPECT_GE(created, before.ticks);
    EXPECT_LE(created, after.ticks);
    EXPECT_EQ(Count("SELECT lastlogin FROM accounts WHERE name = 'alice'"), created);
    EXPECT_EQ(Count("SELECT count(*) FROM accounts WHERE name = 'alice' AND banned = 0"), 1);
    // Neither what the client sent nor the stored string may reach the log, at whatever level.
    for (const LogLine& line : log.Lines()) {
        EXPECT_EQ(line.text.find(kAliceHash), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(stored), std::string::npos) << line.text;
    }
}

TEST_P(Accounts, LaterLoginsNeedTheSamePasswordAndRecordTheTimeOfAGoodOne) {
    ASSERT_TRUE(db->TryLogin("alice", kAliceHash));
    // Zeroed so that a recorded login shows as any value above 0, without comparing two times that
    // may lie close together.
    Set("lastlogin = 0", "alice");

    EXPECT_FALSE(db->TryLogin("alice", kOtherHash));
    // The first 39 of the 40 digits: a mere prefix of the password must fail too.
    EXPECT_FALSE(db->TryLogin("alice", kAliceHash.substr(0, 39)));
    EXPECT_EQ(LastLogin("alice"), 0);
    EXPECT_TRUE(db->TryLogin("alice", kAliceHash));
    EXPECT_GT(LastLogin("alice"), 0);
    EXPECT_EQ(Count("SELECT count(*) FROM accounts"), 1);
}

// Someone with a copy of the file has the stored strings, never the clients' hashes.
TEST_P(Accounts, StoredValueFromADumpedRowLogsNobodyIn) {
    ASSERT_TRUE(db->TryLogin("alice", kAliceHash));
    std::string dumped = Stored("alice");

    EXPECT_FALSE(db->TryLogin("alice", dumped));
    ASSERT_TRUE(db->TryLogin("mallory", kOtherHash));
    // Copying alice's string to another account gives that account alice's password only.
    Set("password = '" + dumped + "'", "mallory");
    EXPECT_FALSE(db->TryLogin("mallory", dumped));
    // The salt and cost travel inside the string and the account name plays no part in the check,
    // so the copied string accepts alice's password under mallory.
    EXPECT_TRUE(db->TryLogin("mallory", kAliceHash));
}

TEST_P(Accounts, SamePasswordIsStoredDifferentlyForEveryAccount) {
    ASSERT_TRUE(db->TryLogin("alice", kAliceHash));
    ASSERT_TRUE(db->TryLogin("bob", kAliceHash));
    EXPECT_NE(Stored("alice"), Stored("bob"));
}

TEST_P(Accounts, BannedAccountIsRefusedEvenWithItsPassword) {
    ASSERT_TRUE(db->TryLogin("alice", kAliceHash));
    Set("banned = 1", "alice");
    EXPECT_FALSE(db->TryLogin("alice", kAliceHash));
    // Lifting the ban lets the same password in again, which shows that the ban alone caused the
    // refusal.
    Set("banned = 0", "alice");
    EXPECT_TRUE(db->TryLogin("alice", kAliceHash));
}

TEST_P(Accounts, NamesDifferingOnlyInCaseAreDifferentAccounts) {
    ASSERT_TRUE(db->TryLogin("alice", kAliceHash));
    EXPECT_TRUE(db->TryLogin("Alice", kOtherHash));
    // Fails only if the login above made a separate row with its own password; a shared row would
    // have accepted kAliceHash.
    EXPECT_FALSE(db->TryLogin("Alice", kAliceHash));
    EXPECT_EQ(Count("SELECT count(*) FROM accounts"), 2);
}

// A string made at another cost (a cheaper build, or before the cost was raised) is
// replaced by one at the current cost on the next good login.
TEST_P(Accounts, GoodLoginUpgradesAStringOfAnotherCost) {
    ASSERT_TRUE(db->TryLogin("alice", kAliceHash));
    char older[crypto_pwhash_STRBYTES];
    // Two passes over 8192 * 1024 bytes give a string with m=8192,t=2, which differs from the
    // current cost only in t=1.
    ASSERT_EQ(crypto_pwhash_str(older, kAliceHash.data(), kAliceHash.size(), 2, 8192 * 1024), 0);
    Set("password = '" + std::string(older) + "'", "alice");

    EXPECT_TRUE(db->TryLogin("alice", kAliceHash));
    EXPECT_TRUE(Stored("alice").starts_with("$argon2id$v=19$m=8192,t=1,p=1$")) << Stored("alice");
    // The rewritten string must still belong to the same password.
    EXPECT_TRUE(db->TryLogin("alice", kAliceHash));
}

TEST_F(AccountsOnFile, AccountRowThatCannotBeReadRefusesTheLoginWithoutReplacingIt) {
    ASSERT_TRUE(db->TryLogin("alice", kAliceHash));
    // SQLite keeps text that does not look like a number even in an integer column, so the row
    // exists but cannot be read as an account.
    Set("created = 'long ago'", "alice");

    // Were the unreadable row taken for a missing one, this login would count as a first login and
    // could create the account anew.
    EXPECT_FALSE(db->TryLogin("alice", kAliceHash));
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning,
                     "Database: skipped a row of accounts: column created (bigint) holds text"));
    EXPECT_EQ(Count("SELECT count(*) FROM accounts"), 1);
    EXPECT_EQ(Count("SELECT count(*) FROM accounts WHERE created = 'long ago'"), 1);
}

// Files of other servers of this protocol, or edited by hand, hold the client's hash
// itself. It logs its owner in (and nobody else), and the good login replaces it with
// an argon2id string, after which the bare hash in a copy of the file is worth nothing.
TEST_P(Accounts, StoredClientHashLogsItsOwnerInAndIsRewrittenAsArgon2id) {
    struct Case {
        std::string stored;
        std::string sent;
        bool accepted;
    };
    const std::string lower = "32612308d23268c3102014f7754c72798a6a8afd";
    const Case cases[] = {
        {kAliceHash, kAliceHash, true},
        {kAliceHash, kOtherHash, false},
        {kAliceHash, kAliceHash.substr(0, 39), false},
        {kAliceHash, kAliceHash + "0", false},
        {lower, kAliceHash, false},  // compared as stored, byte for byte
        {kAliceHash.substr(0, 39), kAliceHash.substr(0, 39), false},  // not 40 digits
        {kAliceHash.substr(0, 39) + "G", kAliceHash.substr(0, 39) + "G", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored + " / " + c.sent);
        // Each case needs a fresh row: with the first case's row left in place, alice's password
        // would be kAliceHash and the login that sets up the next case would fail.
        Run("DELETE FROM accounts");
        ASSERT_TRUE(db->TryLogin("alice", kOtherHash + "x"));  // a row to edit
        // Puts the bare text where the argon2id string was; the zero time shows afterwards whether
        // a login was recorded.
        Set("password = '" + c.stored + "', lastlogin = 0", "alice");
        EXPECT_EQ(db->TryLogin("alice", c.sent), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(Stored("alice").starts_with("$argon2id$v=19$m=8192,t=1,p=1$"));
            EXPECT_GT(LastLogin("alice"), 0);
            EXPECT_TRUE(db->TryLogin("alice", c.sent));
            // In the accepted case stored and sent are equal, so the password tried here is
            // kOtherHash, which the rewritten row must refuse.
            EXPECT_FALSE(db->TryLogin("alice", c.stored == c.sent ? kOtherHash : c.stored));
        } else {
            // A refused login must neither upgrade the stored text nor touch the login time.
            EXPECT_EQ(Stored("alice"), c.stored);
            EXPECT_EQ(LastLogin("alice"), 0);
        }
    }
}
