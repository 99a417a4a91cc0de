#include <gtest/gtest.h>

#include <string>

#include "core/PasswordHash.h"
#include "platform/engine/LogCapture.h"

using namespace kestrow;

namespace {

struct KnownAnswer {
    std::string password;
    std::string salt;
    int iterations;
    int length;
    const char* hex;
};

std::string Hex(const std::vector<uint8_t>& bytes) {
    std::string upper = PasswordHash::UpperHex(bytes);
    for (char& c : upper)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return upper;
}

}  // namespace

// The PBKDF2-HMAC-SHA1 vectors of RFC 6070 (all but the 16777216-iteration one, which
// adds minutes and nothing the 4096 case does not already check).
TEST(PasswordHash, DerivationMatchesTheRfc6070Vectors) {
    const KnownAnswer cases[] = {
        {"password", "salt", 1, 20, "0c60c80f961f0e71f3a9b524af6012062fe037a6"},
        {"password", "salt", 2, 20, "ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957"},
        {"password", "salt", 4096, 20, "4b007901b765489abead49d926f721d065a429c1"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
         "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
        {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, 16,
         "56fa6aa75548099dcc37d7f03425e0c3"},
    };
    for (const KnownAnswer& c : cases)
        EXPECT_EQ(Hex(PasswordHash::Pbkdf2HmacSha1(c.password, c.salt, c.iterations, c.length)),
                  c.hex)
            << c.password << " / " << c.iterations;
}

// The login hash: 10000 iterations over UTF-8 bytes, 40 upper-case hex digits. Reference
// values from Python's hashlib.pbkdf2_hmac.
TEST(PasswordHash, LoginHashIsFortyUpperCaseHexDigitsOfTheUtf8Bytes) {
    struct Case {
        const char* text;
        const char* salt;
        const char* hash;
    };
    const Case cases[] = {
        // An empty typed password is hashed like any other.
        {"", "mokra_sol_spice2alice", "BCE2A9C26F4B1A4F198488C618C0F58ADA4DB45C"},
        {"hunter2", "mokra_sol_spice2bob", "2C1D11A1697ECD6D4E0D1E7C22D245123769A922"},
        {"pässwörd", "mokra_sol_spice2Öl", "B6F2909761000B87F32D788FC8DA702B435256E8"},
        // Exactly 8 bytes of salt, once as 8 characters and once as 4 two-byte ones.
        {"x", "12345678", "530C5EDE3B7C95F64A0E650441581590CE8324BE"},
        {"x", "ääää", "94C4456734C1F67175D6980667869CD37315FE6B"},
    };
    LogCapture capture(Logger::Process());
    for (const Case& c : cases)
        EXPECT_EQ(PasswordHash::PBKDF2Hash(c.text, c.salt), c.hash) << c.text << " / " << c.salt;
    EXPECT_EQ(capture.Lines().size(), 0u);
}

TEST(PasswordHash, SaltUnderEightBytesIsRefusedWithAnError) {
    LogCapture capture(Logger::Process());
    EXPECT_EQ(PasswordHash::PBKDF2Hash("hunter2", "1234567"), "");
    EXPECT_EQ(PasswordHash::PBKDF2Hash("hunter2", ""), "");
    EXPECT_EQ(capture.Texts(LogLevel::Error),
              (std::vector<std::string>(2, "PBKDF2Hash: the salt must be at least 8 bytes long")));
}
