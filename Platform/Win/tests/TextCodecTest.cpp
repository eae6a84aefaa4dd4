/*
 * Checks conversions between UTF-8, UTF-16, wide strings, little-endian UTF-16 bytes and
 * Windows-1252. Well-formed text must survive the round trips, while malformed input is replaced
 * with U+FFFD instead of failing. Byte buffers and length limits are tested at their edges:
 * terminators, odd sizes, null and cuts inside a character.
 */
#include "Win/TextCodec.h"

#include <gtest/gtest.h>

namespace TextCodecTest_cpp {
namespace {
namespace {

struct Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

TEST(TextCodec, RoundTripsAcrossAllEncodings) {
    const Case cases[] = {
        {"empty", "", u""},
        {"ascii", "abc", u"abc"},
        {"latin", "caf\xC3\xA9", u"caf\u00E9"},
        {"cjk", "\xE5\x86\x99\xE7\x9C\x9F", u"\u5199\u771F"},
        {"astral", "\xF0\x9F\x93\xB7", u"\U0001F4F7"},  // camera emoji: two UTF-16 units
        {"mixed", "a\xF0\x9F\x93\xB7z", u"a\U0001F4F7z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The wide form has no expected literal of its own; it is proved by converting it back to
        // both other encodings.
        std::wstring wide = win::Utf8ToWide(c.utf8);
        EXPECT_EQ(win::WideToUtf8(wide), c.utf8);
        EXPECT_EQ(win::WideToUtf16(wide), c.utf16);
        EXPECT_EQ(win::Utf16ToWide(c.utf16), wide);
        EXPECT_EQ(win::Utf16ToUtf8(c.utf16), c.utf8);
        EXPECT_EQ(win::Utf8ToUtf16(c.utf8), c.utf16);
        // Counts UTF-16 units, not characters: "mixed" has three characters but gives 4.
        EXPECT_EQ(win::Utf16Length(wide), c.utf16.size());
    }
}

// A cut-off but valid beginning is replaced as one piece, so E5 86 gives one U+FFFD. ED can't be
// followed by A0, so there the three bytes are replaced one by one.
TEST(TextCodec, MalformedInputBecomesReplacementCharacters) {
    const struct {
        const char* name;
        std::string utf8;
        std::u16string expected;
    } cases[] = {
        {"lone continuation", "a\x80z", u"a\uFFFDz"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"truncated sequence", "\xE5\x86", u"\uFFFD"},
        {"beyond unicode", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(win::Utf8ToUtf16(c.utf8), c.expected);
    }
    // A lone surrogate in UTF-16 input is replaced as well.
    EXPECT_EQ(win::Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(TextCodec, Utf16LittleEndianBytesCarryTheStoredSize) {
    // A string of 3 characters is stored as 8 bytes with its terminator.
    auto bytes = win::WideToUtf16LE(L"abc", true);
    // Must stop the test on failure, since the lines below index up to byte 7.
    ASSERT_EQ(bytes.size(), 8u);
    EXPECT_EQ(bytes[0], 'a');
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[6], 0);
    EXPECT_EQ(bytes[7], 0);
    EXPECT_EQ(win::Utf16LEToWide(bytes.data(), bytes.size()), L"abc");

    // Two surrogate units of 2 bytes, with no terminator added.
    EXPECT_EQ(win::WideToUtf16LE(L"\U0001F4F7", false).size(), 4u);
    // An odd trailing byte and data after the terminator are ignored.
    const uint8_t odd[] = {'h', 0, 'i', 0, 'x'};
    EXPECT_EQ(win::Utf16LEToWide(odd, sizeof odd), L"hi");
    const uint8_t stop[] = {'a', 0, 0, 0, 'b', 0};
    EXPECT_EQ(win::Utf16LEToWide(stop, sizeof stop), L"a");
    // A null pointer gives an empty string even with a nonzero size.
    EXPECT_EQ(win::Utf16LEToWide(nullptr, 4), L"");
}

TEST(TextCodec, ValidUtf8AndWindows1252) {
    EXPECT_TRUE(win::IsValidUtf8(""));
    // Validity therefore can't be found by decoding and searching for U+FFFD.
    EXPECT_TRUE(win::IsValidUtf8("caf\xC3\xA9 \xEF\xBF\xBD \xF0\x9F\x93\xB7"));  // U+FFFD itself is fine
    for (const char* bad : {"caf\xE9", "\xC0\xAF", "\xED\xA0\x80", "\xE5\x86", "\xF4\x90\x80\x80"})
        EXPECT_FALSE(win::IsValidUtf8(bad)) << bad;
    // Latin-1 letters, the euro sign and quotes of the 0x80 row, and an undefined byte.
    EXPECT_EQ(win::Cp1252ToUtf8("Z\xFCrich \x80 \x93q\x94 \x81"),
              "Z\xC3\xBCrich \xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D \xC2\x81");
}

TEST(TextCodec, TruncateUtf8KeepsWholeCharacters) {
    const std::string text = "a\xC3\xA9\xF0\x9F\x93\xB7";  // 1 + 2 + 4 bytes
    EXPECT_EQ(win::TruncateUtf8(text, 100), text);
    EXPECT_EQ(win::TruncateUtf8(text, 3), "a\xC3\xA9");
    EXPECT_EQ(win::TruncateUtf8(text, 2), "a");
    // The limit is in bytes: 6 would leave 3 of the emoji's 4 bytes, so the result falls back to 3
    // bytes.
    EXPECT_EQ(win::TruncateUtf8(text, 6), "a\xC3\xA9");
    EXPECT_EQ(win::TruncateUtf8(text, 0), "");
}

}  // namespace
}  // namespace
}  // namespace TextCodecTest_cpp
