/*
 * Helpers for showing and writing backups: they number and group backup records, format dates and
 * disc labels, copy files, measure free space and find user folders. GroupBackupRecords sets the
 * UpdateNumber that FormatDiscLabel reads, so grouping comes before labelling. The date formatter
 * is the one piece of shared state, kept under a lock.
 */
#include "Maintenance/BackupHelpers.h"

#include <glib.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "Catalog/records/BackupRecords.h"
#include "Foundation/FilesAndFolders.h"
#include "Shell/FileOperations.h"
#include "Win/LastError.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"
#include "Win/WinTime.h"

void GroupBackupRecords(std::vector<CBackupInfo>& units) {
    // The walk below needs the records of a root side by side, as it compares each record only
    // with the one before it.
    std::sort(units.begin(), units.end(), BackupInfoByRootAndUnit);
    int64_t root = 0, previousSpan = 0;
    FILETIME firstDate{};
    int32_t counter = 1;
    for (size_t i = 0; i < units.size(); ++i) {
        CBackupInfo& unit = units[i];
        if (i == 0 || unit.RootID != root) {
            // A span's last record is known only when the next record differs, so Master is set on
            // the one before.
            if (i > 0 && previousSpan > 0) units[i - 1].Master = true;
            root = unit.RootID;
            firstDate = unit.Date;
            counter = 1;
            previousSpan = unit.SpanID;
        }
        unit.FirstDate = firstDate;
        unit.UpdateNumber = counter;
        // Never true for a root's first record, because previousSpan was just set from it; units[i
        // - 1] is therefore of the same root. Example: unit 7 with span 0, then unit 8 with span
        // 7, gives unit 7 the span 7.
        if (unit.SpanID != previousSpan) {
            if (previousSpan > 0) {
                units[i - 1].Master = true;
            } else if (unit.SpanID > 0 && unit.SpanID != unit.UnitID && unit.SpanID == units[i - 1].UnitID) {
                // The first disc of a span was recorded before its span id was known.
                units[i - 1].SpanID = units[i - 1].UnitID;
            }
            previousSpan = unit.SpanID;
        }
        ++counter;
    }
}

namespace {

std::mutex g_formatterLock;
BackupDateFormatter g_formatter;

// wMonth must be 1 to 12, as it indexes the table; FormatBackupDateTime checks that. 5 March 2021
// gives "March 05 2021 14:07:09".
std::wstring FormatInCLocale(const SYSTEMTIME& time) {
    static const char* const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    char text[64];
    std::snprintf(text, sizeof text, "%s %02u %04u %02u:%02u:%02u", months[time.wMonth - 1], unsigned(time.wDay),
                  unsigned(time.wYear), unsigned(time.wHour), unsigned(time.wMinute), unsigned(time.wSecond));
    return win::Utf8ToWide(text);
}

}  // namespace

std::wstring FormatBackupDateTime(const FILETIME& date) {
    SYSTEMTIME time;
    if (!FileTimeToSystemTime(&date, &time) || time.wMonth < 1 || time.wMonth > 12) return {};
    // The formatter is copied under the lock and called outside it, so it may take its time or
    // call SetBackupDateFormatter without a deadlock.
    BackupDateFormatter formatter;
    {
        std::lock_guard lock(g_formatterLock);
        formatter = g_formatter;
    }
    return formatter ? formatter(time) : FormatInCLocale(time);
}

void SetBackupDateFormatter(BackupDateFormatter formatter) {
    std::lock_guard lock(g_formatterLock);
    g_formatter = std::move(formatter);
}

// The first unit has the bare root name, the third "Name(3)".
std::wstring FormatDiscLabel(const CBackupInfo& unit) {
    if (unit.UpdateNumber < 2) return unit.RootName;
    return unit.RootName + L"(" + std::to_wstring(unit.UpdateNumber) + L")";
}

// Returns 1 on success, 0 with the last error set when the copy fails, and CreateFolderPath's own
// result when that is not 1.
int CopyFileCreatingFolder(const std::wstring& source, const std::wstring& destination, bool failIfExists) {
    const std::filesystem::path target = win::PathOfWide(destination);
    if (target.has_parent_path()) {
        const int made = CreateFolderPath(win::WideOfPath(target.parent_path()).c_str());
        if (made != 1) return made;
    }
    shell::CopyOptions options;
    options.replace = !failIfExists;
    const DWORD code = shell::CopyFile(win::PathOfWide(source), target, options);
    if (code != 0) {
        SetLastError(code);
        return 0;
    }
    return 1;
}

std::filesystem::path NearestExistingFolder(std::filesystem::path path) {
    std::error_code ec;
    // symlink_status doesn't follow links, so a dangling link counts as existing. The parent
    // checks end the climb at the root, or at the last component of a relative path, which may
    // itself not exist.
    while (!path.empty() && !std::filesystem::exists(std::filesystem::symlink_status(path, ec)) &&
           path.has_parent_path() && path.parent_path() != path)
        path = path.parent_path();
    return path;
}

std::optional<double> BackupFreeBytes(const std::wstring& path) {
    struct statvfs vfs {};
    if (::statvfs(NearestExistingFolder(win::PathOfWide(path)).c_str(), &vfs) != 0) return std::nullopt;
    // Both factors become double before the product, so a large volume can't overflow an integer.
    return double(vfs.f_bavail) * double(vfs.f_frsize);
}

bool GetSpecialFolderPath(std::wstring* buffer, BackupSpecialFolder folder) {
    if (!buffer) return false;
    GUserDirectory directory = G_USER_DIRECTORY_DESKTOP;
    switch (folder) {
        case BackupSpecialFolder::Desktop: directory = G_USER_DIRECTORY_DESKTOP; break;
        case BackupSpecialFolder::Documents: directory = G_USER_DIRECTORY_DOCUMENTS; break;
        case BackupSpecialFolder::Pictures: directory = G_USER_DIRECTORY_PICTURES; break;
        case BackupSpecialFolder::Videos: directory = G_USER_DIRECTORY_VIDEOS; break;
        case BackupSpecialFolder::Music: directory = G_USER_DIRECTORY_MUSIC; break;
    }
    // GLib owns this string, so it is not freed here. It is null when the folder isn't configured,
    // and the caller's buffer then stays as it was.
    const char* path = g_get_user_special_dir(directory);
    if (!path || !*path) return false;
    *buffer = win::Utf8ToWide(path);
    return true;
}

unsigned FileKindStringID(int rootFlags) {
    static const unsigned ids[8] = {6312, 6311, 6308, 6315, 6309, 6316, 6314, 6317};
    // The flags form the index with 0x10 as its highest bit: 0x30 gives 4 + 2 = 6, hence 6314.
    const int kind = ((rootFlags & 0x10) ? 4 : 0) + ((rootFlags & 0x20) ? 2 : 0) + ((rootFlags & 0x40) ? 1 : 0);
    return ids[kind];
}
