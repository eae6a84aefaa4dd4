/*
 * Runs the 8-bit and UTF-16 forms of a Base64 coder against fixed vectors, malformed text, short
 * buffers and round trips. The vector and round-trip tests size their output with
 * Base64EncodedLength, which counts no terminator, so the filled string can be compared whole.
 * Decoding reports its length through a count, and tests preset it to 99 where a call that failed
 * to store it should show. An error can come with a partial result, so both status and count are
 * checked.
 */
#include "Foundation/Base64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace Base64Test_cpp {
namespace {
namespace {

// RFC 4648, section 10.
const struct {
    // The lengths 0 to 6 meet each remainder modulo 3 at least twice: remainder 1 ends in two
    // pads, remainder 2 in one, remainder 0 in none.
    const char* plain;
    const char* encoded;
} kVectors[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
                {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};

TEST(Base64, EncodesTheRfcVectorsInBothForms) {
    for (const auto& v : kVectors) {
        const std::string plain = v.plain;
        const BYTE* in = reinterpret_cast<const BYTE*>(plain.c_str());  // never null, even when empty
        const size_t n = plain.size();
        // Must hold before going on, because both output buffers below take this size. For "foob",
        // 4 bytes make two groups and so 8 characters.
        ASSERT_EQ(Base64EncodedLength(n), std::strlen(v.encoded));
        // '#' is not in the alphabet, so a position the encoder leaves unwritten shows up in the
        // comparison.
        std::string out(Base64EncodedLength(n), '#');
        EXPECT_EQ(Base64Encode(out.data(), out.size(), in, n), S_OK);
        EXPECT_EQ(out, v.encoded);
        std::u16string outW(Base64EncodedLength(n), u'#');
        EXPECT_EQ(Base64EncodeW(outW.data(), outW.size(), in, n), S_OK);
        EXPECT_EQ(outW, std::u16string(v.encoded, v.encoded + std::strlen(v.encoded)));
    }
}

TEST(Base64, DecodesTheRfcVectorsInBothForms) {
    for (const auto& v : kVectors) {
        const std::string enc = v.encoded;
        // Zero characters of input give E_POINTER when decoding, as StatusCodes shows, so the
        // empty vector has no successful decode to compare.
        if (enc.empty()) continue;
        // Three bytes for every four characters is the upper bound. "Zg==" gets 3 bytes of room
        // but decodes to 1, which is why the comparisons cut at count.
        std::vector<BYTE> out(enc.size() / 4 * 3);
        DWORD count = 99;
        EXPECT_EQ(Base64Decode(out.data(), out.size(), &count, enc.data(), enc.size()), S_OK) << enc;
        EXPECT_EQ(std::string(out.begin(), out.begin() + count), v.plain);
        const std::u16string encW(enc.begin(), enc.end());
        count = 99;
        EXPECT_EQ(Base64DecodeW(out.data(), out.size(), &count, encW.data(), encW.size()), S_OK) << enc;
        EXPECT_EQ(std::string(out.begin(), out.begin() + count), v.plain);
    }
}

TEST(Base64, StatusCodes) {
    char out[8];
    BYTE in[4] = {1, 2, 3, 4};
    // A group takes one to three bytes; 0 and 4 are the nearest lengths outside that range.
    EXPECT_EQ(Base64EncodeGroup(out, in, 0), E_INVALIDARG);
    EXPECT_EQ(Base64EncodeGroup(out, in, 4), E_INVALIDARG);
    EXPECT_EQ(Base64EncodeGroup(nullptr, in, 1), E_POINTER);
    EXPECT_EQ(Base64Encode(nullptr, 8, in, 3), E_POINTER);
    EXPECT_EQ(Base64Encode(out, 8, nullptr, 3), E_POINTER);
    // Encoding nothing succeeds, unlike decoding nothing below.
    EXPECT_EQ(Base64Encode(out, 8, in, 0), S_OK);
    EXPECT_EQ(Base64Encode(out, 7, in, 4), kBase64BufferTooSmall);  // needs 8
    DWORD count = 0;
    BYTE bytes[8];
    // The text pointer is good here; the zero length alone brings E_POINTER.
    EXPECT_EQ(Base64Decode(bytes, 8, &count, "Zg==", 0), E_POINTER);
    EXPECT_EQ(Base64Decode(bytes, 8, nullptr, "Zg==", 4), E_POINTER);
    EXPECT_EQ(Base64DecodeGroup(nullptr, 3, &count, "Zg==", 4), E_POINTER);
    EXPECT_STREQ(Base64GetAlphabet(), "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    EXPECT_EQ(std::u16string(Base64GetAlphabetW()).size(), 64u);
}

// Decoding goes group by group. A bad character drops its whole group but keeps the groups before
// it: "Zm9vZ*9v" gives E_UNEXPECTED with "foo". A pad in third or fourth place ends decoding with
// success, even if text follows or the last pad is absent; a pad in second place is an error.
TEST(Base64, DecodingStopsAtPaddingAndAtBadCharacters) {
    struct Case {
        const char* name;
        // A std::string, not a char pointer, because one case holds a zero character at which a C
        // string would end.
        std::string text;
        HRESULT status;
        std::string bytes;
    } cases[] = {
        {"two bytes", "Zm8=", S_OK, "fo"},
        {"full group then ==", "Zm9vYg==", S_OK, "foob"},
        {"padded group ends decoding", "Zg==Zm9v", S_OK, "f"},
        {"asterisk in first group", "Zm*v", E_UNEXPECTED, ""},
        {"asterisk in second group", "Zm9vZ*9v", E_UNEXPECTED, "foo"},
        {"six characters then zero", std::string("Zm9vYm\0", 7), E_UNEXPECTED, "foo"},
        {"six characters, input ends", "Zm9vYm", E_UNEXPECTED, "foo"},
        {"blank", "Zm9v Zm9v", E_UNEXPECTED, "foo"},
        {"single character group", "Zm9vZ===", E_UNEXPECTED, "foo"},
        {"one pad only", "Zg=", S_OK, "f"},
        {"high byte", "Zm9v\xC3\xA9", E_UNEXPECTED, "foo"},
    };
    for (const auto& c : cases) {
        // The longest text has 8 characters, at most 6 bytes, so 16 bytes of room keep
        // kBase64BufferTooSmall out of these cases.
        std::vector<BYTE> out(16, 0xEE);
        DWORD count = 99;
        EXPECT_EQ(Base64Decode(out.data(), out.size(), &count, c.text.data(), c.text.size()), c.status) << c.name;
        EXPECT_EQ(std::string(out.begin(), out.begin() + count), c.bytes) << c.name;
        // Where char is signed, 0xC3 widens to 0xFFC3; signed or not, the unit stays outside the
        // alphabet.
        const std::u16string wide(c.text.begin(), c.text.end());
        count = 99;
        EXPECT_EQ(Base64DecodeW(out.data(), out.size(), &count, wide.data(), wide.size()), c.status) << c.name;
        EXPECT_EQ(count, c.bytes.size()) << c.name;
    }
    // Wide characters above 122 are refused, also when their low byte is in the alphabet.
    const char16_t wide[] = {u'Z', u'm', char16_t(0x0139), u'v'};
    // The unit 0x0139 has the low byte 0x39, the digit 9, so a decoder that cut units to 8 bits
    // would accept it. It sits in the first group, hence the count of 0.
    DWORD count = 99;
    BYTE out[3];
    EXPECT_EQ(Base64DecodeW(out, 3, &count, wide, 4), E_UNEXPECTED);
    EXPECT_EQ(count, 0u);
}

TEST(Base64, DecodingRespectsTheOutputCapacity) {
    const std::string text = "Zm9vYmFy";  // foobar
    std::vector<BYTE> out(8, 0xEE);
    DWORD count = 0;
    EXPECT_EQ(Base64Decode(out.data(), 5, &count, text.data(), text.size()), kBase64BufferTooSmall);
    // The first group fills 3 of the 5 bytes. The second needs 3 and finds 2, so it is refused
    // whole rather than written in part.
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(out[3], 0xEE);  // nothing written past the capacity
    EXPECT_EQ(Base64Decode(out.data(), 6, &count, text.data(), text.size()), S_OK);
    EXPECT_EQ(count, 6u);
    // A padded group needs only its own bytes.
    EXPECT_EQ(Base64Decode(out.data(), 1, &count, "Zg==", 4), S_OK);
    EXPECT_EQ(count, 1u);
    // "Zm8=" holds two bytes, one more than the capacity, and again nothing of the group is
    // counted.
    EXPECT_EQ(Base64DecodeGroup(out.data(), 1, &count, "Zm8=", 4), kBase64BufferTooSmall);
    EXPECT_EQ(count, 0u);
}

TEST(Base64, RoundTripsEveryByteValue) {
    std::vector<BYTE> all(256);
    for (int i = 0; i < 256; ++i) all[size_t(i)] = BYTE(i);
    // 255 is 85 full groups without padding; 256 leaves one byte over and ends in two pads.
    for (size_t n : {size_t(1), size_t(2), size_t(255), size_t(256)}) {
        std::string enc(Base64EncodedLength(n), 0);
        ASSERT_EQ(Base64Encode(enc.data(), enc.size(), all.data(), n), S_OK);
        // Whole groups can exceed the data by two bytes: one byte encodes to 4 characters, which
        // stand for up to 3 bytes.
        std::vector<BYTE> dec(n + 2);
        DWORD count = 0;
        ASSERT_EQ(Base64Decode(dec.data(), dec.size(), &count, enc.data(), enc.size()), S_OK);
        ASSERT_EQ(count, n);
        EXPECT_TRUE(std::equal(all.begin(), all.begin() + long(n), dec.begin()));
    }
}

}  // namespace
}  // namespace
}  // namespace Base64Test_cpp
