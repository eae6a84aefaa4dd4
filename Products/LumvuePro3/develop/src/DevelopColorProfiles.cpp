/*
 * Finds the display-class profiles in a set of folders and picks which entry of a profile list is
 * chosen at the start. ListMonitorProfiles opens each file found to read its device class, while
 * the two entry functions compare names only and return an index, or -1 for no entry.
 */
#include "DevelopMode/DevelopColorProfiles.h"

#include <lcms2.h>

#include "ImageDocument/ColorProfileFiles.h"
#include "Win/CaseFold.h"
#include "Win/TextCodec.h"

namespace {

bool IsDisplayProfile(const std::wstring& path) {
    cmsHPROFILE profile = cmsOpenProfileFromFile(win::WideToUtf8(path).c_str(), "r");
    // A file that cannot be opened as a profile is left out of the list, and there is no handle to
    // close.
    if (!profile) return false;
    const bool display = cmsGetDeviceClass(profile) == cmsSigDisplayClass;
    cmsCloseProfile(profile);
    return display;
}

bool BeginsWithNoCase(const std::wstring& name, const std::wstring& prefix) {
    return name.size() >= prefix.size() && win::EqualsNoCase(name.substr(0, prefix.size()), prefix);
}

std::wstring Stem(const std::wstring& name) {
    // Cuts at the last dot only: "a.b.icc" gives "a.b".
    const size_t dot = name.find_last_of(L'.');
    return dot == std::wstring::npos ? name : name.substr(0, dot);
}

}  // namespace

std::vector<std::wstring> ListMonitorProfiles(const std::vector<std::wstring>& folders) {
    CSortStringArray files;
    FindProfiles(folders, files);
    std::vector<std::wstring> listed;
    for (const std::wstring& path : files)
        if (IsDisplayProfile(path)) listed.push_back(path);
    return listed;
}

int InitialProfileEntry(const std::vector<std::wstring>& names) {
    const std::wstring* lastSrgb = nullptr;
    for (const std::wstring& name : names)
        if (name.rfind(L"sRGB", 0) == 0) lastSrgb = &name;
    // Without a name that starts with "sRGB" in exactly this case the answer is -1, even if an
    // Adobe RGB entry is listed.
    if (!lastSrgb) return -1;
    for (size_t i = 0; i < names.size(); ++i)
        if (BeginsWithNoCase(names[i], L"Adobe RGB")) return int(i);
    const int entry = StoredProfileEntry(names, *lastSrgb);
    return entry >= 0 ? entry : 0;
}

// With names "sRGB v4.icc" and "sRGB.icc", a stored "sRGB" gives 1: the stem pass runs before the
// prefix pass, which would have taken entry 0.
int StoredProfileEntry(const std::vector<std::wstring>& names, const std::wstring& stored) {
    // A whole name, with or without its extension, wins over a longer name it begins.
    for (size_t i = 0; i < names.size(); ++i)
        if (win::EqualsNoCase(names[i], stored)) return int(i);
    for (size_t i = 0; i < names.size(); ++i)
        if (win::EqualsNoCase(Stem(names[i]), stored)) return int(i);
    for (size_t i = 0; i < names.size(); ++i)
        if (BeginsWithNoCase(names[i], stored)) return int(i);
    return -1;
}
