// The batch change of one time stamp of every selected file: its EXIF date/time original, its
// modification time or its catalog date gets another stamp of the same file, the current time,
// a fixed date and time, a start to which the earliest file moves while the others keep their
// distance, or the old value moved by an offset.
//
// Times are file times (100 ns since 1601). The EXIF date and the catalog date are local wall
// times, the file's times UTC; between the two the zone's rules at the converted instant apply,
// so a summer stamp moved in winter keeps its hour. A local time that does not exist (the
// spring gap) moves forward by the gap, an ambiguous one (the autumn overlap) takes the first.
// Offsets and distances are checked 64-bit arithmetic: a result outside the years 1601 to 9999
// is a line of the log and no write.
//
// Linux cannot set a file's birth time: the created time is no target (a stored one reads as
// the default), but as a source it is read with statx where the file system keeps it, else it
// is the modification time.
//
// Everything runs on the user-interface thread; the read-only question goes through
// IBatchQuestions.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "BatchClassic/BatchOperation.h"
#include "Win/WinTypes.h"

// Texts of the time-stamp operation.
constexpr uint32_t kTextStampCannotOpen = 4019;
constexpr uint32_t kTextStampNoCatalogDate = 4060;
constexpr uint32_t kTextStampNoDateTimeOriginal = 4063;
constexpr uint32_t kTextStampAskReadOnly = 4123;
constexpr uint32_t kTextStampAskReadOnlyCaption = 4136;
constexpr uint32_t kTextStampCatalogReadOnly = 4245;
constexpr uint32_t kTextStampCreatedFailed = 4246;
constexpr uint32_t kTextStampExifFailed = 4248;
constexpr uint32_t kTextStampModifiedFailed = 4249;

class CBatchTimeStamp : public CBatchOperation {
public:
    // The stamp that is changed (`Source`).
    enum TimeStampKind : int32_t { kDateTimeOriginal = 0, kFileModified = 1, kFileCreated = 2, kCatalogDate = 3 };
    // The stamp copied in mode kSyncToOther (`SyncTo`); 1 and 2 lie the other way round.
    enum SyncSource : int32_t {
        kSyncDateTimeOriginal = 0,
        kSyncFileCreated = 1,
        kSyncFileModified = 2,
        kSyncCatalogDate = 3,
        kSyncNow = 4
    };
    // How the new value is found (`Destination`).
    enum NewTimeMode : int32_t { kSyncToOther = 0, kFixedDateTime = 1, kShiftToStart = 2, kShiftByOffset = 3 };
    // What ComputeNewTime and the readers answer.
    enum StampResult : int32_t { kStampFound = 0, kNoDateTimeOriginal = 1, kNoCatalogDate = 2, kStampOutOfRange = 3 };
    // WriteCatalogDate's answer for an item whose catalog data cannot change.
    static constexpr int32_t kCatalogUnchangeable = 4;
    static constexpr int32_t kMaxHours = 32767;

    // Lets the user's input through between steps; false stops the run.
    using ProgressFunction = bool (*)(void* data);

    CBatchTimeStamp(IBrowser* browser, CDirRefTable* changedItems, CDirRefTable* addedItems,
                    CDirRefTable* removedItems, const std::wstring& helpFileName);
    ~CBatchTimeStamp() override;

    // Reads the settings under `registryKey` (HKEY_CURRENT_USER) with their defaults: values
    // outside their tables and a stored created-time target read as the defaults, the offset is
    // brought into its ranges, a saved time of another size than 8 bytes is zero. `defaultFolder`
    // is not used.
    void LoadSettings(const std::wstring& registryKey, const std::wstring& defaultFolder, CDirRefTable* items);
    // Nothing unless SaveAsDefault; the nine numbers, then the saved time.
    bool SaveSettings() const;

    // Both passes over the items: the pre-scan, the read-only question, then every change.
    void Execute(void* owner, ProgressFunction progress, void* data);
    // The pre-scan (one progress step a file): the read-only files are counted and, in mode
    // kShiftToStart, the earliest stamp found; with read-only files the user is asked, and No
    // sets StoppedByUser. False when the run ends here (stopped or No): nothing was changed.
    bool PrepareChanges(void* owner, ProgressFunction progress, void* data);
    // The change of item `index` (one progress step first); false when the progress function
    // stopped the run before it. Failures become lines of the log.
    bool ChangeItem(int index, ProgressFunction progress, void* data);

