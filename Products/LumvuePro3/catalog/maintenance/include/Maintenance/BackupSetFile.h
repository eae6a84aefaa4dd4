// The set file "Lumvue.bkup" of a backup unit: UTF-16LE code units without a byte-order
// mark, one "key::value" line a member ending in a line feed, one NUL unit at the end.
// docs/catalog-maintenance.md lists its keys against the members of CBackupInfo.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CBackupInfo;

inline constexpr wchar_t kBackupSetFileName[] = L"Lumvue.bkup";

// The user's folders at writing time, from which the unit's pictures were taken; a restore on
// another machine maps them. A folder the desktop does not define is left empty.
struct CBackupFolders {
    std::optional<std::wstring> Desktop, Documents, Pictures, Videos, Music;
};
// This session's folders (GetSpecialFolderPath).
CBackupFolders CurrentBackupFolders();

enum BackupSetFileResult : int {
    kSetFileOK = 0,
    kSetFileUnreadable = 1,     // missing, not a regular file, or a read failed
    kSetFileTooLarge = 2,       // over kMaxBackupSetFileBytes
    kSetFileNotTerminated = 3,  // does not end in a line feed and one NUL unit
    kSetFileBadLine = 4,        // a line without "::"; the lines before it were taken
    kSetFileNotWritten = 5,
};
// No writer comes near this: a larger file is not a set file.
inline constexpr size_t kMaxBackupSetFileBytes = size_t(1) << 20;

// The file's bytes for the unit.
std::vector<uint8_t> EncodeBackupSetFile(const CBackupInfo& unit, const CBackupFolders& folders);
// Writes the file whole (the atomic writer), with this session's folders or the given ones.
int WriteBackupSetFile(const CBackupInfo& unit, const std::wstring& path);
int WriteBackupSetFile(const CBackupInfo& unit, const std::wstring& path, const CBackupFolders& folders);

// Reads the members a set file carries into `unit`; what the file leaves out keeps its value.
int ParseBackupSetFile(std::span<const uint8_t> bytes, CBackupInfo& unit);
int ReadBackupSetFile(const std::wstring& path, CBackupInfo& unit);
// One line without its line feed: false when it has no "::". Keys match exactly; an unknown
// one is ignored.
bool ParseSetFileLine(std::wstring_view line, CBackupInfo& unit);
