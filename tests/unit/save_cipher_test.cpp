// The save cipher against files encrypted by the .NET runtime's own classes.
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include "platform/crypto/SaveCipher.h"
#include "saves/SaveFormat.h"
#include "support/SaveFixtures.h"

using Engine::Crypto::CipherSettings;
using Engine::Crypto::SaveCipher;
using TestSupport::FixtureKey;
using TestSupport::ReadFixture;

namespace {

// Checks key derivation, encryption, decryption and the refusal of bad settings, mostly on fixture
// pairs of one plain and one encrypted file. Each test takes new settings from the helper here,
// because creating a cipher empties the settings it is given, so one object serves one cipher. The
// later tests turn to what must fail: settings that cannot be used, files cut short and files
// opened under another password. There the record readers serve as the last judge, since
// decryption alone can succeed by chance.
CipherSettings FixtureSettings(int _keySize = FixtureKey::KEY) {
    CipherSettings s;
    s.password = FixtureKey::PASSWORD;
    s.salt = *CipherSettings::ParseHex(FixtureKey::SALT_HEX);
    s.keySize = _keySize;
    s.ivSize = FixtureKey::IV;
    s.blockSize = FixtureKey::SIZE;
    return s;
}

// Two lower-case digits a byte, high half first, so 0x0d gives "0d" and the text is always twice
// as long as the input.
std::string Hex(const std::vector<uint8_t>& _v) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (uint8_t b : _v) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

// Each stem names a .bin file and the .nrbf stream it must decrypt to; a stem added here enters
// both loops below.
const char* const STEMS[] = {"sync-fresh", "sync-played-local", "sync-played-unspecified", "ansync-fresh",
                             "ansync-played"};

}  // namespace

TEST(SaveCipher, DerivesTheRuntimesKeyAndIvStream) {
    const auto s = FixtureSettings();
    // 48 bytes print as 96 digits: the first 32 bytes are on the first row of the literal, the
    // last 16 on the second.
    EXPECT_EQ(Hex(SaveCipher::DeriveBytes(s.password, s.salt, 1000, 48)),
              "0dbe285ae014d57a84861ba06b2c522f88f93b950b609a5459ac7652d1a92242"
              "bad465636781e0dd59e1cfff86354c5b");
}

TEST(SaveCipher, OpensAndReproducesEveryFixture) {
    auto settings = FixtureSettings();
    const auto cipher = SaveCipher::Create(settings);
    ASSERT_TRUE(cipher);
    for (const char* stem : STEMS) {
        SCOPED_TRACE(stem);
        const auto bin = ReadFixture(std::string(stem) + ".bin");
        const auto plain = ReadFixture(std::string(stem) + ".nrbf");
        const auto opened = cipher->Decrypt(bin.data(), bin.size());
        ASSERT_TRUE(opened);
        EXPECT_EQ(*opened, plain);
        // Byte equality is possible because the IV comes from the password and salt and is not
        // random. A failed Encrypt gives an empty result, which never equals bin.
        EXPECT_EQ(cipher->Encrypt(plain), bin);
    }
}

TEST(SaveCipher, CreateWipesTheKeyMaterial) {
    auto settings = FixtureSettings();
    ASSERT_TRUE(SaveCipher::Create(settings));
    EXPECT_TRUE(settings.password.empty());
    EXPECT_TRUE(settings.salt.empty());
    EXPECT_EQ(settings.keySize, 0);
    EXPECT_EQ(settings.ivSize, 0);
    EXPECT_EQ(settings.blockSize, 0);
}

