/*
 * Checks String as a sequence of UTF-16 units: searching, editing, comparing, hashing and
 * converting to and from wide, multibyte and DataField forms. Most cases are small literals with
 * the result written beside them. Lengths, order and hashes go by units, so a character outside
 * the basic plane counts as two.
 */
#include "Foundation/String.h"

#include "Foundation/DataRecord.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace StringTest_cpp {
namespace {

// Find returns 0 for no match, so a match at index 0 needs another value, -1. The result can be
// tested as true or false but must not be used directly as an index.
TEST(String, FindMarksAMatchAtZeroAsMinusOne) {
    struct Case {
        const char16_t* text;
        const char16_t* find;
        int32_t expected;
    };
    const Case cases[] = {{u"abc", u"a", -1}, {u"abc", u"b", 1}, {u"abc", u"x", 0}, {u"abcbc", u"bc", 1}};
    for (const auto& c : cases) EXPECT_EQ(String(c.text).Find(c.find), c.expected);
}

TEST(String, EditingOperations) {
    // Separators at both ends go and inner runs shrink to one.
    EXPECT_EQ(String(u",,a,,b,").Collapse(u','), u"a,b");
    EXPECT_EQ(String(u"abc").Collapse(u','), u"abc");
    EXPECT_EQ(String(u",,,").Collapse(u','), u"");
    EXPECT_EQ(String(u"xxabcxx").Trim(u'x'), u"abc");
    EXPECT_EQ(String(u"xxx").Trim(u'x'), u"");
    EXPECT_EQ(String(u"").Trim(u'x'), u"");
    // Only the ends are trimmed; the space inside stays.
    EXPECT_EQ(String(u" \tab c\t ").TrimAny(u" \t"), u"ab c");
    EXPECT_EQ(String(u"MiXeD 1").ToLower(), u"mixed 1");

    String s(u"a-b-c");
    EXPECT_EQ(s.Replace(u"-", u"+"), 2);
    EXPECT_EQ(s, u"a+b+c");
    EXPECT_EQ(s.Replace(u"x", u"y"), 0);
    EXPECT_EQ(s, u"a+b+c");
    // An empty search text matches nothing, so the call replaces nothing.
    EXPECT_EQ(s.Replace(u"", u"y"), 0);
    String overlap(u"aaa");
    EXPECT_EQ(overlap.Replace(u"aa", u"b"), 1);  // left to right, no overlaps
    EXPECT_EQ(overlap, u"ba");
}

TEST(String, OrderingComparesUnsignedUnits) {
    EXPECT_TRUE(String(u"B") < String(u"a"));
    EXPECT_TRUE(String(u"ab") < String(u"abc"));
    EXPECT_TRUE(String(u"abc") > u"ab");
    EXPECT_TRUE(String(u"abc") != String(u"abd"));
    // U+1F600 is the units D83D DE00 and sorts below U+FF01, a single unit.
    String emoji(u"\U0001F600");
    EXPECT_EQ(emoji.GetLength(), 2u);
    EXPECT_EQ(emoji.GetByteLength(), 4u);
    EXPECT_TRUE(emoji < String(u"\uFF01"));
    EXPECT_TRUE(String(u"\u00E9") > String(u"z"));
}

TEST(String, CaseInsensitiveOperationsFoldAsciiOnly) {
    EXPECT_TRUE(String(u"Hello").ContainsNoCase(u"ELL"));
    EXPECT_FALSE(String(u"Hello").Contains(u"ELL"));
    EXPECT_TRUE(String(u"ABC").EqualsNoCase(u"abc"));
    // Upper and lower case é differ here, because only ASCII letters are folded.
    EXPECT_FALSE(String(u"\u00C9").EqualsNoCase(u"\u00E9"));
    EXPECT_FALSE(String(u"ab").EqualsNoCase(u"abc"));
}

TEST(String, ConversionsAtTheBoundaries) {
    String wide(L"caf\u00E9 \U0001F600");
    // Five units for "café" and the space, plus two for the emoji.
    EXPECT_EQ(wide.GetLength(), 7u);
    EXPECT_EQ(wide.ToWide(), L"caf\u00E9 \U0001F600");

    char buffer[16];
    EXPECT_EQ(String(u"abc").ToMultiByte(buffer, 3), 0);  // no room for the terminator
    EXPECT_EQ(String(u"abc").ToMultiByte(buffer, 4), 1);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(String(u"\u00E9").ToMultiByte(buffer, 2), 0);  // two UTF-8 bytes plus terminator
    String back;
    back.AssignMultiByte("caf\xC3\xA9");
    EXPECT_EQ(back, u"caf\u00E9");

    DataField field(String(u"hi"));
    // Two units of two bytes each; the terminator is not stored.
    EXPECT_EQ(field.GetSize(), 4u);
    EXPECT_EQ(String(field), u"hi");
    uint8_t odd[] = {'a', 0, 'b'};
    // 3 / 2 gives one unit, and the odd last byte is dropped.
    EXPECT_EQ(String(DataField(odd, 3)), u"a");  // size / 2 units

    String nul(static_cast<const char16_t*>(nullptr));
    EXPECT_EQ(nul.GetLength(), 0u);
    EXPECT_EQ(*nul.GetBuffer(), u'\0');
    EXPECT_EQ(String(u"abcdef", 3), u"abc");
}

TEST(String, ConcatenationAndHashing) {
    String s = u"a" + String(u"b") + u'c';
    s += u"d";
    s += u'e';
    s += String(u"f");
    EXPECT_EQ(s, u"abcdef");
    EXPECT_EQ(u'x' + String(u"y"), u"xy");
    std::unordered_set<String> set{String(u"a"), String(u"b"), String(u"a")};
    EXPECT_EQ(set.size(), 2u);
    // Both literals spell the same two units, so the hashes must agree.
    EXPECT_EQ(String(u"\U0001F600").Hash(), String(u"\xD83D\xDE00").Hash());
}

}  // namespace
}  // namespace StringTest_cpp
