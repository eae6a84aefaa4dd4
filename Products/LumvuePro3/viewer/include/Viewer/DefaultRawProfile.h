// The default RAW processing profile that a picture names in its embedded develop defaults. The
// name is outside input: it is read with the settings parser's limits, and only profile files
// inside the profile folders are read (CDevelopSettingsText::LoadDefaultsFile).
#pragma once

#include <string>

// The text of the `string` element whose `id` is "DefaultRPP"; empty when the defaults are not
// well-formed or name none.
std::wstring DefaultRawProfileName(const std::wstring& developDefaults);
// The profile's text from the "RAW Defaults" folder beside the RAW plug-in (`plugInFolder`) or
// the user's own profile folder; empty when there is none or it lies elsewhere.
std::wstring LoadDefaultRawProfile(const std::wstring& developDefaults, const std::wstring& plugInFolder,
                                   const std::wstring& userFolder);
