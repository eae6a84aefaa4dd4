#include "BatchClassic/BatchTimeStamp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>

#include "Data/Asset.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"

namespace fs = std::filesystem;

namespace {

constexpr const wchar_t* kSavedFileTimeValue = L"BatchTimeStampSavedFileTime";
constexpr int64_t kTicksPerSecond = int64_t(kFileTimeTicksPerSecond);
constexpr int64_t kSecondsPerDay = 86400;
// The last tick of 9999-12-31, local or UTC: the four digits of an EXIF year.
const uint64_t kLastTick = uint64_t(win::DaysFromCivil(10000, 1, 1)) * uint64_t(kSecondsPerDay) * kFileTimeTicksPerSecond - 1;

constexpr BatchDwordSetting<CBatchTimeStamp> kDwordSettings[] = {
    {L"BatchTimeStampSkipOptions", &CBatchTimeStamp::SkipOptions, 0},
    {L"BatchTimeStampAutoClose", &CBatchTimeStamp::AutoClose, 0},
    {L"BatchTimeStampSource", &CBatchTimeStamp::Source, CBatchTimeStamp::kFileModified},
    {L"BatchTimeStampDestination", &CBatchTimeStamp::Destination, CBatchTimeStamp::kSyncToOther},
    {L"BatchTimeStampSyncTo", &CBatchTimeStamp::SyncTo, CBatchTimeStamp::kSyncFileCreated},
    {L"BatchTimeStampDirection", &CBatchTimeStamp::Direction, 0},
    {L"BatchTimeStampHours", &CBatchTimeStamp::Hours, 1},
    {L"BatchTimeStampMinutes", &CBatchTimeStamp::Minutes, 0},
    {L"BatchTimeStampSeconds", &CBatchTimeStamp::Seconds, 0},
};

std::string Narrow(const std::wstring& path) { return win::WideToUtf8(path); }

// The user's read-only mark: no write bit at all, whoever the process runs as.
bool IsReadOnlyMode(mode_t mode) { return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

// The zone's offset east of UTC, in seconds, at the instant.
int64_t OffsetAt(int64_t unixSeconds) {
    const time_t t = time_t(unixSeconds);
    struct tm local {};
    return localtime_r(&t, &local) ? int64_t(local.tm_gmtoff) : 0;
}

FILETIME FileTimeOf(const struct timespec& time) {
    return win::FileTimeFromUnixNanoseconds(int64_t(time.tv_sec) * 1000000000 + time.tv_nsec);
}

// Makes a read-only file writable for its change and read-only again on every way out.
class ReadOnlyScope {
public:
    ReadOnlyScope(const std::string& path, mode_t mode) : m_path(path), m_mode(mode) {
        m_active = ::chmod(path.c_str(), (mode & 07777) | S_IWUSR) == 0;
    }
    ~ReadOnlyScope() { Restore(); }
    ReadOnlyScope(const ReadOnlyScope&) = delete;
    ReadOnlyScope& operator=(const ReadOnlyScope&) = delete;
    // By path: a file the EXIF writer replaced is the one to mark.
    void Restore() {
        if (m_active) ::chmod(m_path.c_str(), m_mode & 07777);
        m_active = false;
    }

private:
    std::string m_path;
    mode_t m_mode;
    bool m_active = false;
};

// The open file of one change, closed on every way out (or before, where the write needs it).
class OpenFile {
public:
    explicit OpenFile(int fd) : m_fd(fd) {}
    ~OpenFile() { Close(); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int Get() const { return m_fd; }
    void Close() {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

std::wstring LogText(uint32_t id) {
    switch (id) {
    case kTextStampCannotOpen: return BatchText(id, L"The file cannot be opened for writing.");
    case kTextStampNoCatalogDate: return BatchText(id, L"The file has no catalog date.");
    case kTextStampNoDateTimeOriginal: return BatchText(id, L"The file has no EXIF date/time original.");
    case kTextStampCatalogReadOnly: return BatchText(id, L"The catalog information of the file cannot be changed.");
    case kTextStampCreatedFailed: return BatchText(id, L"The created time cannot be set.");
    case kTextStampExifFailed: return BatchText(id, L"The EXIF date/time original could not be written.");
    case kTextStampModifiedFailed: return BatchText(id, L"The modified time could not be set.");
    default: return L"The new time would lie outside the years 1601 to 9999; the file was left as it was.";
    }
}

}  // namespace

// The folder of the files in hand, kept open while the next file lies in it too: the files of
// a selection share their folder, and a name looked up in an open folder costs less than a whole
// path walked again.
class CBatchTimeStamp::FolderCursor {
public:
    FolderCursor() = default;
    ~FolderCursor() { Close(); }
    FolderCursor(const FolderCursor&) = delete;
    FolderCursor& operator=(const FolderCursor&) = delete;
    // The folder's descriptor for `path` (AT_FDCWD when it cannot be opened: `name` is then the
    // whole path), `name` the file's name in it.
    int At(const std::string& path, const char*& name) {
        const size_t slash = path.rfind('/');
        if (slash == std::string::npos || slash + 1 == path.size()) {
            name = path.c_str();
            return AT_FDCWD;
        }
        const std::string_view folder(path.data(), slash == 0 ? 1 : slash);
        if (m_fd < 0 || folder != m_folder) {
            Close();
            m_folder.assign(folder);
            m_fd = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        }
        name = m_fd >= 0 ? path.c_str() + slash + 1 : path.c_str();
        return m_fd >= 0 ? m_fd : AT_FDCWD;
    }

private:
    void Close() {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }
    std::string m_folder;
    int m_fd = -1;
};

CBatchTimeStamp::CBatchTimeStamp(IBrowser* browser, CDirRefTable* changedItems, CDirRefTable* addedItems,
                                 CDirRefTable* removedItems, const std::wstring& helpFileName)
    : CBatchOperation(browser, changedItems, addedItems, removedItems, helpFileName),
      m_folder(std::make_unique<FolderCursor>()) {}

// ---- Settings ------------------------------------------------------------------------------

void CBatchTimeStamp::LoadSettings(const std::wstring& registryKey, const std::wstring&, CDirRefTable* items) {
    SaveAsDefault = 1;
    RegistryKeyPath = registryKey;
    SavedFileTime = FILETIME{};
    {
        const CBatchSettingsKey key = BeginLoadSettings(registryKey, items);
        ReadDwordSettings(key.get(), *this, kDwordSettings);
        DWORD type = 0, size = sizeof SavedFileTime;
        FILETIME saved{};
        if (key &&
            RegQueryValueExW(key.get(), kSavedFileTimeValue, nullptr, &type, reinterpret_cast<BYTE*>(&saved), &size) ==
                ERROR_SUCCESS &&
            type == REG_BINARY && size == sizeof saved)
            SavedFileTime = saved;
    }
    // Only the registry can hold other values; the created time is no target here.
    if (Source < kDateTimeOriginal || Source > kCatalogDate || Source == kFileCreated) Source = kFileModified;
    if (Destination < kSyncToOther || Destination > kShiftByOffset) Destination = kSyncToOther;
    if (SyncTo < kSyncDateTimeOriginal || SyncTo > kSyncNow) SyncTo = kSyncFileCreated;
    Hours = std::clamp(Hours, 0, kMaxHours);
    Minutes = std::clamp(Minutes, 0, 59);
    Seconds = std::clamp(Seconds, 0, 59);
}

bool CBatchTimeStamp::SaveSettings() const {
    if (!SaveAsDefault) return true;
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, RegistryKeyPath.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    bool ok = true;
    ok = WriteDwordSettings(key, *this, kDwordSettings) && ok;
    ok = RegSetValueExW(key, kSavedFileTimeValue, 0, REG_BINARY, reinterpret_cast<const BYTE*>(&SavedFileTime),
                        sizeof SavedFileTime) == ERROR_SUCCESS &&
         ok;
    RegCloseKey(key);
    return ok;
}

// ---- Time bases ----------------------------------------------------------------------------

bool CBatchTimeStamp::ShiftTicks(uint64_t ticks, int64_t delta, uint64_t& out) {
    if (ticks > kLastTick) return false;
    int64_t sum = 0;
    if (__builtin_add_overflow(int64_t(ticks), delta, &sum) || sum < 0 || uint64_t(sum) > kLastTick) return false;
    out = uint64_t(sum);
    return true;
}

bool CBatchTimeStamp::UtcToLocal(const FILETIME& utc, FILETIME& local) {
    const uint64_t ticks = FileTimeToU64(utc);
    uint64_t shifted = 0;
    if (!ShiftTicks(ticks, OffsetAt(win::UnixSecondsFromFileTime(utc)) * kTicksPerSecond, shifted)) return false;
    local = U64ToFileTime(shifted);
    return true;
}

bool CBatchTimeStamp::LocalToUtc(const FILETIME& local, FILETIME& utc) {
    const uint64_t ticks = FileTimeToU64(local);
    if (ticks > kLastTick) return false;
    // The wall time read as if it were UTC; the offsets a day before and after bound those that
    // can apply to it.
    const int64_t wall = win::UnixSecondsFromFileTime(local);
    const int64_t before = OffsetAt(wall - kSecondsPerDay), after = OffsetAt(wall + kSecondsPerDay);
    std::optional<int64_t> offset;
    for (const int64_t candidate : {before, after})
        // A candidate holds when the instant it gives has that offset; of two (the overlap) the
        // earlier instant is the first time the clock showed the wall time.
        if (OffsetAt(wall - candidate) == candidate && (!offset || candidate > *offset)) offset = candidate;
    // A wall time that never was (the gap) takes the offset from before it: the clock moves on
    // by the gap.
    uint64_t shifted = 0;
    if (!ShiftTicks(ticks, -offset.value_or(before) * kTicksPerSecond, shifted)) return false;
    utc = U64ToFileTime(shifted);
    return true;
}

FILETIME CBatchTimeStamp::Now() {
    if (!m_now) {
        FILETIME utc{}, local{};
        GetSystemTimeAsFileTime(&utc);
        // A SYSTEMTIME's resolution, as a time set by hand has.
        utc = U64ToFileTime(FileTimeToU64(utc) / 10000 * 10000);
        if (!UtcToLocal(utc, local)) local = utc;
        m_now = local;
    }
    return *m_now;
}

int32_t CBatchTimeStamp::FromLocal(const FILETIME& local, bool utcTarget, FILETIME& out) const {
    if (!utcTarget) {
        if (FileTimeToU64(local) > kLastTick) return kStampOutOfRange;
        out = local;
        return kStampFound;
    }
    return LocalToUtc(local, out) ? kStampFound : kStampOutOfRange;
}

// ---- Reading -------------------------------------------------------------------------------

int32_t CBatchTimeStamp::ReadDateTimeOriginal(const DirEntryRefCountPtr& item, FILETIME& time) {
    if (item.IsNull() || !item->GetDateTimeOriginal(time, 0) || FileTimeToU64(time) == 0) return kNoDateTimeOriginal;
    return kStampFound;
}

int32_t CBatchTimeStamp::ReadCatalogDate(const DirEntryRefCountPtr& item, FILETIME& time) {
    time = FILETIME{};
    if (!item.IsNull()) item->GetCatalogDate(time, 0);
    return FileTimeToU64(time) == 0 ? kNoCatalogDate : kStampFound;
}

int32_t CBatchTimeStamp::ReadTimeStamp(int file, const DirEntryRefCountPtr& item, FILETIME& time, int32_t kind) {
    switch (kind) {
    case kDateTimeOriginal: return ReadDateTimeOriginal(item, time);
    case kCatalogDate: return ReadCatalogDate(item, time);
    default: break;
    }
    struct statx facts {};
    if (::statx(file, "", AT_EMPTY_PATH, STATX_MTIME | STATX_BTIME, &facts) != 0) {
        time = FILETIME{};
        return kStampFound;
    }
    const statx_timestamp& stamp =
        kind == kFileCreated && (facts.stx_mask & STATX_BTIME) ? facts.stx_btime : facts.stx_mtime;
    time = FileTimeOf(timespec{time_t(stamp.tv_sec), long(stamp.tv_nsec)});
    return kStampFound;
}

int32_t CBatchTimeStamp::ComputeNewTime(int file, const DirEntryRefCountPtr& item, FILETIME& newTime, int32_t mode,
                                        const FILETIME* earliest) {
    Now();
    const bool utcTarget = IsUtcKind(Source);
    switch (mode) {
    case kSyncToOther: {
        FILETIME value{};
        bool utcValue = false;
        switch (SyncTo) {
        case kSyncDateTimeOriginal:
            if (ReadDateTimeOriginal(item, value) != kStampFound) return kNoDateTimeOriginal;
            break;
        case kSyncCatalogDate:
            if (ReadCatalogDate(item, value) != kStampFound) return kNoCatalogDate;
            break;
        case kSyncNow:
            value = Now();
            break;
        default:
            ReadTimeStamp(file, item, value, SyncTo == kSyncFileCreated ? kFileCreated : kFileModified);
            utcValue = true;
            break;
        }
        if (utcValue == utcTarget) {
            if (FileTimeToU64(value) > kLastTick) return kStampOutOfRange;
            newTime = value;
            return kStampFound;
        }
        if (utcValue) return UtcToLocal(value, newTime) ? kStampFound : kStampOutOfRange;
        return FromLocal(value, true, newTime);
    }
    case kFixedDateTime:
        return FromLocal(SavedFileTime, utcTarget, newTime);
    case kShiftToStart: {
        FILETIME stamp{};
        if (const int32_t read = ReadTimeStamp(file, item, stamp, Source); read != kStampFound) return read;
        // The start in the stamps' own base, then the distance, so that a change of the zone's
        // offset between two files does not change their distance.
        FILETIME start{};
        if (const int32_t converted = FromLocal(SavedFileTime, utcTarget, start); converted != kStampFound)
            return converted;
        const uint64_t from = earliest ? FileTimeToU64(*earliest) : FileTimeToU64(stamp);
        int64_t distance = 0;
        uint64_t result = 0;
        if (__builtin_sub_overflow(int64_t(FileTimeToU64(stamp)), int64_t(from), &distance) ||
            !ShiftTicks(FileTimeToU64(start), distance, result))
            return kStampOutOfRange;
        newTime = U64ToFileTime(result);
        return kStampFound;
    }
    case kShiftByOffset: {
        FILETIME stamp{};
        if (const int32_t read = ReadTimeStamp(file, item, stamp, Source); read != kStampFound) return read;
        // At most 32767:59:59, far inside 64 bits.
        int64_t offset = ((int64_t(Hours) * 60 + Minutes) * 60 + Seconds) * kTicksPerSecond;
        if (Direction != 0) offset = -offset;
        uint64_t result = 0;
        if (!ShiftTicks(FileTimeToU64(stamp), offset, result)) return kStampOutOfRange;
        newTime = U64ToFileTime(result);
        return kStampFound;
    }
    default:
        return kStampOutOfRange;
    }
}

// ---- Writing -------------------------------------------------------------------------------

bool CBatchTimeStamp::SetFileModifiedTime(const DirEntryRefCountPtr& item, const FILETIME& utc, int file) {
    const int64_t ns = win::UnixNanosecondsFromFileTime(utc);
    const timespec times[2] = {{0, UTIME_OMIT}, {time_t(ns / 1000000000), long(ns % 1000000000)}};
    if (::futimens(file, times) != 0) return false;
    if (!item.IsNull()) item->SetModifiedDate(utc, 1);
    return true;
}

int32_t CBatchTimeStamp::WriteCatalogDate(const DirEntryRefCountPtr& item, const FILETIME& local) {
    if (item.IsNull() || item->IsCatalogReadOnly(0, true)) return kCatalogUnchangeable;
    item->SetCatalogDate(local, 0, false);
    return 0;
}

// ---- The run -------------------------------------------------------------------------------

std::wstring CBatchTimeStamp::DiskPath(const DirEntryRefCountPtr& item) {
    return item.IsNull() ? std::wstring() : item->GetPath(true);
}

DirEntryRefCountPtr CBatchTimeStamp::ChangedItemOf(const DirEntryRefCountPtr& item, const std::wstring& path,
                                                   bool& ownFile) const {
    const std::wstring own = item->GetPath();
    ownFile = own == path;
    if (!ownFile) {
        struct stat a {}, b {};
        ownFile = ::stat(Narrow(own).c_str(), &a) == 0 && ::stat(Narrow(path).c_str(), &b) == 0 &&
                  a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    }
    if (ownFile) return item;
    return DataManager ? DataManager->GetDirEntry(path) : DirEntryRefCountPtr();
}

bool CBatchTimeStamp::PrepareChanges(void* owner, ProgressFunction progress, void* data) {
    StoppedByUser = 0;
    m_readOnlyCount = 0;
    m_earliest.reset();
    m_scanned.assign(size_t(std::max(0, GetItemCount())), Scanned{});
    m_listed.reserve(m_scanned.size());
    FolderCursor folder;
    for (int index = 0; index < GetItemCount(); ++index) {
        const DirEntryRefCountPtr item = GetItem(index);
        Scanned& scanned = m_scanned[size_t(index)];
        scanned.path = DiskPath(item);
        scanned.narrowPath = Narrow(scanned.path);
        const std::string& path = scanned.narrowPath;
        struct stat facts {};
        const char* name = nullptr;
        const int at = path.empty() ? AT_FDCWD : folder.At(path, name);
        if (!path.empty() && ::fstatat(at, name, &facts, 0) == 0) {
            scanned.mode = facts.st_mode;
            if (IsReadOnlyMode(facts.st_mode)) ++m_readOnlyCount;
        }
        if (Destination == kShiftToStart && !path.empty()) {
            const int fd = ::openat(at, name, O_RDONLY | O_CLOEXEC | O_NOCTTY);
            if (fd >= 0) {
                OpenFile file(fd);
                FILETIME stamp{};
                if (ReadTimeStamp(file.Get(), item, stamp, Source) == kStampFound &&
                    (!m_earliest || CompareFileTime(&stamp, &*m_earliest) < 0))
                    m_earliest = stamp;
            }
        }
        if (progress && !progress(data)) return false;
    }
    if (m_readOnlyCount > 0) {
        IBatchQuestions* questions = GetQuestions();
        const bool yes =
            questions && questions->AskYesNo(BatchText(kTextStampAskReadOnly,
                                                       L"Some of the files are read-only. Change their time stamps too?"),
                                             BatchText(kTextStampAskReadOnlyCaption, L"Read-only files"), owner);
        if (!yes) {
            StoppedByUser = 1;
            return false;
        }
    }
    return true;
}

bool CBatchTimeStamp::ChangeItem(int index, ProgressFunction progress, void* data) {
    if (progress && !progress(data)) return false;
    const DirEntryRefCountPtr item = GetItem(index);
    if (item.IsNull()) return true;
    // The pre-scan's look at the file, or a look of its own when there was none.
    const bool scanned = size_t(index) < m_scanned.size();
    const std::wstring diskPath = scanned ? m_scanned[size_t(index)].path : DiskPath(item);
    const std::wstring logName = diskPath.empty() ? item->GetPath() : diskPath;
    const std::string path = scanned ? m_scanned[size_t(index)].narrowPath : Narrow(diskPath);
    int64_t mode = scanned ? m_scanned[size_t(index)].mode : -1;
    struct stat facts {};
    if (!scanned && !path.empty() && ::stat(path.c_str(), &facts) == 0) mode = facts.st_mode;
    std::optional<ReadOnlyScope> readOnly;
    if (mode >= 0 && IsReadOnlyMode(mode_t(mode))) readOnly.emplace(path, mode_t(mode));
    const char* name = nullptr;
    const int at = path.empty() ? AT_FDCWD : m_folder->At(path, name);
    OpenFile file(path.empty() ? -1 : ::openat(at, name, O_RDWR | O_CLOEXEC | O_NOCTTY));
    if (file.Get() < 0) {
        AddLogLine(logName, LogText(kTextStampCannotOpen));
        return true;
    }
    FILETIME newTime{};
    switch (ComputeNewTime(file.Get(), item, newTime, Destination, m_earliest ? &*m_earliest : nullptr)) {
    case kStampFound: break;
    case kNoDateTimeOriginal: AddLogLine(logName, LogText(kTextStampNoDateTimeOriginal)); return true;
    case kNoCatalogDate: AddLogLine(logName, LogText(kTextStampNoCatalogDate)); return true;
    default: AddLogLine(logName, LogText(0)); return true;
    }

    bool written = false;
    switch (Source) {
    case kDateTimeOriginal:
        // The writer replaces the file whole: nothing of ours holds it open meanwhile.
        file.Close();
        written = item->SetDateTimeOriginal(newTime, 0);
        if (!written) AddLogLine(logName, LogText(kTextStampExifFailed));
        break;
    case kFileModified:
        written = SetFileModifiedTime(item, newTime, file.Get());
        file.Close();
        if (!written) AddLogLine(logName, LogText(kTextStampModifiedFailed));
        break;
    case kCatalogDate:
        file.Close();
        written = WriteCatalogDate(item, newTime) == 0;
        if (!written) AddLogLine(logName, LogText(kTextStampCatalogReadOnly));
        break;
    default:
        file.Close();
        AddLogLine(logName, LogText(kTextStampCreatedFailed));
        break;
    }
    if (readOnly) readOnly->Restore();
    if (!written) return true;

    bool ownFile = false;
    const DirEntryRefCountPtr changed = ChangedItemOf(item, diskPath, ownFile);
    if (changed.IsNull()) return true;
    if (ChangedItems && m_listed.insert(changed.GetPointer()).second) ChangedItems->Add(changed);
    // The catalog and the lists take the file as it is now; the scan reads it and leaves its
    // times alone.
    CatalogOutputFile(changed, true, true);
    return true;
}

CBatchTimeStamp::~CBatchTimeStamp() = default;

void CBatchTimeStamp::Execute(void* owner, ProgressFunction progress, void* data) {
    if (!PrepareChanges(owner, progress, data)) return;
    for (int index = 0; index < GetItemCount(); ++index)
        if (!ChangeItem(index, progress, data)) return;
}
