/*
 * Checks a bounds-checked reader over a byte buffer: integers in both byte orders, the failure
 * state that sticks, subranges near the 64-bit limit, and views and copies.
 */
#include "Win/ByteCursor.h"

#include <gtest/gtest.h>

#include <vector>

namespace ByteCursorTest_cpp {
namespace {

using win::ByteCursor;
using win::ByteOrder;

TEST(ByteCursor, ReadsBothByteOrders) {
    const uint8_t data[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
    ByteCursor le(data, sizeof data);
    EXPECT_EQ(le.u16(), 0x0201);
    // The first read took two bytes, so this one starts at offset 2 and takes 03 04 05 06, lowest
    // byte first.
    EXPECT_EQ(le.u32(), 0x06050403u);
    ByteCursor be(data, sizeof data, ByteOrder::Big);
    EXPECT_EQ(be.u64(), 0x0102030405060708ull);
    EXPECT_TRUE(be.empty());
    EXPECT_TRUE(be.ok());
}

TEST(ByteCursor, AFailedReadLeavesThePositionAndSticks) {
    const uint8_t data[] = {0xFF, 0xFE, 0xFD};
    ByteCursor c(data, sizeof data);
    EXPECT_EQ(c.u16(), 0xFEFF);
    EXPECT_FALSE(c.u16());          // one byte left
    EXPECT_EQ(c.position(), 2u);
    EXPECT_FALSE(c.ok());
    EXPECT_FALSE(c.u8());           // a failed cursor stays failed
}

TEST(ByteCursor, RangesThatWouldWrapAreRefused) {
    // With 16 bytes, offset ~0 plus count 2 wraps to 1, which a plain test of the sum would
    // accept. Offset 16 with count 0 is valid, 17 is not.
    std::vector<uint8_t> data(16);
    const struct {
        uint64_t offset, count;
        bool fits;
    } cases[] = {
        {0, 16, true},  {16, 0, true},  {8, 8, true},           {8, 9, false},
        {17, 0, false}, {1, ~0ull, false}, {~0ull, 2, false},   {~0ull - 1, 4, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.offset << "+" << k.count);
        ByteCursor c(data);
        auto sub = c.sub(k.offset, k.count);
        EXPECT_EQ(sub.ok(), k.fits);
        // A refused subrange fails the parent cursor too, hence the fresh cursor for seek and
        // skip.
        EXPECT_EQ(c.ok(), k.fits);
        ByteCursor s(data);
        EXPECT_EQ(s.seek(k.offset) && s.skip(k.count), k.fits);
    }
}

TEST(ByteCursor, ViewsAndCopiesStayInside) {
    const uint8_t data[] = {'a', 'b', 'c', 'd'};
    ByteCursor c(data, sizeof data);
    auto view = c.bytes(3);
    ASSERT_TRUE(view);
    EXPECT_EQ(std::string(view->begin(), view->end()), "abc");
    char out[2] = {};
    // One byte is left after the view, so nothing is copied, not even that byte.
    EXPECT_FALSE(c.copy(out, 2));
    EXPECT_EQ(out[0], 0);
}

}  // namespace
}  // namespace ByteCursorTest_cpp
