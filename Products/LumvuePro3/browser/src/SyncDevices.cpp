/*
 * Sorts the catalog's sync device records into jobs and cards, builds new job records, finds the
 * mount of a known card and runs jobs. The two tri-state fields of a record, together with the
 * size of its settings, decide which kind it is. A volume's serial number links records to drives
 * and is stored as signed decimal text. Jobs run through one launcher for the whole process, which
 * has to be set first and is guarded by a lock.
 */
#include "Browser/SyncDevices.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <mutex>

namespace {

constexpr uint8_t kPushJob = 1, kNone = 255;

uint8_t KindByte(DBTriState flag) { return uint8_t(flag); }

// Forms a range from the data pointer, so it relies on ListSyncDevices having skipped records with
// no data.
SyncJobRecord EntryOf(const CDBSyncDeviceRec& record) {
    SyncJobRecord entry;
    entry.id = record.ID;
    entry.name = record.Name;
    entry.deviceIdent = record.DeviceIdent;
    entry.settings.assign(record.GetData(), record.GetData() + record.GetDataSize());
    return entry;
}

std::mutex g_launcherLock;
std::shared_ptr<SyncJobLauncher> g_launcher;

}  // namespace

bool IsSyncJobRecord(const CDBSyncDeviceRec& record) {
    return KindByte(record.IsPush) == kPushJob && KindByte(record.IsPull) == kNone;
}

// The exact size is part of the test: a record with both fields unset but settings of another size
// lands in neither list.
bool IsSyncCardRecord(const CDBSyncDeviceRec& record) {
    return KindByte(record.IsPush) == kNone && KindByte(record.IsPull) == kNone &&
           record.GetDataSize() == kCardSettingsSize;
}

SyncDeviceLists ListSyncDevices(const std::vector<std::unique_ptr<CDBSyncDeviceRec>>& records) {
    SyncDeviceLists lists;
    for (const std::unique_ptr<CDBSyncDeviceRec>& record : records) {
        // A record without settings has nothing to run or browse: it takes no id.
        if (!record || record->GetDataSize() == 0 || !record->GetData()) continue;
        if (IsSyncJobRecord(*record)) lists.jobs.push_back(EntryOf(*record));
        else if (IsSyncCardRecord(*record)) lists.cards.push_back(EntryOf(*record));
    }
    return lists;
}

// 0 means that no volume is known: the destination is empty or lies under no listed mount.
uint32_t DestinationSignature(const std::wstring& destination, const std::vector<MountEntry>& mounts,
                              const VolumeSources& sources) {
    const MountEntry* mount = destination.empty() ? nullptr : FindMount(mounts, destination);
    return mount ? GetMountSerial(*mount, sources) : 0;
}

void MakeSyncJobRecord(const std::wstring& name, std::vector<uint8_t> settings, uint32_t signature,
                       CDBSyncDeviceRec& record) {
    // Writes the serial low byte first, so 0x12345678 is stored as 78 56 34 12. A block too short
    // to hold it is left unchanged. The settings came in by value, so the caller's copy keeps its
    // old bytes.
    if (settings.size() >= kDestDriveSignatureOffset + 4)
        for (int i = 0; i < 4; ++i) settings[kDestDriveSignatureOffset + i] = uint8_t(signature >> (8 * i));
    record.ID = 0;
    record.Name = name;
    // Signed, as "%d" writes it: a serial with its high bit set reads negative.
    record.DeviceIdent = std::to_wstring(int32_t(signature));
    record.IsPush = DBTriState(kPushJob);
    record.IsPull = DBTriState(kNone);
    record.SetData(settings.data(), uint32_t(settings.size()));
}

std::optional<std::wstring> FindCardMount(const std::wstring& serialText, const std::vector<MountEntry>& mounts,
                                          const VolumeSources& sources) {
    // "%d" of the serial; an unsigned form is taken too.
    const wchar_t* text = serialText.c_str();
    wchar_t* end = nullptr;
    // wcstoll sets errno on overflow but does not clear it, so an old error would otherwise reject
    // a good number.
    errno = 0;
    const long long value = std::wcstoll(text, &end, 10);
    // The empty text needs its own test, because there the end pointer also rests on the
    // terminator. The range spans the signed and the unsigned form: "-1" and "4294967295" both
    // become 0xFFFFFFFF.
    if (serialText.empty() || *end != L'\0' || errno != 0 || value < INT32_MIN || value > UINT32_MAX) return std::nullopt;
    const uint32_t serial = uint32_t(value);
    if (serial == 0) return std::nullopt;  // no volume has serial 0
    // The drive letters' order, here the mount points': the earlier one wins.
    std::vector<const MountEntry*> removable;
    // Filtered first, so that serials are read from removable drives only.
    for (const MountEntry& mount : mounts)
        if (GetMountDriveType(mount, sources.sysRoot) == kDriveRemovable) removable.push_back(&mount);
    std::stable_sort(removable.begin(), removable.end(),
                     [](const MountEntry* a, const MountEntry* b) { return a->mountPoint < b->mountPoint; });
    for (const MountEntry* mount : removable)
        if (GetMountSerial(*mount, sources) == serial) return mount->mountPoint;
    return std::nullopt;
}

void SetSyncJobLauncher(std::shared_ptr<SyncJobLauncher> launcher) {
    std::lock_guard hold(g_launcherLock);
    g_launcher = std::move(launcher);
}

// Returns its own reference, so the launcher stays alive for the caller even if another thread
// replaces it meanwhile. The lock covers just the copy, not the use.
std::shared_ptr<SyncJobLauncher> GetSyncJobLauncher() {
    std::lock_guard hold(g_launcherLock);
    return g_launcher;
}

// Stops at the first failure: without a launcher, or when the file can't be written, nothing is
// started.
bool RunSyncJob(const SyncJobRecord& job) {
    const std::shared_ptr<SyncJobLauncher> launcher = GetSyncJobLauncher();
    // The record is the job's master copy: its file is written again before every run.
    return launcher && launcher->WriteJobFile(job) && launcher->StartJob(job);
}
