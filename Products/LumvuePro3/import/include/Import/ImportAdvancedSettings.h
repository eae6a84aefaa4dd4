// The import's advanced options as the registry keeps them between runs, under the acquire
// options' key of the user's hive: the date mode, the fixed date (only in date mode 2), the
// RAW+JPEG mode and its subfolder; and the rule for that subfolder's name.
#pragma once

#include <optional>
#include <string>

#include "Win/WinTypes.h"

class CImportSession;

inline constexpr wchar_t kImportAdvExifDateValue[] = L"ImportAdvExifDate", kImportAdvSysTimeValue[] = L"ImportAdvSysTime",
                         kImportAdvRawJpgValue[] = L"ImportAdvRawJpg", kImportAdvSubFolderValue[] = L"ImportAdvSubFolder";

// What one value holds: 0 the date mode, 1 the RAW+JPEG mode, 2 the fixed date, 3 the subfolder.
enum ImportAdvancedKind { kAdvDateMode = 0, kAdvCompanionMode = 1, kAdvFixedDate = 2, kAdvSubfolder = 3 };

// Reads one value into the session. A key or value that cannot be read, a date of another size
// or an invalid date leaves the session as it was. True when the session took the value.
bool ReadImportAdvancedSetting(const std::wstring& keyPath, const wchar_t* name, int kind, CImportSession& session);
// The four in their order: the fixed date only when the date mode read is 2.
void ReadImportAdvancedSettings(const std::wstring& keyPath, CImportSession& session);
// Writes them in the same order, each in its own opening of the key, the fixed date only in date
// mode 2; a value that cannot be written is skipped.
void WriteImportAdvancedSettings(const std::wstring& keyPath, const CImportSession& session);

// The subfolder name of the RAW+JPEG modes as the advanced dialog takes it: trimmed of spaces at
// both ends when it holds one; null when it is then empty or holds one of \ / " * < > ? | : '.
std::wstring TrimCompanionSubfolderName(const std::wstring& text);
std::optional<std::wstring> CheckCompanionSubfolderName(const std::wstring& text);
