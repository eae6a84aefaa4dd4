// The list of recent watermark files that the batch watermark tab and the watermark page share: at
// most ten full paths ("[Lumvue]" standing
// for the built-in logo), oldest first, kept in the value "Watermarks" under the application key
// as UTF-16 strings each ended by a NUL, with an empty string after the last.
//
// Paths match whole and exactly: a file whose name only begins like a listed one is another file.
// A path already listed is never added twice and pushes nothing out; a new path added to a full
// list pushes out the oldest entry, but never a leading "[Lumvue]".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr const wchar_t* kWatermarkHistoryValue = L"Watermarks";
inline constexpr const wchar_t* kBuiltInWatermark = L"[Lumvue]";
inline constexpr size_t kWatermarkHistoryMax = 10;
inline constexpr size_t kLongestWatermarkPath = 32767;

// The stored bytes' strings up to the empty one; a value cut short (odd length, no final NUL) or
// holding a string longer than kLongestWatermarkPath gives the strings before. More than
// kWatermarkHistoryMax strings: the first ones.
std::vector<std::wstring> ParseWatermarkHistory(const uint8_t* data, size_t size);
std::vector<uint8_t> FormatWatermarkHistory(const std::vector<std::wstring>& paths);

// Under HKEY_CURRENT_USER and the application key; an empty list when the value is missing.
std::vector<std::wstring> ReadWatermarkHistory();
bool WriteWatermarkHistory(const std::vector<std::wstring>& paths);

// Adds `path` as the newest entry, or makes the listed entry equal to it the newest (a leading
// "[Lumvue]" keeps its place); the entry's position afterwards, -1 for an empty path.
int AddWatermarkToHistory(std::vector<std::wstring>& paths, const std::wstring& path);
// What the list shows of a path: the part after its last '/'.
std::wstring WatermarkDisplayName(const std::wstring& path);
