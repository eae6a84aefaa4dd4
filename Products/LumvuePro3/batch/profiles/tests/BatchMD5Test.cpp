// Batch digests against the RFC 1321 suite and against md5sum on the same bytes.
#include "BatchProfiles/BatchMD5.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "Rfc1321Suite.h"
#include "ScratchFolder.h"
#include "ToolOutput.h"
#include "Win/TextCodec.h"

namespace BatchMD5Test_cpp {
namespace {
namespace {

// The standard fixes the sequence of mt19937 for a given seed, so a failing case can be repeated
// with the same bytes.
std::string RandomBytes(size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string out(n, '\0');
    for (auto& c : out) c = char(random());
    return out;
}

std::string Digest(const std::string& bytes) {
    return win::WideToUtf8(CBatchMD5::DigestOfBuffer(bytes.data(), bytes.size()));
}

TEST(BatchMD5, MatchesTheRfc1321TestSuite) {
    for (const auto& c : kRfc1321Suite) EXPECT_EQ(Digest(c.message), c.digest) << '"' << c.message << '"';
}

// Around the padding: from 56 bytes on it takes a second block.
TEST(BatchMD5, EqualsMd5sumAroundTheBlockSize) {
    ScratchFolder folder;
    // Padding adds one byte and an 8-byte length: 55 + 9 fills one block of 64 exactly and 119 + 9
    // fills two, so 56 and 120 each need another block.
    for (size_t size : {0, 1, 55, 56, 57, 63, 64, 65, 119, 120, 128, 4097}) {
        const std::string bytes = RandomBytes(size, unsigned(size) + 1);
        const auto path = folder.Write("bytes", bytes);
        // Reading from standard input keeps the path out of md5sum's output; the first 32
        // characters are the digest.
        const std::string tool = ToolOutput("md5sum < '" + path.string() + "'").substr(0, 32);
        ASSERT_EQ(tool.size(), 32u) << "md5sum did not run";
        EXPECT_EQ(Digest(bytes), tool) << size << " bytes";
    }
}

TEST(BatchMD5, UpdatesOfAnySizesGiveTheDigestOfTheWhole) {
    std::mt19937 random(244);
    for (int round = 0; round < 50; ++round) {
        const std::string bytes = RandomBytes(random() % 3000, unsigned(round));
        CBatchMD5 digest;
        for (size_t at = 0; at < bytes.size();) {
            // Pieces run from 0 to 129 bytes, so they can be empty, part of a block or more than
            // two blocks. An empty piece leaves the position alone and the next draw goes on.
            const size_t piece = std::min<size_t>(bytes.size() - at, random() % 130);
            digest.Update(bytes.data() + at, piece);
            at += piece;
        }
        ASSERT_EQ(win::WideToUtf8(digest.GetDigestText()), Digest(bytes)) << bytes.size();
        // Spent, until started again.
        EXPECT_EQ(digest.GetDigestText(), L"");
        digest.Init();
        digest.Update("abc", 3);
        EXPECT_EQ(digest.GetDigestText(), L"900150983cd24fb0d6963f7d28e17f72");
    }
}

TEST(BatchMD5, FilesAndBuffersShareOneDigest) {
    ScratchFolder folder;
    // 70000 bytes are 1093 whole blocks and 48 bytes over.
    const std::string bytes = RandomBytes(70000, 9);
    const auto path = folder.Write("file", bytes);
    // The caller owns the returned array. The assertion comes before the comparisons because they
    // read through the pointer.
    std::unique_ptr<char[]> file(MD5FileHex(path.c_str()));
    ASSERT_TRUE(file);
    EXPECT_EQ(file.get(), Digest(bytes));
    EXPECT_EQ(file.get(), ToolOutput("md5sum < '" + path.string() + "'").substr(0, 32));
}

}  // namespace
}  // namespace
}  // namespace BatchMD5Test_cpp
