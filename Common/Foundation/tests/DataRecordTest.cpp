/*
 * Checks byte fields of variable length and records made of a fixed number of them. A field owns
 * raw bytes and offers comparison, resizing, copying and joining; a record stores integers and
 * pointer-sized words as the bytes of its fields. Access out of range returns a neutral result and
 * does not fail hard.
 */
#include "Foundation/DataRecord.h"

#include <gtest/gtest.h>

#include <cstring>

namespace DataRecordTest_cpp {
namespace {

TEST(DataField, EqualityAndOrder) {
    const uint8_t ab[] = {1, 2, 3};
    DataField two(ab, 2), three(ab, 3), empty;
    EXPECT_FALSE(two == three);
    EXPECT_TRUE(two != three);
    EXPECT_TRUE(empty == DataField());
    EXPECT_FALSE(empty == two);
    EXPECT_TRUE(empty < two);
    EXPECT_TRUE(two > empty);
    EXPECT_FALSE(empty < empty);

    const uint8_t low[] = {0x01, 0xFF}, high[] = {0x80, 0x00};
    // The first byte decides, 0x01 against 0x80; as signed chars 0x80 would be negative and the
    // order would flip.
    EXPECT_TRUE(DataField(low, 2) < DataField(high, 2));  // unsigned bytes
    EXPECT_TRUE(DataField(high, 2) > DataField(low, 2));
    // Over the left operand's length a prefix compares equal: neither is smaller.
    EXPECT_FALSE(two < three);
    // A shorter right operand is never read past.
    EXPECT_TRUE(three > two);
}

TEST(DataField, SizingCopyingAndConcatenation) {
    DataField f;
    EXPECT_EQ(f.SetSize(4), 1);
    EXPECT_EQ(f.GetSize(), 4u);
    // Newly sized bytes are zero, and index 4 is one past the end.
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(*f.At(i), 0);
    EXPECT_EQ(f.At(4), nullptr);
    EXPECT_EQ(f.SetSize(0), 1);
    EXPECT_EQ(f.GetData(), nullptr);

    const char text[] = "hello world";
    // Offset 6 and length 5 select the last word.
    DataField part(text, 6, 5);
    EXPECT_EQ(std::memcmp(part.GetData(), "world", 5), 0);
    DataField joined = DataField(text, 5).Concat(part);
    EXPECT_EQ(joined.GetSize(), 10u);
    EXPECT_EQ(std::memcmp(joined.GetData(), "helloworld", 10), 0);
    DataField copy = joined;
    EXPECT_TRUE(copy == joined);
    copy = DataField();
    EXPECT_EQ(copy.GetSize(), 0u);
}

TEST(DataRecord, FieldsIntsAndWords) {
    DataRecord rec(3);
    EXPECT_EQ(rec.GetFieldCount(), 3u);
    EXPECT_EQ(rec.SetInt(0, 0x1234), 1);
    EXPECT_EQ(rec.GetField(0).GetSize(), 4u);
    // The four bytes are 34 12 00 00.
    EXPECT_EQ(*rec.GetField(0).At(0), 0x34);  // machine order, little-endian
    EXPECT_EQ(rec.GetInt(0), 0x1234);
    int dummy = 0;
    EXPECT_EQ(rec.SetWord(1, reinterpret_cast<intptr_t>(&dummy)), 1);
    EXPECT_EQ(rec.GetField(1).GetSize(), sizeof(intptr_t));
    EXPECT_EQ(reinterpret_cast<int*>(rec.GetWord(1)), &dummy);
    EXPECT_EQ(rec.GetInt(2), 0);  // empty field reads as 0
    EXPECT_EQ(rec.SetInt(3, 1), 0);  // out of range
    // Reading an absent field gives an empty one, while writing to one returns 0.
    EXPECT_EQ(rec.GetField(7).GetSize(), 0u);
    uint8_t two[] = {0xAA, 0xBB};
    rec.SetField(2, DataField(two, 2));
    // Bytes AA BB are the low half of the integer; the missing upper bytes count as zero.
    EXPECT_EQ(rec.GetInt(2), 0xBBAA);

    DataRecord copy = rec;
    EXPECT_TRUE(copy == rec);
    // The copy has its own bytes, so this change does not reach rec and the two now differ.
    copy.SetInt(0, 1);
    EXPECT_FALSE(copy == rec);
    // All fields are empty here, so only the field count makes them unequal.
    EXPECT_FALSE(DataRecord(2) == DataRecord(3));
    EXPECT_EQ(DataRecord().GetFieldCount(), 0u);
}

}  // namespace
}  // namespace DataRecordTest_cpp
