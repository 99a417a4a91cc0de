#pragma once
// The password hash a client sends at login: PBKDF2 with HMAC-SHA1 over the UTF-8
// bytes of the typed password, salted with the world's salt setting followed by the
// account name, 10000 iterations, 20 bytes, written as 40 upper-case hex digits. Every
// client of a world must compute exactly this, or its accounts stop matching.
//
// Defined in the header on purpose: only its callers (the login screen, the server's
// tests) then link libcrypto, and the libraries that merely include src/core do not.
#include <openssl/evp.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Logger.h"

namespace kestrow {

class PasswordHash {
  public:
    static constexpr int kIterations = 10000;
    static constexpr int kLength = 20;
    static constexpr size_t kMinimumSaltBytes = 8;

    // The hex text; empty, with an error line, for a salt under 8 bytes. The server
    // refuses an empty password, so a refused hash can never log anyone in.
    static std::string PBKDF2Hash(std::string_view text, std::string_view salt) {
        if (salt.size() < kMinimumSaltBytes) {
            Logger::Process().Error("PBKDF2Hash: the salt must be at least 8 bytes long");
            return {};
        }
        return UpperHex(Pbkdf2HmacSha1(text, salt, kIterations, kLength));
    }

    // PBKDF2-HMAC-SHA1 of RFC 2898 with any iteration count and length; empty when
    // libcrypto refuses the arguments.
    static std::vector<uint8_t> Pbkdf2HmacSha1(std::string_view password, std::string_view salt,
                                               int iterations, int length) {
        std::vector<uint8_t> out(static_cast<size_t>(length));
        int ok =
            PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()),
                                   reinterpret_cast<const unsigned char*>(salt.data()),
                                   static_cast<int>(salt.size()), iterations, length, out.data());
        if (ok != 1) out.clear();
        return out;
    }

    static std::string UpperHex(const std::vector<uint8_t>& bytes) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        std::string text;
        text.reserve(bytes.size() * 2);
        for (uint8_t b : bytes) {
            text += kDigits[b >> 4];
            text += kDigits[b & 0x0F];
        }
        return text;
    }
};

}  // namespace kestrow
