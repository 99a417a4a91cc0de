/*
 * Hashes and checks login values through libsodium, accepting two stored forms: an encoded
 * argon2id string and a bare 40-digit client hash. IsClientHash picks the path in both Verify and
 * NeedsRehash, and Check chains them so that a matching login can also yield a replacement string.
 * Initialise has to succeed before hashing starts.
 */
#include "persistence/PasswordStorage.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>

namespace kestrow {

static_assert(PasswordStorage::kOpsLimit >= crypto_pwhash_OPSLIMIT_MIN);
static_assert(PasswordStorage::kMemLimit >= crypto_pwhash_MEMLIMIT_MIN);

bool PasswordStorage::Initialise() {
    return sodium_init() >= 0;  // 1 when another caller got there first
}

std::optional<std::string> PasswordStorage::Hash(std::string_view clientHash) {
    char encoded[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(encoded, clientHash.data(), clientHash.size(), kOpsLimit, kMemLimit,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return std::nullopt;
    return std::string(encoded);
}

bool PasswordStorage::IsClientHash(std::string_view stored) {
    constexpr size_t kDigits = 40;
    return stored.size() == kDigits && std::all_of(stored.begin(), stored.end(), [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c)) != 0;
           });
}

bool PasswordStorage::Verify(const std::string& stored, std::string_view clientHash) {
    // The length is no secret (every client hash has 40 digits); the digits are, so
    // they are compared without an early exit.
    if (IsClientHash(stored))
        return clientHash.size() == stored.size() &&
               sodium_memcmp(stored.data(), clientHash.data(), stored.size()) == 0;
    // An encoded string fits crypto_pwhash_STRBYTES with its terminator, so a longer one is
    // refused before libsodium parses it.
    if (stored.size() >= crypto_pwhash_STRBYTES) return false;  // not one of ours
    return crypto_pwhash_str_verify(stored.c_str(), clientHash.data(), clientHash.size()) == 0;
}

bool PasswordStorage::NeedsRehash(const std::string& stored) {
    if (IsClientHash(stored)) return true;
    // Nonzero covers both another cost and a string libsodium cannot parse; Check gets here only
    // after a match, which rules out the second.
    return crypto_pwhash_str_needs_rehash(stored.c_str(), kOpsLimit, kMemLimit) != 0;
}

}  // namespace kestrow

namespace kestrow {

PasswordStorage::Checked PasswordStorage::Check(const std::string& stored,
                                                std::string_view clientHash) {
    Checked checked;
    checked.match = Verify(stored, clientHash);
    // A failed Hash leaves rehashed empty and match true: the check still passes, with nothing to
    // store.
    if (checked.match && NeedsRehash(stored)) checked.rehashed = Hash(clientHash);
    return checked;
}

}  // namespace kestrow
