// The colour-profile group of the Tune tab without its window: the installed display profiles it
// lists and which of them it selects, first and for stored settings.
#pragma once

#include <string>
#include <vector>

// The longest profile name the settings store: 260 characters with the terminator.
inline constexpr size_t kMaxStoredProfileName = 259;

// The full paths of the display-class ('mntr') profiles among the colour-profile files of `folders`,
// in their order; files Little CMS cannot read are left out.
std::vector<std::wstring> ListMonitorProfiles(const std::vector<std::wstring>& folders);

// The entry shown before any settings are loaded, -1 for none: with a name beginning with "sRGB",
// the first beginning with "Adobe RGB" (without case), else the last "sRGB" name; none without one.
int InitialProfileEntry(const std::vector<std::wstring>& names);
// The entry of a stored name: the name itself (without case; also without its extension) before
// the first name it begins; -1 when neither is listed.
int StoredProfileEntry(const std::vector<std::wstring>& names, const std::wstring& stored);
