// The catalog's sync devices as the frame's menus list them: the synchronisation jobs (copies of
// a source folder to a destination by the synchronisation program) and the memory cards the
// acquire side knows by their volume serial. Pure rules over the catalog's records and the mount
// table; the frame reads the records off the menu path and keeps the lists.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Browser/PopupMenuHook.h"
#include "Catalog/records/EntityRecords.h"
#include "Data/Volumes.h"

inline constexpr int kEditSyncJobsCommand = 2543, kEditCardSyncCommand = 2863;
// A card's record carries its acquire settings, a job's the job settings with the destination's
// signature at the end.
inline constexpr uint32_t kCardSettingsSize = 1676;
inline constexpr uint32_t kJobSettingsSize = 1584, kDestDriveSignatureOffset = 1580;

// A job: first kind byte 1, second 255. A card: both 255 and its settings of a card's size.
bool IsSyncJobRecord(const CDBSyncDeviceRec& record);
bool IsSyncCardRecord(const CDBSyncDeviceRec& record);

// The records that take menu ids, in table order: jobs that carry settings, and cards.
struct SyncDeviceLists {
    std::vector<SyncJobRecord> jobs, cards;
};
SyncDeviceLists ListSyncDevices(const std::vector<std::unique_ptr<CDBSyncDeviceRec>>& records);

// The serial of the volume that holds `destination`, stored as the job's drive signature: 0 for
// an empty path, a path no mount holds, a remote mount and a volume without identity.
uint32_t DestinationSignature(const std::wstring& destination, const std::vector<MountEntry>& mounts,
                              const VolumeSources& sources = {});
// A new job's record: kinds 1 and 255, the signature as "%d" and in its settings (a block too
// short to hold it is kept as it is).
void MakeSyncJobRecord(const std::wstring& name, std::vector<uint8_t> settings, uint32_t signature,
                       CDBSyncDeviceRec& record);

// The mount point of the card whose serial `serialText` gives (decimal, as "%d" wrote it): the
// first removable mount in mount-point order whose volume has that serial. None when no such
// card is connected or the text is no serial.
std::optional<std::wstring> FindCardMount(const std::wstring& serialText, const std::vector<MountEntry>& mounts,
                                          const VolumeSources& sources = {});

// The job that runs the job file and the synchronisation program of a later subsystem: it writes
// a job's file (again) from its record, schedules it, and starts the program on it. Each answers
// false when it failed.
class SyncJobLauncher {
public:
    virtual ~SyncJobLauncher() = default;
    virtual bool WriteJobFile(const SyncJobRecord& job) = 0;
    virtual bool ScheduleJob(const SyncJobRecord& job) = 0;
    virtual bool StartJob(const SyncJobRecord& job) = 0;
    // Why the last schedule failed, for the user; empty when it was cancelled or not tried.
    virtual std::wstring ScheduleError() const { return {}; }
};
// Process-wide, installed by the program; none until the synchronisation program comes.
void SetSyncJobLauncher(std::shared_ptr<SyncJobLauncher> launcher);
std::shared_ptr<SyncJobLauncher> GetSyncJobLauncher();
// A run of a job: its file written again, then the program started; false when either failed
// or there is no launcher.
bool RunSyncJob(const SyncJobRecord& job);
