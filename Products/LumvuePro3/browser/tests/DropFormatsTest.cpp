/*
 * Pins the layout of drop payloads by comparing written blocks with bytes built by hand and by
 * feeding blocks back to the readers. Header and Append16 assemble file lists without the writer,
 * so a mistake shared by writer and reader still shows. Damaged blocks must give no result at all,
 * which is a different answer from a valid but empty list.
 */
#include "Browser/DropFormats.h"

#include <gtest/gtest.h>

#include <cstring>

namespace DropFormatsTest_cpp {
namespace {
namespace {

// Builds the 20-byte header: the offset of the first path in bytes 0 to 3, the wide flag in bytes
// 16 to 19, zeros between. The usual offset is 20, right behind the header.
std::vector<uint8_t> Header(uint32_t offset, uint32_t wide) {
    std::vector<uint8_t> out(20, 0);
    std::memcpy(out.data(), &offset, 4);
    std::memcpy(out.data() + 16, &wide, 4);
    return out;
}

// Low byte first, whatever the host's order. Terminators are not added, so each caller spells out
// its zeros and can leave them off.
void Append16(std::vector<uint8_t>& out, std::u16string_view text) {
    for (char16_t c : text) {
        out.push_back(uint8_t(c));
        out.push_back(uint8_t(c >> 8));
    }
}

}  // namespace

TEST(DropFormats, FileListBytesAreTheLayout) {
    // The empty path must leave no trace: its lone terminator would follow that of "/a b" and end
    // the list early. The last character needs two UTF-16 units.
    const std::vector<uint8_t> bytes = WriteDropFiles({L"/a b", L"", L"/\U0001F600"});
    std::vector<uint8_t> expected = Header(20, 1);
    Append16(expected, u"/a b");
    Append16(expected, std::u16string_view(u"\0", 1));
    Append16(expected, u"/\U0001F600");
    Append16(expected, std::u16string_view(u"\0\0", 2));
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(ReadDropFiles(bytes), (std::vector<std::wstring>{L"/a b", L"/\U0001F600"}));
}

TEST(DropFormats, LongPathsAreReadWhole) {
    // 502 characters, so a reader with a short fixed buffer would cut the path or lose its
    // successor.
    const std::wstring longPath = L"/" + std::wstring(300, L'x') + L"/" + std::wstring(200, L'y');
    EXPECT_EQ(ReadDropFiles(WriteDropFiles({longPath, L"/next"})), (std::vector<std::wstring>{longPath, L"/next"}));
}

TEST(DropFormats, MalformedFileListsGiveNoPaths) {
    std::vector<uint8_t> unterminated = Header(20, 1);
    Append16(unterminated, u"/a");
    std::vector<uint8_t> outside = WriteDropFiles({L"/a"});
    outside[0] = 0xFF;  // offset past the block
    std::vector<uint8_t> inHeader = WriteDropFiles({L"/a"});
    inHeader[0] = 4;  // offset inside the header
    std::vector<uint8_t> oddByte = Header(20, 1);
    Append16(oddByte, u"/a");
    oddByte.push_back('b');
    // The 19-byte block is one byte short of a header; the odd one ends in half a UTF-16 unit.
    const std::vector<std::vector<uint8_t>> bad = {{}, std::vector<uint8_t>(19, 0), unterminated, outside, inHeader,
                                                   oddByte};
    for (const auto& block : bad) EXPECT_FALSE(ReadDropFiles(block)) << block.size();
    // A list that ends right after its last terminated path, and an empty one, are whole.
    std::vector<uint8_t> noFinalZero = Header(20, 1);
    Append16(noFinalZero, std::u16string_view(u"/a\0", 3));
    EXPECT_EQ(ReadDropFiles(noFinalZero), (std::vector<std::wstring>{L"/a"}));
    EXPECT_EQ(ReadDropFiles(Header(20, 1)), std::vector<std::wstring>{});
}

TEST(DropFormats, NarrowFileListIsUtf8) {
    std::vector<uint8_t> block = Header(20, 0);
    // The explicit length carries the embedded zeros along; a plain C string would stop after the
    // first path.
    for (char c : std::string("/caf\xc3\xa9\0/b\0\0", 12)) block.push_back(uint8_t(c));
    EXPECT_EQ(ReadDropFiles(block), (std::vector<std::wstring>{L"/caf\u00e9", L"/b"}));
}

TEST(DropFormats, SmallFormatsOnlyWithTheirExactSizes) {
    EXPECT_EQ(WriteCategoryDrop(0x0102030405060708), (std::vector<uint8_t>{8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(ReadCategoryDrop(WriteCategoryDrop(-5)), -5);
    EXPECT_EQ(ReadDropValue32(WriteDropValue32(0xDEADBEEF)), 0xDEADBEEFu);
    // Each reader is also offered the other's size, 8 here and 4 below, so one format cannot pass
    // for the other.
    for (size_t size : {0, 3, 5, 8}) EXPECT_FALSE(ReadDropValue32(std::vector<uint8_t>(size, 1))) << size;
    for (size_t size : {0, 4, 7, 9}) EXPECT_FALSE(ReadCategoryDrop(std::vector<uint8_t>(size, 1))) << size;
}

TEST(DropFormats, TheCatalogIdentityHoldsItsPathAndNothingBeyond) {
    const CatalogIdentity identity{0x0102030405060708, 42, L"/home/ann/Catalogs/Caf\u00e9"};
    const std::vector<uint8_t> block = WriteCatalogIdentity(identity);
    // The path has 23 characters, but its last one takes two bytes in UTF-8, hence 24 after the 20
    // fixed bytes.
    ASSERT_EQ(block.size(), 20u + 24u);
    EXPECT_EQ(std::vector<uint8_t>(block.begin(), block.begin() + 8), (std::vector<uint8_t>{8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(block[16], 24) << "the path's length in bytes of UTF-8";
    EXPECT_EQ(ReadCatalogIdentity(block), identity);
    std::vector<uint8_t> longer = block, shorter = block, broken = block;
    longer.push_back('x');
    shorter.pop_back();
    // The stored length still fits here, so only the check of the UTF-8 itself can refuse this
    // block.
    broken.back() = 0xC3;  // a lead byte without its follower
    for (const auto& bad : {longer, shorter, broken, std::vector<uint8_t>(19, 0)})
        EXPECT_FALSE(ReadCatalogIdentity(bad)) << bad.size();
}

TEST(DropFormats, CopiedFilesOfTheDesktop) {
    const std::string cut = WriteGnomeCopiedFiles(true, {L"/a b", L"/c"});
    EXPECT_EQ(cut, "cut\nfile:///a%20b\nfile:///c");
    const auto read = ReadGnomeCopiedFiles(cut);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->cut);
    EXPECT_EQ(read->paths, (std::vector<std::wstring>{L"/a b", L"/c"}));
    // A verb without paths is a valid, empty list; an unknown verb or empty text is no list.
    EXPECT_FALSE(ReadGnomeCopiedFiles("cut")->paths.size());
    EXPECT_FALSE(ReadGnomeCopiedFiles("copy\r\n")->cut);
    EXPECT_FALSE(ReadGnomeCopiedFiles("move\nfile:///a"));
    EXPECT_FALSE(ReadGnomeCopiedFiles(""));
    EXPECT_EQ(ReadKdeCutSelection("1"), true);
    EXPECT_EQ(ReadKdeCutSelection(std::string_view("0\n\0", 3)), false);
    EXPECT_FALSE(ReadKdeCutSelection("yes"));
}

}  // namespace
}  // namespace DropFormatsTest_cpp
