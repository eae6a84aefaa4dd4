// The application profile: integers and texts by section and entry under the application's registry key
// (HKEY_CURRENT_USER), as the no-show boxes keep their choices.
#pragma once

#include "Win/WinTypes.h"

#include <string>

// The application key, e.g. "Software\Vyk Systems\Wsrytj Zcc\02Nqvl3"; by default
// "Software\<program file name>".
void SetApplicationProfileKey(const std::wstring& key);
std::wstring ApplicationProfileKey();

// `defaultValue` when the entry is missing or not a number.
int GetProfileInt(const wchar_t* section, const wchar_t* entry, int defaultValue);
// A REG_DWORD under <application key>\<section>; false when it could not be written.
bool WriteProfileInt(const wchar_t* section, const wchar_t* entry, int value);
// The REG_SZ text under <application key>\<section>; `defaultValue` when missing or not a text.
std::wstring GetProfileString(const wchar_t* section, const wchar_t* entry, const wchar_t* defaultValue);
// Writes `value` as REG_SZ; false when it could not be written.
bool WriteProfileString(const wchar_t* section, const wchar_t* entry, const wchar_t* value);
