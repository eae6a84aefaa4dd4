/*
 * Converts text between wide strings, UTF-16, UTF-8, little-endian UTF-16 bytes and, as input,
 * code page 1252. Most conversions join two halves: a ForEachCodePoint function decodes the source
 * and hands code points one by one to a lambda, which calls an Append function to encode them. The
 * decoders replace malformed input with kReplacementChar, so the Append functions get valid scalar
 * values and check nothing themselves. No conversion fails or keeps state between calls; a caller
 * that must know about bad UTF-8 asks IsValidUtf8.
 */
#include "Win/TextCodec.h"

#include <cstring>
#include <type_traits>

namespace win {
namespace {

constexpr bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
constexpr bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Scalar value of a code point taken from wchar_t; lone surrogates and values
// beyond Unicode are replaced.
constexpr char32_t Sanitize(char32_t c) {
    return (IsSurrogate(c) || c > 0x10FFFF) ? kReplacementChar : c;
}

// The width of wchar_t decides the form: 2-byte units are read as UTF-16 and paired, wider ones
// are a code point each. In the wide form two surrogates in a row are not joined but replaced one
// by one.
template <typename Sink>
void ForEachCodePointOfWide(std::wstring_view text, Sink sink) {
    if constexpr (sizeof(wchar_t) == 2) {
        for (size_t i = 0; i < text.size(); ++i) {
            char32_t c = char16_t(text[i]);
            if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(char16_t(text[i + 1]))) {
                // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600.
                c = 0x10000 + ((c - 0xD800) << 10) + (char16_t(text[i + 1]) - 0xDC00);
                ++i;
            } else {
                c = Sanitize(c);
            }
            sink(c);
        }
    } else {
        // A negative wchar_t turns into a huge char32_t here and is therefore replaced as beyond
        // Unicode.
        for (wchar_t w : text) sink(Sanitize(char32_t(w)));
    }
}

template <typename Sink>
void ForEachCodePointOfUtf16(std::u16string_view text, Sink sink) {
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            // Skips the low half, already used; the loop itself steps over the high one.
            ++i;
        } else if (IsSurrogate(c)) {
            c = kReplacementChar;
        }
        sink(c);
    }
}

// Decodes UTF-8 strictly (no overlongs, no surrogates, nothing above U+10FFFF);
// every maximal bad subsequence becomes one U+FFFD.
template <typename Sink>
void ForEachCodePointOfUtf8(std::string_view text, Sink sink) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        unsigned char b = s[i];
        if (b < 0x80) {
            sink(char32_t(b));
            ++i;
            continue;
        }
        int len = 0;
        char32_t c = 0;
        // Bounds for the second byte only. Narrowing them after E0 and F0 shuts out overlong
        // forms, after ED the surrogates, and after F4 values above U+10FFFF.
        unsigned char lo = 0x80, hi = 0xBF;
        // C0 and C1 are no lead bytes: they could only spell ASCII in two bytes.
        if (b >= 0xC2 && b <= 0xDF) { len = 2; c = b & 0x1F; }
        else if (b >= 0xE0 && b <= 0xEF) {
            len = 3; c = b & 0x0F;
            if (b == 0xE0) lo = 0xA0;
            if (b == 0xED) hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4; c = b & 0x07;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;
        } else {
            // A stray continuation byte or a byte that can't start a sequence is consumed alone.
            sink(kReplacementChar);
            ++i;
            continue;
        }
        size_t j = 1;
        for (; j < size_t(len); ++j) {
            if (i + j >= n) break;
            unsigned char t = s[i + j];
            unsigned char tlo = (j == 1) ? lo : 0x80, thi = (j == 1) ? hi : 0xBF;
            if (t < tlo || t > thi) break;
            // Six bits per byte: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            c = (c << 6) | (t & 0x3F);
        }
        if (j == size_t(len)) {
            sink(c);
            i += len;
        } else {
            sink(kReplacementChar);
            // Skips the lead and the continuation bytes that did fit, but not the offending byte,
            // which may start a character: E2 82 41 gives U+FFFD and then "A". As j is at least 1,
            // the loop always advances.
            i += j;
        }
    }
}

// Chooses the shortest form, which IsValidUtf8 relies on. U+00E9 takes two bytes: 0xC0 | 3 and
// 0x80 | 0x29, that is C3 A9.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

template <typename Str>
void AppendUtf16(Str& out, char32_t c) {
    using Unit = typename Str::value_type;
    if (c < 0x10000) {
        out.push_back(Unit(c));
    } else {
        // Leaves 20 bits, ten for each half: 0x1F600 becomes 0xF600, then D83D and DE00.
        c -= 0x10000;
        out.push_back(Unit(0xD800 + (c >> 10)));
        out.push_back(Unit(0xDC00 + (c & 0x3FF)));
    }
}

void AppendWide(std::wstring& out, char32_t c) {
    if constexpr (sizeof(wchar_t) == 2) {
        AppendUtf16(out, c);
    } else {
        out.push_back(wchar_t(c));
    }
}

}  // namespace

std::u16string WideToUtf16(std::wstring_view text) {
    std::u16string out;
    out.reserve(text.size());
    ForEachCodePointOfWide(text, [&](char32_t c) { AppendUtf16(out, c); });
    return out;
}

std::u16string WideToUtf16Cut(std::wstring_view text, size_t maxUnits) {
    std::u16string units = WideToUtf16(text);
    if (units.size() > maxUnits) {
        units.resize(maxUnits);
        // WideToUtf16 leaves no lone surrogates, so a high one at the end means the cut split a
        // pair. It is dropped, and the result is then one unit shorter than maxUnits.
        if (!units.empty() && units.back() >= 0xD800 && units.back() < 0xDC00) units.pop_back();
    }
    return units;
}

