#pragma once
// What the server keeps in accounts.password. The client sends PBKDF2 of the typed
// password; whoever holds that value can log in, so storing it would make a copy of
// the file a key to every account. The server stores libsodium's argon2id string of
// it instead (random salt and cost inside the string) and checks a login against that
// string in constant time.
//
// Cost: one pass over 8 MiB, about 4-6 ms per check on the server we measured
// (bench/database_save.cpp); the login runs it on worker threads (Check). Raising it later is safe:
// a stored string carries its own cost, and NeedsRehash tells the login to store the new cost after
// a good check.
//
// Older files (written by other servers of this protocol, or by hand) hold the
// client's 40-digit hash itself. Such a row still logs its owner in, compared in
// constant time, and NeedsRehash makes the login replace it with an argon2id string.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kestrow {

class PasswordStorage {
  public:
    static constexpr unsigned long long kOpsLimit = 1;    // argon2id passes
    static constexpr size_t kMemLimit = size_t{8} << 20;  // bytes of memory per check

    // libsodium must be set up once per process before the first hash; false when the
    // platform gives it no random source.
    static bool Initialise();

    // The encoded argon2id string of `clientHash`; none when libsodium cannot get the memory.
    static std::optional<std::string> Hash(std::string_view clientHash);
    // True when `stored` is an encoded string made from `clientHash`, or the stored client
    // hash itself (see IsClientHash). Anything else in the column (a damaged string) never
    // matches.
    static bool Verify(const std::string& stored, std::string_view clientHash);
    // True when `stored` was made with another cost than the current one, or is a bare
    // client hash.
    static bool NeedsRehash(const std::string& stored);
    // 40 hexadecimal digits: the client's hash as older files store it.
    static bool IsClientHash(std::string_view stored);

    // One whole check as a worker thread runs it: whether `clientHash` matches `stored`
    // and, for a match that NeedsRehash, the string to store instead.
    struct Checked {
        bool match = false;
        std::optional<std::string> rehashed;
    };
    static Checked Check(const std::string& stored, std::string_view clientHash);
};

}  // namespace kestrow
