/*
 * Reads seed files of binary records through IDBItem::ReadRecord and compares the decoded fields
 * with known values. ReadRecord takes a cursor and a count of remaining bytes: on success it moves
 * both past the record, so calls can be chained, and on failure it returns -1 and leaves cursor,
 * count and item as they were. Both records of the "items" seed share the same fixed numbers,
 * while shortened and damaged copies probe the length checks.
 */
#include "Catalog/util/IDBItem.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace IDBItemTest_cpp {
namespace {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Seed(const char* name) {
    // Binary mode keeps the bytes as stored, with no line-end translation on Windows. A seed that
    // cannot be opened is a non-fatal failure here and gives an empty vector.
    std::ifstream in(LUMVUE_TEST_DATA + "/../../fuzz/corpus/IDBItem/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void ExpectFixedPart(const IDBItem& item) {
    // The largest and smallest int32_t show that the full 32 bits arrive with the sign in place.
    const int32_t ints[9] = {1, -2, 3, 0x7FFFFFFF, int32_t(0x80000000u), 6, 7, 8, 9};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(item.m_int[i], ints[i]) << i;
    EXPECT_EQ(item.m_short1, 0x1234);
    // Read as unsigned, 0xFEDC is 65244; sign-extended it would be -292 and differ from the
    // literal.
    EXPECT_EQ(item.m_short2, 0xFEDC);
    EXPECT_EQ(item.m_byte1, 7);
    EXPECT_EQ(item.m_byte2, 200);
    EXPECT_EQ(item.m_short3, 0xBEEF);
}

// Two records written one after the other by fuzz/make_util_seeds.py from the layout: the
// first with every optional number, the second without C, so D and E sit 4 bytes earlier.
TEST(IDBItem, ReadsIndependentlyWrittenRecords) {
    const Bytes bytes = Seed("items");
    const uint8_t* cursor = bytes.data();
    uint32_t remaining = uint32_t(bytes.size());

    IDBItem first;
    ASSERT_EQ(first.ReadRecord(&cursor, &remaining), 0);
    // A record opens with its own length, low byte first, and that length counts the two length
    // bytes too.
    const uint32_t firstLength = uint32_t(bytes[0] | bytes[1] << 8);
    EXPECT_EQ(cursor, bytes.data() + firstLength);
    EXPECT_EQ(remaining, bytes.size() - firstLength);
    EXPECT_EQ(first.m_flags, 0x3E);
    ExpectFixedPart(first);
    const std::string texts[5] = {"IMG_0001.JPG", "", "C:\\Photos", "caption \xe9", ""};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(first.m_text[i], texts[i]) << i;
    EXPECT_EQ(first.m_optA, -5);
    EXPECT_EQ(first.m_optB, 0xABCD);
    EXPECT_EQ(first.m_optC, 123456);
    EXPECT_EQ(first.m_optD, -1);
    EXPECT_EQ(first.m_optE, 42);

    IDBItem second;
    ASSERT_EQ(second.ReadRecord(&cursor, &remaining), 0);
    EXPECT_EQ(remaining, 0u);
    EXPECT_EQ(cursor, bytes.data() + bytes.size());
    // 0x3E and 0x36 differ in 0x08, the flag bit of C. With it clear, the reader must take D from
    // where C would have been.
    EXPECT_EQ(second.m_flags, 0x36);
    ExpectFixedPart(second);
    EXPECT_EQ(second.m_optA, -5);
    EXPECT_EQ(second.m_optB, 0xABCD);
    EXPECT_FALSE(second.m_optC);
    EXPECT_EQ(second.m_optD, -1);
    EXPECT_EQ(second.m_optE, 42);

    EXPECT_EQ(second.ReadRecord(&cursor, &remaining), -1);  // nothing left

    IDBItem plain;
    const Bytes none = Seed("no_optionals");
    cursor = none.data();
    remaining = uint32_t(none.size());
    ASSERT_EQ(plain.ReadRecord(&cursor, &remaining), 0);
    EXPECT_FALSE(plain.m_optA || plain.m_optB || plain.m_optC || plain.m_optD || plain.m_optE);
    for (const auto& text : plain.m_text) EXPECT_TRUE(text.empty());
}

// A record may end before its flagged numbers: those are simply not there.
TEST(IDBItem, FlaggedNumbersPastAShortRecordAreAbsent) {
    Bytes bytes = Seed("items");
    const uint32_t firstLength = uint32_t(bytes[0] | bytes[1] << 8);
    bytes.resize(firstLength - 12);  // ends right after B: C, D and E go
    // The stored length must shrink with the bytes, or the record would claim more than is there
    // and be refused. The flags still announce C, D and E.
    bytes[0] = uint8_t(bytes.size());
    const uint8_t* cursor = bytes.data();
    uint32_t remaining = uint32_t(bytes.size());
    IDBItem item;
    ASSERT_EQ(item.ReadRecord(&cursor, &remaining), 0);
    EXPECT_EQ(item.m_optB, 0xABCD);
    EXPECT_FALSE(item.m_optC || item.m_optD || item.m_optE);
}

TEST(IDBItem, DamagedRecordsLeaveCursorAndItemAlone) {
    const Bytes good = Seed("no_optionals");
    struct Case { const char* name; Bytes bytes; };
    const Case cases[] = {
        {"length_60", Seed("length_60")},
        {"negative_length", Seed("negative_length")},
        {"text_past_end", Seed("text_past_end")},
        {"optional_straddles", Seed("optional_straddles")},
        {"length beyond the bytes", Bytes(good.begin(), good.end() - 1)},
        {"three bytes", Bytes(good.begin(), good.begin() + 3)},
        {"empty", Bytes()},
    };
    for (const Case& c : cases) {
        const uint8_t* cursor = c.bytes.data();
        uint32_t remaining = uint32_t(c.bytes.size());
        IDBItem item;
        // Marker values set before the call: a reader that filled in fields before it had checked
        // the whole record would overwrite them.
        item.m_flags = 99;
        item.m_text[0] = "kept";
        EXPECT_EQ(item.ReadRecord(&cursor, &remaining), -1) << c.name;
        EXPECT_EQ(cursor, c.bytes.data()) << c.name;
        EXPECT_EQ(remaining, c.bytes.size()) << c.name;
        EXPECT_EQ(item.m_flags, 99) << c.name;
        EXPECT_EQ(item.m_text[0], "kept") << c.name;
    }
}

}  // namespace
}  // namespace
}  // namespace IDBItemTest_cpp