std::wstring Utf16ToWide(std::u16string_view text) {
    std::wstring out;
    out.reserve(text.size());
    ForEachCodePointOfUtf16(text, [&](char32_t c) { AppendWide(out, c); });
    return out;
}

// The length of the leading run of ASCII units, which both forms spell the same: settings and
// stored texts are mostly ASCII, and copying that run whole keeps the long ones cheap.
template <typename Unit>
size_t AsciiPrefix(std::basic_string_view<Unit> text) {
    // The test needs the unsigned type: where char is signed, bytes from 0x80 up are negative and
    // would pass as ASCII.
    size_t n = 0;
    while (n < text.size() && std::make_unsigned_t<Unit>(text[n]) < 0x80) ++n;
    return n;
}

std::string WideToUtf8(std::wstring_view text) {
    const size_t ascii = AsciiPrefix(text);
    std::string out(ascii, '\0');
    for (size_t i = 0; i < ascii; ++i) out[i] = char(text[i]);
    if (ascii == text.size()) return out;
    // Makes room for three bytes per unit after the ASCII run. This is no limit: the string still
    // grows if four-byte characters need more.
    out.reserve(text.size() + (text.size() - ascii) * 2);
    ForEachCodePointOfWide(text.substr(ascii), [&](char32_t c) { AppendUtf8(out, c); });
    return out;
}

std::wstring Utf8ToWide(std::string_view text) {
    const size_t ascii = AsciiPrefix(text);
    std::wstring out(ascii, L'\0');
    for (size_t i = 0; i < ascii; ++i) out[i] = wchar_t(text[i]);
    if (ascii == text.size()) return out;
    // Enough in any case: no UTF-8 sequence yields more wide units than it has bytes.
    out.reserve(text.size());
    ForEachCodePointOfUtf8(text.substr(ascii), [&](char32_t c) { AppendWide(out, c); });
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    ForEachCodePointOfUtf16(text, [&](char32_t c) { AppendUtf8(out, c); });
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    ForEachCodePointOfUtf8(text, [&](char32_t c) { AppendUtf16(out, c); });
    return out;
}

std::vector<uint8_t> Utf16ToLEBytes(std::u16string_view units) {
    std::vector<uint8_t> bytes(units.size() * 2);
    for (size_t i = 0; i < units.size(); ++i) {
        // Shifts rather than a memory copy fix the order as low byte first, whatever the host's
        // own order.
        bytes[2 * i] = uint8_t(units[i] & 0xFF);
        bytes[2 * i + 1] = uint8_t(units[i] >> 8);
    }
    return bytes;
}

std::u16string Utf16FromLEBytes(const void* bytes, size_t byteCount) {
    if (!bytes) return {};
    const auto* b = static_cast<const uint8_t*>(bytes);
    // An odd last byte is dropped. Zero units are kept and surrogates are not checked, unlike in
    // Utf16LEToWide.
    std::u16string units(byteCount / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i) units[i] = char16_t(b[2 * i] | (b[2 * i + 1] << 8));
    return units;
}

std::vector<uint8_t> WideToUtf16LE(std::wstring_view text, bool withTerminator) {
    std::u16string units = WideToUtf16(text);
    if (withTerminator) units.push_back(u'\0');
    return Utf16ToLEBytes(units);
}

std::wstring Utf16LEToWide(const void* bytes, size_t byteCount) {
    if (!bytes) return {};
    const auto* b = static_cast<const uint8_t*>(bytes);
    std::u16string units;
    units.reserve(byteCount / 2);
    for (size_t i = 0; i + 1 < byteCount; i += 2) {
        char16_t u = char16_t(b[i] | (b[i + 1] << 8));
        // Ends at the first zero unit, so a terminator and whatever follows it in a fixed-size
        // buffer stay out of the text.
        if (u == 0) break;
        units.push_back(u);
    }
    return Utf16ToWide(units);
}

// Gives the size WideToUtf16 would return, without building the string; replaced characters count
// as one unit.
size_t Utf16Length(std::wstring_view text) {
    size_t n = 0;
    ForEachCodePointOfWide(text, [&](char32_t c) { n += c >= 0x10000 ? 2 : 1; });
    return n;
}

bool IsValidUtf8(std::string_view text) {
    // The decoder replaces every bad sequence, so well-formed text is what encodes back unchanged.
    std::string again;
    again.reserve(text.size());
    ForEachCodePointOfUtf8(text, [&](char32_t c) { AppendUtf8(again, c); });
    // A U+FFFD that really stands in the text encodes back to its own three bytes, so it doesn't
    // count as an error.
    return again == text;
}

std::string Cp1252ToUtf8(std::string_view text) {
    static constexpr char16_t kHigh[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        // Only 0x80 to 0x9F need the table; other bytes equal their code point. Byte 0x80 becomes
        // U+20AC and is written as E2 82 AC.
        AppendUtf8(out, b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char32_t(b));
    }
    return out;
}

std::string TruncateUtf8(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    // text[cut] is the first byte left out, and it exists because the text is longer than
    // maxBytes. For C3 A9 61 cut at 1 it is A9, a continuation byte, so the cut moves to 0 and the
    // result is empty.
    size_t cut = maxBytes;
    // Step back over continuation bytes so no character is split.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut));
}

}  // namespace win
