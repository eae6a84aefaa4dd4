/*
 * Supplies the fixed tables and small tests used when work is handed on: command to connection
 * code, pane to help topic, prefixes of addresses and answers, when a sound stops, and path
 * arrays. Nothing is kept between calls, and both table functions return nullopt for a value they
 * do not list.
 */
#include "Browser/HandOverRules.h"

#include <cwctype>

namespace {

bool StartsWithNoCase(const std::wstring& text, const std::wstring& prefix) {
    // A shorter text cannot hold the prefix, and this test also keeps text[i] in range below.
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::towlower(wint_t(text[i])) != std::towlower(wint_t(prefix[i]))) return false;
    return true;
}

}  // namespace

std::wstring PhotoFrameFirstTitle(const std::wstring& frameText) {
    return frameText.empty() ? L"Lumvue Promavo 1" : frameText + L" 1";
}

std::optional<int> WebPageConnectionCode(int command) {
    switch (command) {
    case 2023: return 2;
    case 2209: return 10;
    case 2874: return 15;
    case 21683: return 30;
    case 21684: return 31;
    case 21685: return 32;
    default: return std::nullopt;
    }
}

std::optional<int> ContextHelpTopic(PaneKind pane, bool searchShown) {
    switch (pane) {
    case kPaneFolderTree: return 21;
    case kPaneCategoryTree: return 22;
    case kPaneCalendar: return 23;
    case kPaneImageBasket: return 27;
    case kPaneBurnBasket: return 70;
    // The one pane with two topics: 28 while the search is shown, otherwise 20.
    case kPaneFileList: return searchShown ? 28 : 20;
    case kPaneSearch: return 24;
    case kPaneProperties: return 26;
    default: return std::nullopt;
    }
}

bool IsUploadServicesAnswer(const std::wstring& answer) { return StartsWithNoCase(answer, L"<PlugIns>"); }

bool IsOpenableWebAddress(const std::wstring& address) {
    return StartsWithNoCase(address, L"http://") || StartsWithNoCase(address, L"https://");
}

bool IsPhotoFrameFolder(int itemKind, int folderKind) {
    // Item kinds 0 (ordinary) and 1 (the home folder) are folders of the disk.
    return (itemKind == 0 || itemKind == 1) && folderKind != 7 && folderKind != 8;
}

bool AudioRequestStops(AudioMode mode, bool playing, const std::wstring& playingPath, const std::wstring& path) {
    if (mode == AudioMode::kStop) return true;
    // A toggle stops only the very sound that is playing; with another path, or in silence, it is
    // not a stop. The paths are compared exactly, including case.
    return mode == AudioMode::kToggle && playing && playingPath == path;
}

std::vector<const wchar_t*> NullTerminatedPaths(const std::vector<std::wstring>& paths) {
    // The pointers belong to the strings in paths, which must outlive the array and stay unchanged
    // while it is in use. Two paths give three entries, and no paths give a single null.
    std::vector<const wchar_t*> array;
    array.reserve(paths.size() + 1);
    for (const std::wstring& path : paths) array.push_back(path.c_str());
    array.push_back(nullptr);
    return array;
}