    // The new value for the item, in the time base of the `Source` stamp. `file` is the item's
    // file, open; `earliest` the earliest `Source` stamp of the run (null: none was found, and
    // the file's own counts). A StampResult.
    int32_t ComputeNewTime(int file, const DirEntryRefCountPtr& item, FILETIME& newTime, int32_t mode,
                           const FILETIME* earliest);
    // The stamp of `kind` (a TimeStampKind) in its own time base; kFileCreated reads the birth
    // time where the file system keeps one, else the modification time.
    int32_t ReadTimeStamp(int file, const DirEntryRefCountPtr& item, FILETIME& time, int32_t kind);
    int32_t ReadDateTimeOriginal(const DirEntryRefCountPtr& item, FILETIME& time);
    int32_t ReadCatalogDate(const DirEntryRefCountPtr& item, FILETIME& time);
    // Sets the modification time of the open file (the access time stays), then the item's
    // facts and catalog record. False when the file refused it.
    bool SetFileModifiedTime(const DirEntryRefCountPtr& item, const FILETIME& utc, int file);
    // 0, or kCatalogUnchangeable.
    int32_t WriteCatalogDate(const DirEntryRefCountPtr& item, const FILETIME& local);

    // The local time this run calls now: taken at its first use and kept for the run.
    FILETIME Now();
    // The earliest `Source` stamp the pre-scan found.
    const std::optional<FILETIME>& GetEarliest() const { return m_earliest; }
    int GetReadOnlyCount() const { return m_readOnlyCount; }

    // Local wall time and UTC by the zone's rules at the instant; false outside 1601 to 9999.
    static bool LocalToUtc(const FILETIME& local, FILETIME& utc);
    static bool UtcToLocal(const FILETIME& utc, FILETIME& local);
    // `ticks` moved by `delta` 100 ns units; false when the sum leaves 1601 to 9999.
    static bool ShiftTicks(uint64_t ticks, int64_t delta, uint64_t& out);
    // Whether the stamp is UTC (the file's times) or local.
    static bool IsUtcKind(int32_t kind) { return kind == kFileModified || kind == kFileCreated; }
    static bool IsUtcSource(int32_t source) { return source == kSyncFileModified || source == kSyncFileCreated; }

    // The settings, in the order of the settings table.
    int32_t SkipOptions = 0;
    int32_t SaveAsDefault = 1;
    int32_t AutoClose = 0;
    std::wstring RegistryKeyPath;
    int32_t Source = kFileModified;
    int32_t Destination = kSyncToOther;
    int32_t SyncTo = kSyncFileCreated;
    FILETIME SavedFileTime{};
    int32_t Direction = 0;
    int32_t Hours = 1;
    int32_t Minutes = 0;
    int32_t Seconds = 0;
    // The user declined to change the read-only files.
    int32_t StoppedByUser = 0;

private:
    // A local time in the base of the target: itself, or UTC.
    int32_t FromLocal(const FILETIME& local, bool utcTarget, FILETIME& out) const;
    // The path the item's content is at (a shortcut's target's); empty without one.
    static std::wstring DiskPath(const DirEntryRefCountPtr& item);
    // The item that holds the changed file: the item itself when `path` is its file (the same
    // path, else the same device and inode), else the data manager's item of the path.
    DirEntryRefCountPtr ChangedItemOf(const DirEntryRefCountPtr& item, const std::wstring& path, bool& ownFile) const;

    std::optional<FILETIME> m_now;
    // What the pre-scan found of each item: its path on disk and, when it could be read, its mode
    // (-1 otherwise). The change pass starts from it rather than asking the disk again.
    struct Scanned {
        std::wstring path;
        std::string narrowPath;
        int64_t mode = -1;
    };
    std::vector<Scanned> m_scanned;
    // The change pass's open folder.
    class FolderCursor;
    std::unique_ptr<FolderCursor> m_folder;
    // The items this run put into ChangedItems: each once, without a walk of the table per file.
    std::unordered_set<const CDirEntry*> m_listed;
    std::optional<FILETIME> m_earliest;
    int m_readOnlyCount = 0;
};
