// Conversions between the program's wide text and the encodings it meets at its
// boundaries: UTF-16 (stored sizes, registry values, plug-in records) and UTF-8
// (paths, the "system code page"). Malformed input never fails: each bad unit
// becomes U+FFFD.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace win {

inline constexpr char32_t kReplacementChar = 0xFFFD;

std::u16string WideToUtf16(std::wstring_view text);
std::wstring Utf16ToWide(std::u16string_view text);
// The UTF-16 units of `text`, at most `maxUnits` of them, cut before a character that does not
// fit whole (never half a surrogate pair): what a fixed text field of a stored record holds.
std::u16string WideToUtf16Cut(std::wstring_view text, size_t maxUnits);

std::string WideToUtf8(std::wstring_view text);
std::wstring Utf8ToWide(std::string_view text);

std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

// UTF-16LE bytes, optionally with the two-byte terminator (as string values are stored).
std::vector<uint8_t> WideToUtf16LE(std::wstring_view text, bool withTerminator);
// UTF-16 units <-> their little-endian bytes, whole (embedded nulls kept); an odd
// trailing byte is ignored.
std::vector<uint8_t> Utf16ToLEBytes(std::u16string_view units);
std::u16string Utf16FromLEBytes(const void* bytes, size_t byteCount);

// Reads UTF-16LE bytes up to the first null unit or the end; an odd trailing byte is ignored.
std::wstring Utf16LEToWide(const void* bytes, size_t byteCount);

// Number of UTF-16 units `text` takes (a character outside the BMP counts two).
size_t Utf16Length(std::wstring_view text);

// True when `text` is well-formed UTF-8 (no overlongs, surrogates or values above U+10FFFF).
bool IsValidUtf8(std::string_view text);
// Windows-1252 bytes as UTF-8; the five bytes the code page leaves undefined keep their
// C1 code points, as Windows maps them.
std::string Cp1252ToUtf8(std::string_view text);

// Cuts UTF-8 text to at most `maxBytes` bytes on a character boundary.
std::string TruncateUtf8(std::string_view text, size_t maxBytes);

}  // namespace win
