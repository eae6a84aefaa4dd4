// The catalog's sync devices as the menus number them, the destination's signature of a new job,
// the drive of a memory card, and a job's run through the launcher.
#include <gtest/gtest.h>

#include <optional>

#include "Browser/SyncDevices.h"
#include "TestVolumes.h"

namespace SyncDevicesTest_cpp {
namespace {
namespace {

std::unique_ptr<CDBSyncDeviceRec> Record(int64_t id, int push, int pull, size_t settings) {
    auto record = std::make_unique<CDBSyncDeviceRec>();
    record->ID = id;
    record->Name = L"r" + std::to_wstring(id);
    record->IsPush = DBTriState(int8_t(uint8_t(push)));
    record->IsPull = DBTriState(int8_t(uint8_t(pull)));
    const std::vector<uint8_t> block(settings, 7);
    record->SetData(block.data(), uint32_t(block.size()));
    return record;
}

std::vector<int64_t> Ids(const std::vector<SyncJobRecord>& entries) {
    std::vector<int64_t> ids;
    for (const SyncJobRecord& e : entries) ids.push_back(e.id);
    return ids;
}

}  // namespace

// Only records that carry settings take an id, in table order: a job without them leaves its
// place to the next job. A card is 255/255 with a card's settings; a job 1/255 with any.
TEST(SyncDevices, JobsAndCardsByTheirKindBytesAndSettings) {
    std::vector<std::unique_ptr<CDBSyncDeviceRec>> records;
    records.push_back(Record(1, 1, 255, 0));                  // a job without settings
    records.push_back(Record(2, 1, 255, kJobSettingsSize));   // the first job
    records.push_back(Record(3, 255, 255, kCardSettingsSize));
    records.push_back(Record(4, 255, 255, kJobSettingsSize)); // 255/255 of another size: no card
    records.push_back(Record(5, 255, 1, kCardSettingsSize));  // neither kind
    records.push_back(Record(6, 1, 1, kJobSettingsSize));
    records.push_back(Record(7, 0, 255, kJobSettingsSize));
    records.push_back(Record(8, 1, 255, 12));                 // a job's settings of any size
    records.push_back(Record(9, 255, 255, 0));
    records.push_back(Record(10, 255, 255, kCardSettingsSize));
    const SyncDeviceLists lists = ListSyncDevices(records);
    EXPECT_EQ(Ids(lists.jobs), (std::vector<int64_t>{2, 8}));
    EXPECT_EQ(Ids(lists.cards), (std::vector<int64_t>{3, 10}));
    ASSERT_EQ(lists.jobs.size(), 2u);
    EXPECT_EQ(lists.jobs[0].name, L"r2");
    EXPECT_EQ(lists.jobs[0].settings.size(), kJobSettingsSize);
}

// The menu gives the jobs 25000 + n and the cards 26000 + n in that order, and a job's command
// still runs the job its menu showed.
TEST(SyncDevices, TheMenuNumbersTheListedJobsAndCards) {
    std::vector<std::unique_ptr<CDBSyncDeviceRec>> records;
    records.push_back(Record(1, 1, 255, 0));
    records.push_back(Record(2, 255, 255, kCardSettingsSize));
    records.push_back(Record(3, 1, 255, kJobSettingsSize));
    records.push_back(Record(4, 1, 255, kJobSettingsSize));
    const SyncDeviceLists lists = ListSyncDevices(records);
    PopupMenuSources sources;
    sources.syncJobs = lists.jobs;
    sources.syncCards = lists.cards;
    PopupMenuMaps maps;
    std::vector<MenuItem> menu = {MenuItem::Command(kNewSyncJobCommand, L"New"),
                                  MenuItem::Command(kEditSyncJobsCommand, L"Edit"),
                                  MenuItem::Command(kEditCardSyncCommand, L"Cards")};
    ApplyPopupMenuHook(menu, sources, maps);
    std::vector<int> shown;
    for (const MenuItem& item : menu) shown.push_back(item.separator ? -1 : item.command);
    EXPECT_EQ(shown, (std::vector<int>{kNewSyncJobCommand, -1, 25001, 25000, kEditSyncJobsCommand,
                                       kEditCardSyncCommand, -1, 26000}));
    ASSERT_NE(SyncJobOfCommand(maps, 25001), nullptr);
    EXPECT_EQ(SyncJobOfCommand(maps, 25001)->id, 4) << "the second job with settings";
    ASSERT_NE(SyncCardOfCommand(maps, 26000), nullptr);
    EXPECT_EQ(SyncCardOfCommand(maps, 26000)->id, 2);
    EXPECT_EQ(SyncCardOfCommand(maps, 26001), nullptr);
}

// The destination's volume serial is the job's signature: 0 where there is no local volume.
TEST(SyncDevices, TheDestinationsSignature) {
    DeviceTree dev;
    const std::wstring disk = dev.Dir("mnt/disk"), card = dev.Dir("media/card");
    const std::vector<MountEntry> mounts = {Mount(L"/", L"ext4", dev.BareDevice("vda1"), 1),
                                            Mount(disk, L"ext4", dev.Device("vdb1", "9f1c2d3e-0000-4000-8000-00000000abcd"), 2),
                                            Mount(card, L"vfat", dev.Device("sdb1", "ABCD-1234"), 17),
                                            Mount(L"/net/nas", L"nfs", L"nas:/export", 3)};
    const VolumeSources sources = dev.Sources();
    const uint32_t diskSerial = GetVolumeSerial(mounts[1], sources.devRoot);
    ASSERT_NE(diskSerial, 0u);
    struct Case {
        std::wstring destination;
        uint32_t signature;
    };
    const Case cases[] = {
        {disk + L"/backup", diskSerial},
        {card + L"/DCIM", 0xABCD1234u},
        {L"/net/nas/photos", 0},   // a remote mount: no drive of its own
        {L"", 0},                  // no destination
        {L"relative/path", 0},     // no mount holds it
        {L"/home/someone", 0},     // a volume without identity
    };
    for (const Case& c : cases)
        EXPECT_EQ(DestinationSignature(c.destination, mounts, sources), c.signature) << win::WideToUtf8(c.destination);
}

// The record of a new job: kinds 1 and 255, the signature signed as "%d" wrote it, and in the
// settings' last field, little-endian.
TEST(SyncDevices, ANewJobsRecordCarriesItsSignature) {
    CDBSyncDeviceRec record;
    MakeSyncJobRecord(L"Photos to disk", std::vector<uint8_t>(kJobSettingsSize, 0), 0xABCD1234u, record);
    EXPECT_EQ(uint8_t(record.IsPush), 1);
    EXPECT_EQ(uint8_t(record.IsPull), 255);
    EXPECT_EQ(record.Name, L"Photos to disk");
    EXPECT_EQ(record.DeviceIdent, L"-1412623820");
    ASSERT_EQ(record.GetDataSize(), kJobSettingsSize);
    const uint8_t* at = record.GetData() + kDestDriveSignatureOffset;
    EXPECT_EQ(std::vector<uint8_t>(at, at + 4), (std::vector<uint8_t>{0x34, 0x12, 0xCD, 0xAB}));
    MakeSyncJobRecord(L"Remote", std::vector<uint8_t>(kJobSettingsSize, 9), 0, record);
    EXPECT_EQ(record.DeviceIdent, L"0");
    EXPECT_EQ(record.GetData()[kDestDriveSignatureOffset], 0);
    EXPECT_EQ(record.GetData()[kDestDriveSignatureOffset - 1], 9) << "the other fields as the wizard left them";
    // A block too short for the field is stored as it came.
    MakeSyncJobRecord(L"Short", std::vector<uint8_t>(8, 5), 77, record);
    EXPECT_EQ(std::vector<uint8_t>(record.GetData(), record.GetData() + record.GetDataSize()),
              std::vector<uint8_t>(8, 5));
}

// A card is found among the removable mounts in mount-point order: of two cards with one serial
// the earlier mount point, never a fixed disk of that serial.
TEST(SyncDevices, TheCardsDriveIsTheFirstRemovableMountWithItsSerial) {
    DeviceTree dev;
    const std::wstring b = dev.Dir("media/b"), a = dev.Dir("media/a"), fixed = dev.Dir("aa-fixed");
    // FAT writes its serial as the UUID; an NTFS UUID's low half is it.
    const std::vector<MountEntry> mounts = {Mount(L"/", L"ext4", dev.BareDevice("vda1"), 1),
                                            Mount(fixed, L"vfat", dev.Device("vdb1", "ABCD-1234"), 2),
                                            Mount(b, L"vfat", dev.Device("sdb1", "00000000ABCD1234"), 17),
                                            Mount(a, L"vfat", dev.Device("sdc1", "ABCD1234"), 17)};
    const VolumeSources sources = dev.Sources();
    struct Case {
        const wchar_t* serialText;
        std::optional<std::wstring> mount;
    };
    const Case cases[] = {
        {L"-1412623820", a},             // "%d" of 0xABCD1234
        {L"2882343476", a},              // the same serial unsigned
        {L"12345", std::nullopt},        // not connected
        {L"", std::nullopt},
        {L"0", std::nullopt},
        {L"12ab", std::nullopt},
        {L"99999999999", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindCardMount(c.serialText, mounts, sources), c.mount) << win::WideToUtf8(c.serialText);
}

namespace {

struct RecordingLauncher : SyncJobLauncher {
    bool WriteJobFile(const SyncJobRecord& job) override {
        calls.push_back(L"write " + job.name);
        return writes;
    }
    bool ScheduleJob(const SyncJobRecord& job) override {
        calls.push_back(L"schedule " + job.name);
        return true;
    }
    bool StartJob(const SyncJobRecord& job) override {
        calls.push_back(L"start " + job.name);
        return starts;
    }
    bool writes = true, starts = true;
    std::vector<std::wstring> calls;
};

}  // namespace

// Every run writes the job's file again before the program starts; a file that cannot be written
// starts nothing, and without a launcher nothing runs.
TEST(SyncDevices, ARunWritesTheJobFileAgainThenStarts) {
    SyncJobRecord job;
    job.name = L"Cards";
    EXPECT_FALSE(RunSyncJob(job));
    const auto launcher = std::make_shared<RecordingLauncher>();
    SetSyncJobLauncher(launcher);
    EXPECT_TRUE(RunSyncJob(job));
    launcher->starts = false;
    EXPECT_FALSE(RunSyncJob(job));
    launcher->writes = false;
    EXPECT_FALSE(RunSyncJob(job));
    SetSyncJobLauncher(nullptr);
    EXPECT_EQ(launcher->calls, (std::vector<std::wstring>{L"write Cards", L"start Cards", L"write Cards",
                                                          L"start Cards", L"write Cards"}));
}

}  // namespace
}  // namespace SyncDevicesTest_cpp
