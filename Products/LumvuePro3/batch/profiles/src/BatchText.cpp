/*
 * Turns numbers, flags and bytes into wide text, cuts and groups strings, and writes text files
 * and trace lines for the batch profiles. The string helpers keep no state and return new strings.
 * Paths arrive as wide text and are converted to UTF-8 before they reach the file system. A failed
 * write is reported twice, through the error code and through TraceLine, which prints only when
 * LUMVUE_BATCH_TRACE is defined.
 */
#include "BatchProfiles/BatchText.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdarg>
#include <cwchar>
#include <filesystem>
#include <system_error>

#include "Foundation/Trace.h"
#include "Win/AtomicFile.h"
#include "Win/TextCodec.h"

namespace batch {

std::wstring IntToText(int32_t value) { return std::to_wstring(value); }

std::wstring DoubleToText(double value) {
    // The longest double has 309 digits before the point; with sign, point and six decimals that
    // is 317 characters, so the conversion cannot run out of room.
    char text[400];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    return std::wstring(text, end.ptr);
}

// Only exactly 1 is true; 2 or -1 gives "false".
std::wstring BoolToText(int32_t value) { return value == 1 ? L"true" : L"false"; }

std::wstring Spaces(int count) { return count > 0 ? std::wstring(size_t(count), L' ') : std::wstring(); }

std::wstring BytesToHex(const void* bytes, size_t length) {
    static constexpr wchar_t kHex[] = L"0123456789abcdef";
    std::wstring text;
    text.reserve(2 * length);
    const auto* byte = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < length; ++i) {
        text += kHex[byte[i] >> 4];
        text += kHex[byte[i] & 15];
    }
    return text;
}

// Text made up wholly of characters from the set comes back unchanged, not empty.
std::wstring TrimLeftChars(std::wstring_view text, std::wstring_view set) {
    const size_t first = text.find_first_not_of(set);
    return std::wstring(first == std::wstring_view::npos ? text : text.substr(first));
}

std::wstring TrimRightChars(std::wstring_view text, std::wstring_view set) {
    const size_t last = text.find_last_not_of(set);
    return std::wstring(last == std::wstring_view::npos ? text : text.substr(0, last + 1));
}

// "a/b" cut at "/" gives "b", "a/" gives an empty string, and text without a separator comes back
// whole.
std::wstring AfterLastOf(std::wstring_view text, std::wstring_view set) {
    const size_t last = text.find_last_of(set);
    return std::wstring(last == std::wstring_view::npos ? text : text.substr(last + 1));
}

// "abcdefg" with "-" and 3 gives "abc-def-g"; the separator goes only between groups, so "abcdef"
// does not end in one.
std::wstring InsertSeparatorEvery(std::wstring_view text, std::wstring_view separator, int count) {
    if (count <= 0 || size_t(count) >= text.size()) return std::wstring(text);
    std::wstring out;
    for (size_t at = 0; at < text.size(); at += size_t(count)) {
        if (at) out += separator;
        out += text.substr(at, size_t(count));
    }
    return out;
}

// The result is cut to 0..100 and rounded down: 2 of 3 is 66, and -30 of -60 is 50.
int32_t PercentOf(int32_t part, int32_t whole) {
    if (whole == 0) return 0;
    // In 64 bits, so that neither the sign change nor the product can overflow, and exact, so
    // that 29 of 100 is 29 and not the 28 a binary fraction would give.
    int64_t p = part, w = whole;
    if (w < 0) {
        p = -p;
        w = -w;
    }
    if (p < 0) return 0;
    if (p > w) return 100;
    return int32_t(p * 100 / w);
}

bool SetFileReadOnly(const std::wstring& path, bool readOnly) {
    const std::string name = win::WideToUtf8(path);
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0) return false;
    // The owner's write bit alone decides; the bits of group and others stay as they are.
    const bool isReadOnly = (info.st_mode & S_IWUSR) == 0;
    if (isReadOnly == readOnly) return true;
    const mode_t mode = readOnly ? (info.st_mode & ~mode_t(S_IWUSR)) : (info.st_mode | S_IWUSR);
    // st_mode also carries the file type, which the mask removes before chmod.
    return ::chmod(name.c_str(), mode & 07777) == 0;
}

bool WriteTextFile(const std::wstring& path, std::string_view bytes) {
    std::error_code error;
    return WriteTextFile(path, bytes, error);
}

bool WriteTextFile(const std::wstring& path, std::string_view bytes, std::error_code& error) {
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 16);
    for (char c : bytes) {
        // Callers pass bare line feeds: a "\r\n" in the input would become "\r\r\n".
        if (c == '\n') text += '\r';
        text += c;
    }
    if (WriteFileAtomically(std::filesystem::path(win::WideToUtf8(path)), text, error)) return true;
    TraceLine(L"[BatchText] cannot write " + path + L" : " + win::Utf8ToWide(error.message()));
    return false;
}

void Trace(const wchar_t* format, ...) {
#ifdef LUMVUE_BATCH_TRACE
    wchar_t line[4096];
    va_list arguments;
    va_start(arguments, format);
    std::vswprintf(line, sizeof line / sizeof line[0], format, arguments);
    va_end(arguments);
    DebugTrace(L"%ls", line);
#else
    (void)format;
#endif
}

void TraceLine(std::wstring_view line) {
#ifdef LUMVUE_BATCH_TRACE
    // The view need not end in a null, hence the copy; the fixed format keeps a percent sign in a
    // path from being read as a directive.
    DebugTrace(L"%ls", std::wstring(line).c_str());
#else
    (void)line;
#endif
}

}  // namespace batch
