#include "persistence/PasswordStorage.h"

#include <sodium.h>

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

bool PasswordStorage::Verify(const std::string& stored, std::string_view clientHash) {
    if (stored.size() >= crypto_pwhash_STRBYTES) return false;  // not one of ours
    return crypto_pwhash_str_verify(stored.c_str(), clientHash.data(), clientHash.size()) == 0;
}

bool PasswordStorage::NeedsRehash(const std::string& stored) {
    return crypto_pwhash_str_needs_rehash(stored.c_str(), kOpsLimit, kMemLimit) != 0;
}

}  // namespace kestrow
