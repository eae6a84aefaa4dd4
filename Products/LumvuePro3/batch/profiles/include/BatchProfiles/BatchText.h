// The batch edit engine's small text, number and file helpers: the value formats of the profile
// documents, trimming, a percentage, writing a text file, and the developer trace.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace batch {

// Value formats of the profile writers, all in the C locale.
std::wstring IntToText(int32_t value);      // "%d"
std::wstring DoubleToText(double value);    // "%f": six decimals, "1.500000"
std::wstring BoolToText(int32_t value);     // "true" for exactly 1, else "false"
std::wstring Spaces(int count);             // that many blanks; none for 0 or less
std::wstring BytesToHex(const void* bytes, size_t length);  // "%02x" per byte

// A "set" is a text of single characters. A text made only of set characters comes back as it
// is from both trims.
std::wstring TrimLeftChars(std::wstring_view text, std::wstring_view set);
std::wstring TrimRightChars(std::wstring_view text, std::wstring_view set);
// What follows the last character of the set; the whole text when it has none.
std::wstring AfterLastOf(std::wstring_view text, std::wstring_view set);
// Pieces of `count` characters joined by the separator, when 0 < count < the text's length;
// otherwise the text as it is.
std::wstring InsertSeparatorEvery(std::wstring_view text, std::wstring_view separator, int count);

// part / whole as a whole percentage, truncated toward zero: 0 below 0 and for a whole of 0,
// 100 above 1.
int32_t PercentOf(int32_t part, int32_t whole);

// The read-only attribute is the owner's write bit; the other bits stay. False when the file's
// attributes cannot be read or changed.
bool SetFileReadOnly(const std::wstring& path, bool readOnly);
// Writes the bytes with every line feed as a carriage return and line feed, replacing the file
// only once the new one is complete (WriteFileAtomically). False, with the old file left as it
// was, when it cannot be written.
bool WriteTextFile(const std::wstring& path, std::string_view bytes);
// The same, with why it failed, for a caller that shows the file error.
bool WriteTextFile(const std::wstring& path, std::string_view bytes, std::error_code& error);

// The developer trace: a formatted line (swprintf formats, "%ls" for wide text) or a finished
// one. Lines are discarded; a build with LUMVUE_BATCH_TRACE hands them to DebugTrace.
void Trace(const wchar_t* format, ...);
void TraceLine(std::wstring_view line);

}  // namespace batch
