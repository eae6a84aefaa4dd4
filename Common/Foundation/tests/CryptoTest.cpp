// MD5 and the block cipher against published vectors and against the md5sum and openssl tools.
#include "Foundation/BlockCipher.h"
#include "Foundation/MD5.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Rfc1321Suite.h"
#include "ScratchFolder.h"
#include "ToolOutput.h"

namespace CryptoTest_cpp {
namespace {
namespace {

// Writes the high half of each byte first, in lower case, which is how the expected texts are
// written and what md5sum prints.
std::string Hex(const BYTE* bytes, size_t n) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out += kHex[bytes[i] >> 4];
        out += kHex[bytes[i] & 15];
    }
    return out;
}

std::vector<BYTE> Unhex(const std::string& hex) {
    std::vector<BYTE> out;
    // The bound i + 1 leaves out a lone last digit, so substr takes two digits each time.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(BYTE(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// The same seed gives the same bytes on each run, since the standard fixes the sequence of
// mt19937; a failure can be repeated.
std::string RandomBytes(size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string out(n, '\0');
    for (auto& c : out) c = char(random());
    return out;
}

std::string Digest(const std::filesystem::path& path) {
    // The text is a new array that the caller frees, or null on failure. "(none)" cannot equal a
    // digest, so a failed read shows as a mismatch.
    std::unique_ptr<char[]> text(MD5FileHex(path.c_str()));
    return text ? text.get() : "(none)";
}

TEST(MD5FileHex, MatchesTheRfc1321TestSuite) {
    ScratchFolder folder;
    for (const auto& c : kRfc1321Suite) EXPECT_EQ(Digest(folder.Write("m", c.message)), c.digest) << '"' << c.message << '"';
}

TEST(MD5FileHex, EqualsMd5sumAroundThePieceSize) {
    ScratchFolder folder;
    // 1023 and 1025 lie on either side of 1024, where a reader working in pieces could lose or
    // repeat a byte. The last size is 5 MiB.
    for (size_t size : {size_t(0), size_t(1), size_t(1023), size_t(1024), size_t(1025), size_t(5) << 20}) {
        const auto path = folder.Write("file " + std::to_string(size), RandomBytes(size, unsigned(size)));
        // The quotes are needed because the file name holds a space. md5sum prints the 32 digits
        // first and the name after them, so the rest is cut off.
        const std::string tool = ToolOutput("md5sum '" + path.string() + "'").substr(0, 32);
        ASSERT_EQ(tool.size(), 32u) << "md5sum did not run";
        EXPECT_EQ(Digest(path), tool) << size << " bytes";
    }
}

TEST(MD5FileHex, GivesNoneForAFileThatCannotBeRead) {
    ScratchFolder folder;
    EXPECT_EQ(MD5FileHex((folder.path() / "missing").c_str()), nullptr);
    EXPECT_EQ(MD5FileHex(folder.path().c_str()), nullptr);  // a folder opens but cannot be read
    EXPECT_EQ(MD5FileHex(nullptr), nullptr);
}

// Bundles what one ECB run needs. A key is bound to one direction, so two are made from the same
// 16 bytes.
struct Cipher {
    CipherKey encrypt, decrypt;
    CipherState state;
    explicit Cipher(const std::vector<BYTE>& key) {
        // EXPECT and not ASSERT, since gtest's fatal checks return from the function and cannot be
        // used in a constructor.
        EXPECT_EQ(CipherMakeKey(&encrypt, kCipherEncrypt, 128, key.data()), 1);
        EXPECT_EQ(CipherMakeKey(&decrypt, kCipherDecrypt, 128, key.data()), 1);
        // ECB chains nothing between blocks and takes no starting vector; passing one is refused,
        // as a later test shows.
        EXPECT_EQ(CipherInit(&state, kCipherModeECB, nullptr), 1);
    }
};

TEST(BlockCipher, MatchesTheFips197VectorsBothWays) {
    const struct {
        const char* key;
        const char* plain;
        const char* cipher;
    } vectors[] = {
        {"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734", "3925841d02dc09fbdc118597196a0b32"},
        {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a"},
    };
    for (const auto& v : vectors) {
        Cipher c(Unhex(v.key));
        BYTE out[16];
        // Both the length and the result count bits, so 128 is one block. The temporary vector
        // lives until the call is over, which keeps its data() valid.
        EXPECT_EQ(CipherEncryptBlocks(&c.state, &c.encrypt, Unhex(v.plain).data(), 128, out), 128);
        EXPECT_EQ(Hex(out, 16), v.cipher);
        EXPECT_EQ(CipherDecryptBlocks(&c.state, &c.decrypt, Unhex(v.cipher).data(), 128, out), 128);
        EXPECT_EQ(Hex(out, 16), v.plain);
    }
}

TEST(BlockCipher, EqualsOpensslEncOnRandomBlocks) {
    ScratchFolder folder;
    const std::string keyBytes = RandomBytes(16, 7);
    const std::vector<BYTE> key(keyBytes.begin(), keyBytes.end());
    const std::string plain = RandomBytes(16 * 37, 11);
    const auto in = folder.Write("plain", plain);
    const auto outPath = folder.path() / "cipher";
    // Without -nopad, openssl would append a padding block, making 608 bytes out of 592, and the
    // size check would fail.
    ToolOutput("openssl enc -aes-128-ecb -nopad -K " + Hex(key.data(), 16) + " -in '" + in.string() + "' -out '" +
        outPath.string() + "'");
    const std::string tool = ReadFileBytes(outPath);
    // Tells a tool that did not run apart from a wrong cipher, and stops before the comparison.
    ASSERT_EQ(tool.size(), plain.size()) << "openssl did not run";

    Cipher c(key);
    std::vector<BYTE> ours(plain.size()), back(plain.size());
    // 592 bytes are 4736 bits, all in whole blocks, so the calls must return this same number.
    const int bits = int(plain.size() * 8);
    EXPECT_EQ(CipherEncryptBlocks(&c.state, &c.encrypt, reinterpret_cast<const BYTE*>(plain.data()), bits, ours.data()),
              bits);
    EXPECT_EQ(std::string(ours.begin(), ours.end()), tool);
    EXPECT_EQ(CipherDecryptBlocks(&c.state, &c.decrypt, ours.data(), bits, back.data()), bits);
    EXPECT_EQ(std::string(back.begin(), back.end()), plain);
}

TEST(BlockCipher, ProcessesOnlyWholeBlocks) {
    Cipher c(std::vector<BYTE>(16, 0x5A));
    BYTE in[32] = {}, out[32];
    std::fill(out, out + 32, BYTE(0xEE));
    // 17 bytes hold one whole block. The result of 128 tells the caller that the last byte was not
    // processed.
    EXPECT_EQ(CipherEncryptBlocks(&c.state, &c.encrypt, in, 17 * 8, out), 128);
    for (int i = 16; i < 32; ++i) EXPECT_EQ(out[i], 0xEE) << "byte " << i << " of the cut block was written";
    // 127 bits are one short of a block, so nothing is done; 255 bits likewise count as one block,
    // not two.
    EXPECT_EQ(CipherDecryptBlocks(&c.state, &c.decrypt, in, 127, out), 0);
    EXPECT_EQ(CipherDecryptBlocks(&c.state, &c.decrypt, in, 0, out), 0);
    EXPECT_EQ(CipherDecryptBlocks(&c.state, &c.decrypt, in, 255, out), 128);
}

TEST(BlockCipher, RefusesWrongKeysModesAndDirections) {
    const BYTE material[16] = {};
    CipherKey key;
    CipherState state;
    BYTE block[16] = {};
    // This call and the three after it fail, so the key is still not made when the checks further
    // down use it.
    EXPECT_EQ(CipherMakeKey(&key, 2, 128, material), kCipherBadDirection);
    EXPECT_EQ(CipherMakeKey(&key, kCipherEncrypt, 192, material), kCipherBadKey);
    EXPECT_EQ(CipherMakeKey(&key, kCipherEncrypt, 128, nullptr), kCipherBadKey);
    EXPECT_EQ(CipherMakeKey(nullptr, kCipherEncrypt, 128, material), kCipherBadInstance);
    EXPECT_EQ(CipherInit(&state, 2, nullptr), kCipherBadMode);
    EXPECT_EQ(CipherInit(&state, kCipherModeECB, material), kCipherBadMode);
    // A key not yet made, an uninitialised state, a key of the other direction.
    EXPECT_EQ(CipherEncryptBlocks(&state, &key, block, 128, block), kCipherBadMode);
    ASSERT_EQ(CipherInit(&state, kCipherModeECB, nullptr), 1);
    EXPECT_EQ(CipherEncryptBlocks(&state, &key, block, 128, block), kCipherBadDirection);
    ASSERT_EQ(CipherMakeKey(&key, kCipherDecrypt, 128, material), 1);
    EXPECT_EQ(CipherEncryptBlocks(&state, &key, block, 128, block), kCipherBadDirection);
    // State and key direction are right this time, which leaves the null input as the only reason
    // to refuse.
    EXPECT_EQ(CipherDecryptBlocks(&state, &key, nullptr, 128, block), kCipherBadInstance);
}

}  // namespace
}  // namespace
}  // namespace CryptoTest_cpp
