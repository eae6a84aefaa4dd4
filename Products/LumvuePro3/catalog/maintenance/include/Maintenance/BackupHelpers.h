// Routines that the backup and restore engines and their wizard pages share: the grouping
// of recorded units into sets, the texts of dates and disc labels, a copy that makes its
// folder first and the user's special folders. The wizards' title font and message pump
// need windows and live in maintenance/ui (MaintenanceUI/BackupHelpersUI.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Win/WinTypes.h"

class CBackupInfo;

// Orders the units by root id, then unit id, and numbers each set's units from 1 with the
// set's first date; the last disc of each span is marked master (never cleared).
void GroupBackupRecords(std::vector<CBackupInfo>& units);

// "MMMM dd yyyy HH:mm:ss" of the FILETIME taken as it stands (it holds local time); empty
// when it is no date. The ui library installs the user's locale (month names); without it
// the names are the C locale's.
std::wstring FormatBackupDateTime(const FILETIME& date);
using BackupDateFormatter = std::function<std::wstring(const SYSTEMTIME&)>;
// An empty formatter puts the C locale's back.
void SetBackupDateFormatter(BackupDateFormatter formatter);

// The set's name, with "(n)" from the second unit of a set on.
std::wstring FormatDiscLabel(const CBackupInfo& unit);

// Copies through a temporary name renamed into place after making the destination's
// folder; with failIfExists an existing destination is kept (no replacing rename). 1 on
// success, else 0 with the thread's last error set.
int CopyFileCreatingFolder(const std::wstring& source, const std::wstring& destination, bool failIfExists);

// The nearest folder along the path that exists: a target that is yet to be made is judged by it.
std::filesystem::path NearestExistingFolder(std::filesystem::path path);
// The free bytes for the user on the volume of a path (statvfs of its nearest existing folder,
// so that a target yet to be made is judged by it); nothing when it cannot be asked.
std::optional<double> BackupFreeBytes(const std::wstring& path);

// The user's folders a set file records, from the desktop's user directories (XDG DESKTOP,
// DOCUMENTS, PICTURES, VIDEOS, MUSIC).
enum class BackupSpecialFolder { Desktop, Documents, Pictures, Videos, Music };
// False for a null buffer or a folder the desktop does not define.
bool GetSpecialFolderPath(std::wstring* buffer, BackupSpecialFolder folder);

// The string that names the file kinds of a set's flags (0x10, 0x20, 0x40).
unsigned FileKindStringID(int rootFlags);
