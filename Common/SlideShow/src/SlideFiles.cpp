/*
 * Sorts out two small things for a slide show: whether a path has a video extension, and which of
 * an engine's transitions a list of chosen names selects.
 */
#include "SlideShow/SlideFiles.h"

#include <algorithm>
#include <cwctype>

bool IsVideoFileName(const std::wstring& path) {
    // A dot in a folder name does no harm: "a.b/c" gives "b/c", which matches no entry.
    const size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos) return false;
    static const wchar_t* const kVideo[] = {L"avi", L"mpeg", L"mpg", L"mpe", L"asf", L"wm", L"wmv"};
    std::wstring extension = path.substr(dot + 1);
    for (wchar_t& c : extension) c = wchar_t(std::towlower(wint_t(c)));
    return std::ranges::any_of(kVideo, [&](const wchar_t* video) { return extension == video; });
}

std::vector<UINT> SlideTransitionIndexes(const std::vector<std::wstring>& engineNames,
                                         const std::vector<std::wstring>& chosen) {
    std::vector<UINT> indexes;
    // The outer loop keeps the engine's order, whatever order the names were chosen in. Unknown
    // names drop out, and a name chosen twice gives its index twice.
    for (size_t i = 0; i < engineNames.size(); ++i)
        for (const std::wstring& name : chosen)
            if (name == engineNames[i]) indexes.push_back(UINT(i));
    return indexes;
}