TEST(SaveCipher, ShorterKeysTakeTheIvFromTheSameStream) {
    for (int keySize : {16, 24}) {
        auto settings = FixtureSettings(keySize);
        // Must run before Create, which empties the password and salt. A 16-byte key needs 32
        // bytes of stream, a 24-byte key 40.
        const auto stream = SaveCipher::DeriveBytes(settings.password, settings.salt, 1000, keySize + 16);
        const auto cipher = SaveCipher::Create(settings);
        ASSERT_TRUE(cipher);
        const std::vector<uint8_t> plain = {1, 2, 3, 4, 5};
        const auto sealed = cipher->Encrypt(plain);
        ASSERT_TRUE(sealed);
        // Open it with OpenSSL directly: key = first bytes, IV = the next 16.
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        const EVP_CIPHER* type = keySize == 16 ? EVP_aes_128_cbc() : EVP_aes_192_cbc();
        ASSERT_EQ(EVP_DecryptInit_ex(ctx, type, nullptr, stream.data(), stream.data() + keySize), 1);
        // EVP_DecryptUpdate may write up to one block more than its input, hence the 16 spare
        // bytes.
        std::vector<uint8_t> out(sealed->size() + 16);
        int n = 0, tail = 0;
        ASSERT_EQ(EVP_DecryptUpdate(ctx, out.data(), &n, sealed->data(), static_cast<int>(sealed->size())), 1);
        // Final checks and strips the padding. The five plain bytes fill one padded block, which
        // Update holds back, so n is 0 and tail is 5.
        ASSERT_EQ(EVP_DecryptFinal_ex(ctx, out.data() + n, &tail), 1);
        EVP_CIPHER_CTX_free(ctx);
        out.resize(static_cast<size_t>(n + tail));
        EXPECT_EQ(out, plain) << keySize;
    }
}

TEST(SaveCipher, RejectsUnusableSettings) {
    struct Case {
        const char* what;
        void (*change)(CipherSettings&);
    };
    // Each case spoils one field of otherwise good settings, so a refusal can only come from that
    // field. Note the units: keySize and ivSize count bytes, blockSize counts bits.
    const Case cases[] = {
        {"salt of 7 bytes", [](CipherSettings& s) { s.salt.resize(7); }},
        {"key of 20 bytes", [](CipherSettings& s) { s.keySize = 20; }},
        {"negative key size", [](CipherSettings& s) { s.keySize = -16; }},
        {"IV of 8 bytes", [](CipherSettings& s) { s.ivSize = 8; }},
        {"256-bit block", [](CipherSettings& s) { s.blockSize = 256; }},
        {"no iterations", [](CipherSettings& s) { s.iterations = 0; }},
    };
    for (const auto& c : cases) {
        auto s = FixtureSettings();
        c.change(s);
        std::string error;
        EXPECT_FALSE(SaveCipher::Create(s, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // Five digits leave the last byte half written; spaces between bytes and either letter case
    // are fine, as the last check shows for lower case.
    EXPECT_FALSE(CipherSettings::ParseHex("57 6F 7"));
    EXPECT_FALSE(CipherSettings::ParseHex("zz"));
    EXPECT_EQ(*CipherSettings::ParseHex("57 6f"), (std::vector<uint8_t>{0x57, 0x6f}));
}

TEST(SaveCipher, CutOrForeignFilesDoNotOpen) {
    auto settings = FixtureSettings();
    const auto cipher = SaveCipher::Create(settings);
    auto other = FixtureSettings();
    // Only the password differs; salt and sizes stay equal, so the foreign cipher is valid but has
    // another key and IV.
    other.password = "another-build";
    const auto foreign = SaveCipher::Create(other);
    ASSERT_TRUE(cipher && foreign);
    for (const char* stem : STEMS) {
        const auto bin = ReadFixture(std::string(stem) + ".bin");
        // One byte less is no longer a whole number of 16-byte blocks, and an empty input has no
        // padding block at all.
        EXPECT_FALSE(cipher->Decrypt(bin.data(), bin.size() - 1)) << stem;
        EXPECT_FALSE(cipher->Decrypt(bin.data(), 0)) << stem;
        // A cut at a block boundary may pass the padding check by chance, but
        // never yields a readable record; nor does another key.
        for (size_t n = 16; n < bin.size(); n += 16) {
            const auto plain = cipher->Decrypt(bin.data(), n);
            if (plain) {
                EXPECT_FALSE(Tavrino::SaveFormat::ReadSync(plain->data(), plain->size()) ||
                             Tavrino::SaveFormat::ReadAnsync(plain->data(), plain->size()));
            }
        }
        // A wrong key still yields acceptable padding about once in 256 tries, so the test cannot
        // demand that Decrypt fails, only that neither reader accepts the result.
        const auto plain = foreign->Decrypt(bin.data(), bin.size());
        if (plain) {
            EXPECT_FALSE(Tavrino::SaveFormat::ReadSync(plain->data(), plain->size()) ||
                         Tavrino::SaveFormat::ReadAnsync(plain->data(), plain->size()));
        }
    }
}
