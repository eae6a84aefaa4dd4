#include "Options/EqualsUtf8.h"

#include <cstdint>
#include <cwchar>

#include "Win/TextCodec.h"

namespace {

void AppendEscape(std::wstring& out, unsigned byte) {
    wchar_t escape[4];
    std::swprintf(escape, 4, L"=%02X", byte & 0xFF);
    out += escape;
}

int HexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    return -1;
}

// The escaped byte "=XX" at `at`, or -1 when the characters there are no such escape.
int EscapedByte(std::wstring_view text, size_t at) {
    if (at + 2 >= text.size() || text[at] != L'=') return -1;
    const int high = HexDigit(text[at + 1]), low = HexDigit(text[at + 2]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// How many bytes a sequence that begins with `lead` has; 1 for a byte that begins none.
int SequenceLength(unsigned lead) {
    if (lead >= 0xC0 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF7) return 4;
    if (lead >= 0xF8 && lead <= 0xFB) return 5;
    if (lead >= 0xFC && lead <= 0xFD) return 6;
    return 1;
}

}  // namespace

std::wstring EncodeEqualsUtf8(std::wstring_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (const char16_t unit : win::WideToUtf16(text)) {
        if (unit == u'=') {
            out += L"=3D";
        } else if (unit < 0x20) {
            // XML forbids most control characters and turns a raw tab or line break in an
            // attribute into a space: escaped, they come back as they were.
            AppendEscape(out, unit);
        } else if (unit < 0x80) {
            out += wchar_t(unit);
        } else if (unit < 0x800) {
            AppendEscape(out, 0xC0 | (unit >> 6));
            AppendEscape(out, 0x80 | (unit & 0x3F));
        } else {
            AppendEscape(out, 0xE0 | (unit >> 12));
            AppendEscape(out, 0x80 | ((unit >> 6) & 0x3F));
            AppendEscape(out, 0x80 | (unit & 0x3F));
        }
    }
    return out;
}

std::wstring DecodeEqualsUtf8(std::wstring_view text) {
    std::u16string units;
    units.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const wchar_t c = text[i];
        if (c != L'=') {
            // Plain characters pass as they are (a character beyond U+FFFF as its two units).
            units += win::WideToUtf16(std::wstring_view(&c, 1));
            ++i;
            continue;
        }
        if (text.size() - i < 3) break;  // too short for even one escape: the rest is dropped
        const int lead = EscapedByte(text, i);
        if (lead < 0) {
            units += u'=';
            ++i;
            continue;
        }
        if (lead <= 126) {
            units += char16_t(lead);
            i += 3;
            continue;
        }
        const int length = SequenceLength(unsigned(lead));
        if (length == 1) {
            units += char16_t(lead);
            i += 3;
            continue;
        }
        if (text.size() - i < size_t(3 * length)) break;
        uint32_t value = unsigned(lead) & (0xFFu >> (length + 1));
        uint32_t lastThree = 0;
        bool escaped = true;
        for (int k = 1; k < length && escaped; ++k) {
            const int byte = EscapedByte(text, i + 3 * size_t(k));
            escaped = byte >= 0;
            value = (value << 6) | (unsigned(byte) & 0x3F);
            lastThree = ((lastThree << 6) | (unsigned(byte) & 0x3F)) & 0x3FFFF;
        }
        if (!escaped) {
            units += u'=';
            ++i;
            continue;
        }
        units += char16_t(length <= 3 ? value : lastThree & 0xFFFF);
        i += 3 * size_t(length);
    }
    return win::Utf16ToWide(units);
}
