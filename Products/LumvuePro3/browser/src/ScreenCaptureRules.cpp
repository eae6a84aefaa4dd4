/*
 * Works out screen capture choices from the values passed in, with no state kept between calls.
 * Region sizes travel as text: FormatRegionEntry builds an entry and ParseRegionEntry takes it
 * apart. RegionListBytes and ReadRegionList turn a list into zero-terminated UTF-16 bytes and
 * back, and reading drops sizes the screen can't hold. The rest checks a hot key and picks an
 * editor's arguments from its path.
 */
#include "Browser/ScreenCaptureRules.h"

#include <algorithm>
#include <charconv>
#include <cwctype>

#include "Win/TextCodec.h"

namespace screencapture {
namespace {

// A decimal number between blanks; false for anything else.
bool ParseNumber(std::wstring_view text, int& value) {
    const auto blank = [](wchar_t c) { return c == L' ' || c == L'\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // Nine digits give at most 999999999, which fits an int, so the conversion below can't
    // overflow. Leading zeros count towards the nine.
    if (text.empty() || text.size() > 9) return false;
    std::string digits;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return false;
        digits.push_back(char(c));
    }
    return std::from_chars(digits.data(), digits.data() + digits.size(), value).ec == std::errc();
}

}  // namespace

std::wstring FormatRegionEntry(int width, int height) {
    // Two blanks stand in for each digit short of four: 640 gets two, 50 gets four. ParseNumber
    // strips them again.
    const wchar_t* pad = width < 10 ? L"      " : width < 100 ? L"    " : width < 1000 ? L"  " : L"";
    return pad + std::to_wstring(width) + L" x " + std::to_wstring(height);
}

bool ParseRegionEntry(std::wstring_view entry, int& width, int& height) {
    // The split is at the first x, so "1x2x3" fails on the digits of its height. By then width is
    // already set: use the results only on true.
    const size_t x = entry.find(L'x');
    return x != std::wstring_view::npos && ParseNumber(entry.substr(0, x), width) &&
           ParseNumber(entry.substr(x + 1), height);
}

bool RegionFitsScreen(int width, int height, int screenWidth, int screenHeight) {
    return width > 0 && height > 0 && width <= screenWidth && height <= screenHeight;
}

WORD ModifierFlagsOfHotKey(WORD hotKeyFlags) {
    WORD flags = 0;
    if (hotKeyFlags & HOTKEYF_ALT) flags |= 1;      // MOD_ALT
    if (hotKeyFlags & HOTKEYF_CONTROL) flags |= 2;  // MOD_CONTROL
    if (hotKeyFlags & HOTKEYF_SHIFT) flags |= 4;    // MOD_SHIFT
    return flags;
}

UINT CheckHotKey(WORD hotKeyFlags, WORD virtualKey, DWORD osMajor, DWORD osMinor) {
    // A modifier is enough to pass, even with no key chosen; 0 means no objection.
    if (ModifierFlagsOfHotKey(hotKeyFlags) != 0) return 0;
    if (virtualKey == 0) return kCaptureNoHotKeyText;
    const bool debuggerKeepsF12 = (osMajor == 3 && osMinor == 51) || osMajor == 4 || osMajor == 5;
    if (virtualKey == VK_F12 && debuggerKeepsF12) return kCaptureF12AloneText;
    return 0;
}

std::vector<std::wstring> RegionListToStore(const std::vector<std::wstring>& entries, int chosen) {
    std::vector<std::wstring> stored = entries;
    // Moves the chosen entry to the front and keeps the others in order: A, B, C, D with chosen 2
    // becomes C, A, B, D. The last entry is never moved, so chosen 3 changes nothing.
    if (chosen > 0 && chosen + 1 < int(stored.size()))
        std::rotate(stored.begin(), stored.begin() + chosen, stored.begin() + chosen + 1);
    return stored;
}

std::vector<std::wstring> ReadRegionList(const std::vector<uint8_t>& bytes, int screenWidth, int screenHeight) {
    std::vector<std::wstring> entries;
    std::u16string units(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i) units[i] = char16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
    size_t start = 0;
    while (start < units.size()) {
        // An empty string marks the end of the list, which is the extra zero RegionListBytes
        // writes last.
        const size_t end = units.find(u'\0', start);
        // An entry without its terminating zero is cut off: it is not read.
        if (end == std::u16string::npos || end == start) break;
        const std::wstring entry = win::Utf16ToWide(units.substr(start, end - start));
        int width = 0, height = 0;
        if (ParseRegionEntry(entry, width, height) && RegionFitsScreen(width, height, screenWidth, screenHeight))
            entries.push_back(entry);
        start = end + 1;
    }
    return entries;
}

std::vector<uint8_t> RegionListBytes(const std::vector<std::wstring>& entries) {
    std::vector<uint8_t> bytes;
    const auto put = [&bytes](char16_t unit) {
        bytes.push_back(uint8_t(unit & 0xFF));
        bytes.push_back(uint8_t(unit >> 8));
    };
    for (const std::wstring& entry : entries) {
        for (char16_t unit : win::WideToUtf16(entry)) put(unit);
        put(0);
    }
    put(0);
    return bytes;
}

EditorKind EditorKindOf(const std::wstring& editorPath) {
    std::wstring lower = editorPath;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](wchar_t c) { return wchar_t(std::towlower(c)); });
    // The whole path is searched, folder names included, and the first match wins, so the order of
    // these tests matters.
    if (lower.find(L"brushwell") != std::wstring::npos) return EditorKind::kBrushwell;
    if (lower.find(L"vykphotoeditor") != std::wstring::npos) return EditorKind::kPhotoEditor;
    if (lower.find(L"lumvue") != std::wstring::npos) return EditorKind::kMainProgram;
    return EditorKind::kOther;
}

bool EditorUsesTemporaryFolder(EditorKind kind) { return kind == EditorKind::kPhotoEditor; }

std::vector<std::wstring> EditorArguments(EditorKind kind, const std::wstring& bitmapPath) {
    if (EditorUsesTemporaryFolder(kind)) return {L"/[TEMP]", bitmapPath};
    if (kind == EditorKind::kMainProgram) return {bitmapPath, L"/ee"};
    return {bitmapPath};
}

}  // namespace screencapture
