/*
 * Keeps the list of recently used watermark paths and stores it as one binary registry value under
 * the current user. The bytes are NUL-terminated UTF-16 little-endian strings closed by an empty
 * string; the parser and the formatter must agree on that layout. Adding a path moves or appends
 * it to the end and drops entries from the front when the list is full, sparing a leading built-in
 * logo.
 */
#include "Edit/WatermarkHistory.h"

#include <algorithm>

#include "Foundation/RegistryKey.h"
#include "PlugIns/PlugInManager.h"
#include "Registry/Registry.h"
#include "Win/TextCodec.h"

// Bytes 61 00 00 00 00 00 give one path, "a": the first zero unit ends it and the second, met with
// nothing collected, ends the list.
std::vector<std::wstring> ParseWatermarkHistory(const uint8_t* data, size_t size) {
    std::vector<std::wstring> paths;
    if (!data) return paths;
    std::u16string current;
    // Whole UTF-16 units only: an odd last byte is no character.
    for (size_t at = 0; at + 1 < size && paths.size() < kWatermarkHistoryMax; at += 2) {
        const char16_t unit = char16_t(data[at] | (data[at + 1] << 8));
        if (unit != 0) {
            // Paths already finished are kept; the overlong one and what follows it are dropped.
            if (current.size() == kLongestWatermarkPath) break;  // no path is this long
            current += unit;
            continue;
        }
        if (current.empty()) break;  // the list's end
        paths.push_back(win::Utf16ToWide(current));
        current.clear();
    }
    // A string without its NUL was cut short: it is left out.
    return paths;
}

std::vector<uint8_t> FormatWatermarkHistory(const std::vector<std::wstring>& paths) {
    std::vector<uint8_t> bytes;
    for (const std::wstring& path : paths) {
        if (path.empty()) continue;  // an empty string would end the list early
        const std::vector<uint8_t> text = win::WideToUtf16LE(path, true);
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
    // The closing empty string. An empty list is therefore these two bytes, which parse back to no
    // paths.
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

std::vector<std::wstring> ReadWatermarkHistory() {
    RegistryKey key;
    if (key.OpenReadKey(HKEY_CURRENT_USER, CPlugInManager::kApplicationKey) != ERROR_SUCCESS) return {};
    DWORD type = 0, size = 0;
    // The first query asks for the size alone. Any failure reads as an empty history.
    if (key.QueryValue(kWatermarkHistoryValue, &type, nullptr, &size) != ERROR_SUCCESS || size == 0) return {};
    std::vector<uint8_t> bytes(size);
    if (key.QueryValue(kWatermarkHistoryValue, &type, bytes.data(), &size) != ERROR_SUCCESS) return {};
    // The second query may report fewer bytes than the first, so the smaller count bounds the
    // parse.
    return ParseWatermarkHistory(bytes.data(), std::min<size_t>(size, bytes.size()));
}

bool WriteWatermarkHistory(const std::vector<std::wstring>& paths) {
    RegistryKey key;
    if (key.OpenWriteKey(HKEY_CURRENT_USER, CPlugInManager::kApplicationKey) != ERROR_SUCCESS) return false;
    const std::vector<uint8_t> bytes = FormatWatermarkHistory(paths);
    return key.SetBinary(kWatermarkHistoryValue, bytes.data(), DWORD(bytes.size())) == ERROR_SUCCESS;
}

// Returns the path's index after the change, or -1 for an empty path. Adding a to {logo, a, b}
// gives {logo, b, a} and returns 2.
int AddWatermarkToHistory(std::vector<std::wstring>& paths, const std::wstring& path) {
    if (path.empty()) return -1;
    const auto listed = std::find(paths.begin(), paths.end(), path);
    if (listed != paths.end()) {
        // The leading logo stays where it is, so that it keeps its protection.
        if (listed == paths.begin() && path == kBuiltInWatermark) return 0;
        paths.erase(listed);
        paths.push_back(path);
        return int(paths.size()) - 1;
    }
    // A loop, so that a list that arrives overlong is also cut down to leave room for one more.
    while (paths.size() >= kWatermarkHistoryMax) {
        const bool logoFirst = paths.front() == kBuiltInWatermark;
        paths.erase(paths.begin() + (logoFirst && paths.size() > 1 ? 1 : 0));
    }
    paths.push_back(path);
    return int(paths.size()) - 1;
}

std::wstring WatermarkDisplayName(const std::wstring& path) {
    // "/a/logo.png" shows as "logo.png"; a path without a slash shows whole.
    const size_t slash = path.find_last_of(L'/');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}
