/*
 * Checks a writer that appends raw values and zero-terminated strings to a growing buffer, and a
 * reader that takes them back. The bytes carry neither types nor lengths, so reads must match the
 * writes in kind and order. Write, Read and Skip answer 1 or 0, while the string reads answer a
 * new array or null. A failed read leaves the position where it was.
 */
#include "Foundation/ByteBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace ByteBufferTest_cpp {
namespace {
namespace {

TEST(MemoryWriter, GrowsToTwiceOrToWhatTheWriteNeeds) {
    CMemoryWriter zero(0);
    // A capacity of 0 is raised to 1; doubling 0 would get nowhere.
    EXPECT_EQ(zero.GetCapacity(), 1u);
    EXPECT_EQ(zero.Write("abcde", 5), 1);
    EXPECT_EQ(zero.GetCapacity(), 6u);  // 1 + 5 beats 2 * 1

    CMemoryWriter w(16);
    w.Write("0123456789", 10);
    EXPECT_EQ(w.GetCapacity(), 16u);
    w.Write("abcdefgh", 8);
    // 18 bytes are needed and twice 16 is more, so doubling wins here.
    EXPECT_EQ(w.GetCapacity(), 32u);
    EXPECT_EQ(w.GetSize(), 18u);
    EXPECT_EQ(std::memcmp(w.GetData(), "0123456789abcdefgh", 18), 0);
}

TEST(MemoryWriter, StringFormsKeepTheirTerminators) {
    struct Case {
        const char* name;
        int (*write)(CMemoryWriter&);
        // Sizes include terminators. The pair of L"a\U0001F4F7" takes two UTF-16 units, so with
        // 'a' and the terminator it makes 4 units, 8 bytes. A multi-string ends with an extra
        // empty string, here the literal's own terminator: "ab\0c\0" takes 6 bytes.
        uint32_t bytes;
    } cases[] = {
        {"empty wide", [](CMemoryWriter& w) { return w.WriteStringW(u""); }, 2},
        {"empty multi", [](CMemoryWriter& w) { return w.WriteMultiStringA(""); }, 1},
        {"empty wide multi", [](CMemoryWriter& w) { return w.WriteMultiStringW(u""); }, 2},
        {"8-bit", [](CMemoryWriter& w) { return w.WriteStringA("abc"); }, 4},
        {"wide", [](CMemoryWriter& w) { return w.WriteStringW(u"abc"); }, 8},
        {"program text", [](CMemoryWriter& w) { return w.WriteStringW(std::wstring_view(L"a\U0001F4F7")); }, 8},
        {"multi", [](CMemoryWriter& w) { return w.WriteMultiStringA("ab\0c\0"); }, 6},
        {"wide multi", [](CMemoryWriter& w) { return w.WriteMultiStringW(u"ab\0c\0"); }, 12},
    };
    for (const auto& c : cases) {
        CMemoryWriter w(4);
        EXPECT_EQ(c.write(w), 1) << c.name;
        EXPECT_EQ(w.GetSize(), c.bytes) << c.name;
    }
}

TEST(MemoryBuffers, RoundTripValueByValue) {
    // Starting at capacity 1 forces the buffer to grow, so earlier values must survive the move.
    CMemoryWriter w(1);
    const int32_t number = -123456;
    const double real = 2.5;
    w.Write(&number, sizeof number);
    w.WriteStringA("name");
    w.WriteStringW(std::wstring_view(L"caf\u00E9 \U0001F4F7"));
    w.WriteMultiStringA("a\0bc\0");
    w.WriteMultiStringW(u"x\0yz\0");
    w.Write(&real, sizeof real);

    CMemoryReader r(w.GetData(), w.GetSize());
    int32_t n = 0;
    ASSERT_EQ(r.Read(&n, sizeof n), 1);
    EXPECT_EQ(n, number);
    // The string reads hand over arrays that the caller must free with delete[], hence the array
    // form of unique_ptr.
    std::unique_ptr<char[]> a(r.ReadStringA());
    EXPECT_STREQ(a.get(), "name");
    std::unique_ptr<char16_t[]> wide(r.ReadStringW());
    EXPECT_EQ(std::u16string(wide.get()), u"caf\u00E9 \U0001F4F7");
    std::unique_ptr<char[]> multi(r.ReadMultiStringA());
    // Compared by length, since a string comparison would stop at the first zero and miss "bc" and
    // the closing zero.
    EXPECT_EQ(std::memcmp(multi.get(), "a\0bc\0\0", 6), 0);
    std::unique_ptr<char16_t[]> multiW(r.ReadMultiStringW());
    EXPECT_EQ(std::u16string(multiW.get(), 6), std::u16string(u"x\0yz\0\0", 6));
    double d = 0;
    ASSERT_EQ(r.Read(&d, sizeof d), 1);
    EXPECT_EQ(d, real);
    EXPECT_EQ(r.GetRemaining(), 0u);
}

TEST(MemoryReader, RefusesToReadPastTheEndAndStaysPut) {
    const char data[] = {'a', 'b', 'c', 'd', 'e'};
    CMemoryReader r(data, sizeof data);
    char out[8];
    EXPECT_EQ(r.Read(out, 6), 0);
    EXPECT_EQ(r.Skip(6), 0);
    // No zero byte lies within the five, so no string can be completed.
    EXPECT_EQ(r.ReadStringA(), nullptr);
    EXPECT_EQ(r.ReadStringW(), nullptr);
    EXPECT_EQ(r.ReadMultiStringA(), nullptr);
    EXPECT_EQ(r.GetRemaining(), 5u);
    EXPECT_EQ(r.Skip(5), 1);
    EXPECT_EQ(r.GetRemaining(), 0u);

    // A multi-string whose final empty string lies past the end.
    const char multi[] = {'a', 0, 'b', 0};
    CMemoryReader m(multi, sizeof multi);
    EXPECT_EQ(m.ReadMultiStringA(), nullptr);
    EXPECT_EQ(m.GetRemaining(), 4u);

    // An odd byte after wide units is not a unit.
    const char odd[] = {'a', 0, 0};
    CMemoryReader o(odd, sizeof odd);
    EXPECT_EQ(o.ReadStringW(), nullptr);
    const char empty[] = {0};
    CMemoryReader e(empty, 1);
    std::unique_ptr<char[]> emptyMulti(e.ReadMultiStringA());
    // An empty list is a valid array, distinct from the null of a failure, and its single zero is
    // consumed.
    ASSERT_NE(emptyMulti, nullptr);
    EXPECT_EQ(e.GetRemaining(), 0u);
}

}  // namespace
}  // namespace
}  // namespace ByteBufferTest_cpp
