/*
 * Checks how a mounted volume gets an identity that outlasts its mount point, and how folder roots
 * are catalogued under it. The first tests turn mount entries, device links and file system IDs
 * into root records, using a made-up device tree except where the machine's own root volume is
 * read. The later ones feed a changeable mount list to the folder factory, whose roots live in an
 * in-memory catalog. Removing and returning a volume must keep its root ID and its item objects
 * while their paths change.
 */
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>

#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/FileFolder.h"
#include "Data/Volumes.h"
#include "TestVolumes.h"
#include "Win/TextCodec.h"

namespace VolumesTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Folder roots in memory, found by display key.
struct RootCatalog : CNullCatalog {
    // The key is not stored but computed from each record, so a record edited to another type or
    // serial is found under its new key.
    int32_t GetFolderRootRecByPath(const std::wstring& key, CDBFolderRootRec& out) override {
        for (const auto& [id, record] : roots)
            if (record.GetDisplayPath() == key) return out = record, kCatalogCreated;
        return kCatalogNoDatabase;
    }
    int32_t AddFolderRoot(CDBFolderRootRec& record) override {
        // The new ID is written into the caller's record before the copy is stored, so both carry
        // it.
        record.ID = nextID++;
        roots[record.ID] = record;
        return kCatalogCreated;
    }
    int32_t EditFolderRoot(const CDBFolderRootRec& record) override {
        roots[record.ID] = record;
        return kCatalogCreated;
    }
    std::map<int64_t, CDBFolderRootRec> roots;
    // The first root added gets 40, which RootIDsFromTheCatalog checks by value.
    int64_t nextID = 40;
};

}  // namespace

TEST(Volumes, TypeWordsSerialsAndKeys) {
    DeviceTree dev;
    // The label is given as its link name, where a space is written as the four characters \x20;
    // the record must show it decoded, as "MY CARD".
    const std::wstring fat = dev.Device("sdb1", "ABCD-1234", "MY\\x20CARD");
    const std::wstring ext = dev.Device("sda2", "0b9e7c1d-5f6a-4e8b-9c2d-1e3f4a5b6c7d");
    const std::vector<MountEntry> mounts = {
        Mount(L"/", L"ext4", ext, 2),
        Mount(L"/media/card", L"vfat", fat, 17),
        Mount(L"/media/cd", L"iso9660", L"/dev/sr0", 0),
        Mount(L"/net/photos", L"nfs4", L"Nas.Local:/export/photos"),
        Mount(L"/net/more", L"cifs", L"//nas.local/more"),
        Mount(L"/run", L"tmpfs", L"tmpfs", 30),
    };
    // The expected record for each mount point. The serial loses its dash, and a network mount is
    // named by its server in lower case, so the nfs4 and cifs mounts share a key although their
    // shares differ.
    const struct {
        const wchar_t *root, *type, *disc, *name, *key;
    } cases[] = {
        {L"/media/card", L"Removable", L"ABCD1234", L"/media/card", L"Removable\\ABCD1234"},
        {L"/media/cd", L"CD/DVD", L"", L"/media/cd", L""},
        {L"/net/photos", L"Remote", L"00000000", L"//nas.local", L"Remote\\nas.local"},
        {L"/net/more", L"Remote", L"00000000", L"//nas.local", L"Remote\\nas.local"},  // one server, one root
        {L"/run", L"Local", L"", L"/run", L"Local\\"},  // no identity: not catalogued
    };
    for (const auto& c : cases) {
        CDBFolderRootRec record;
        ASSERT_TRUE(DescribeVolume(c.root, mounts, record, dev.Sources())) << c.root;
        EXPECT_EQ(record.RootType, c.type) << c.root;
        EXPECT_EQ(record.DiscID, c.disc) << c.root;
        EXPECT_EQ(record.Name, c.name) << c.root;
        // Without a disc ID the key is not compared, so the keys given for /media/cd and /run are
        // not tested.
        if (!record.DiscID.empty()) {
            EXPECT_EQ(GetVolumeKey(record), c.key) << c.root;
        }
    }
    CDBFolderRootRec record;
    ASSERT_TRUE(DescribeVolume(L"/", mounts, record, dev.Sources()));
    // The long UUID is brought down to the same eight characters as a short serial. The value
    // itself is not pinned, only that it differs from the zeros used for network mounts.
    EXPECT_EQ(record.DiscID.size(), 8u);
    EXPECT_NE(record.DiscID, L"00000000");
    EXPECT_EQ(record.FileSystemType, L"ext4");
    ASSERT_TRUE(DescribeVolume(L"/media/card", mounts, record, dev.Sources()));
    EXPECT_EQ(record.VolumeLabel, L"MY CARD");
    // The online root is described without any mount entry, while the unknown path /x below fails
    // on the same empty list.
    ASSERT_TRUE(DescribeVolume(kOnlineRootPath, {}, record));
    EXPECT_EQ(record.DiscID, L"10231971");
    EXPECT_FALSE(DescribeVolume(L"/x", {}, record));

    EXPECT_EQ(std::wstring(GetRootTypeWord(kDriveNoRoot)), L"Remote");
    EXPECT_EQ(std::wstring(GetRootTypeWord(kDriveFixed)), L"Local");
    EXPECT_EQ(std::wstring(GetRootTypeWord(kDriveUnknown)), L"Local");
    EXPECT_EQ(FormatUnmountedKey(42), L"<Unmounted [42]>");
}

// A volume that /dev has no by-uuid link for takes the id its file system derives from its UUID;
// file systems whose id is no lasting identity (tmpfs, XFS's device number), a mount point that
// is another file system now, and a failing statfs leave it without one.
TEST(Volumes, WithoutUuidLinkTheFileSystemIDIdentifiesTheVolume) {
    DeviceTree dev;
    // Each ID is split into two 32-bit halves that are combined by XOR: 0x4a79882f ^ 0x7020cae8 =
    // 0x3a5942c7, and 0x12345678 ^ 0x00000001 = 0x12345679.
    constexpr uint64_t kExtID = 0x4a79882f7020cae8, kBtrfsID = 0x1234567800000001;
    // What statfs is to report per mount point. /mnt/stale answers as tmpfs although the mount
    // table says ext4, and /mnt/gone is left out so that its query fails.
    dev.fileSystems = {
        {"/", {EXT4_SUPER_MAGIC, kExtID}},
        {"/data", {BTRFS_SUPER_MAGIC, kBtrfsID}},
        {"/srv", {XFS_SUPER_MAGIC, 0x80300000000}},
        {"/run", {TMPFS_MAGIC, 0x2b00000000}},
        {"/mnt/stale", {TMPFS_MAGIC, kExtID}},
        {"/mnt/zero", {EXT4_SUPER_MAGIC, 0}},
        {"/media/usb", {EXT4_SUPER_MAGIC, kExtID}},
        {"/net/photos", {NFS_SUPER_MAGIC, kExtID}},
    };
    const std::wstring usb = dev.Device("sdc1", "0b9e7c1d-5f6a-4e8b-9c2d-1e3f4a5b6c7d");
    // The order matters: the checks below take the USB volume as mounts[7]. It has a by-uuid link,
    // while the BareDevice entries have none.
    const std::vector<MountEntry> mounts = {
        Mount(L"/", L"ext4", dev.BareDevice("vda"), 1),
        Mount(L"/data", L"btrfs", dev.BareDevice("vdb"), 2),
        Mount(L"/srv", L"xfs", dev.BareDevice("vdc"), 3),
        Mount(L"/run", L"tmpfs", L"tmpfs", 30),
        Mount(L"/mnt/stale", L"ext4", dev.BareDevice("vdd"), 4),
        Mount(L"/mnt/zero", L"ext4", dev.BareDevice("vde"), 5),
        Mount(L"/mnt/gone", L"ext4", dev.BareDevice("vdf"), 6),
        Mount(L"/media/usb", L"ext4", usb, 17),
        Mount(L"/net/photos", L"nfs4", L"nas:/export/photos"),
    };
    // An empty disc ID means no identity. The network mount keeps its zeros even though a file
    // system ID is on offer for it.
    const struct {
        const wchar_t* root;
        std::wstring disc;
    } cases[] = {
        {L"/", FormatSerial(0x4a79882f ^ 0x7020cae8)},
        {L"/data", FormatSerial(0x12345678 ^ 0x00000001)},
        {L"/srv", L""},
        {L"/run", L""},
        {L"/mnt/stale", L""},
        {L"/mnt/zero", L""},
        {L"/mnt/gone", L""},
        {L"/media/usb", FormatSerial(GetVolumeSerial(mounts[7], dev.Sources().devRoot))},  // the link wins
        {L"/net/photos", L"00000000"},
    };
    for (const auto& c : cases) {
        CDBFolderRootRec record;
        ASSERT_TRUE(DescribeVolume(c.root, mounts, record, dev.Sources())) << c.root;
        EXPECT_EQ(record.DiscID, c.disc) << c.root;
    }
    // Shows that the link and the file system ID give different serials here; if they were equal,
    // the /media/usb row could not tell which one was used.
    EXPECT_NE(FormatSerial(GetVolumeSerial(mounts[7], dev.Sources().devRoot)), FormatSerial(0x4a79882f ^ 0x7020cae8));
}

// The id statfs gives is the one `stat -f` prints, and this machine's root volume takes it when
// /dev has no link for it.
TEST(Volumes, FileSystemIDAsStatPrintsIt) {
    // The %i format prints the file system ID in hexadecimal, hence the base 16 when the text is
    // parsed below.
    FILE* pipe = popen("stat -f -c %i /", "r");
    ASSERT_NE(pipe, nullptr);
    char text[64] = {};
    const bool read = fgets(text, sizeof text, pipe) != nullptr;
    pclose(pipe);
    ASSERT_TRUE(read);
    FileSystemID fs;
    ASSERT_TRUE(ReadFileSystemID("/", fs));
    EXPECT_EQ(fs.id, std::stoull(text, nullptr, 16));
    EXPECT_FALSE(ReadFileSystemID("/no/such/path", fs));

    // From here on the machine's real mounts and devices are used, so the outcome depends on where
    // the test runs.
    const std::vector<MountEntry> mounts = ReadMountEntries();
    const MountEntry* root = FindMount(mounts, L"/");
    ASSERT_NE(root, nullptr);
    CDBFolderRootRec record;
    ASSERT_TRUE(DescribeVolume(L"/", mounts, record));
    // Applies only where the root device has no usable link but does have a lasting file system
    // ID, as in many containers and virtual machines.
    if (GetVolumeSerial(*root) == 0 && GetFileSystemSerial(*root) != 0) {
        EXPECT_EQ(record.DiscID, FormatSerial(uint32_t(fs.id >> 32) ^ uint32_t(fs.id)));
    }
    // Holds on either kind of machine: the disc ID is empty exactly when both sources give 0.
    EXPECT_EQ(record.DiscID.empty(), GetVolumeSerial(*root) == 0 && GetFileSystemSerial(*root) == 0);
}

TEST(Volumes, MountTableChangesAndWatcher) {
    std::vector<MountEntry> added, removed;
    // Entries are told apart by mount point too: device b moving from /media/a to /media/b counts
    // as one removal and one addition, while the unchanged root appears in neither list.
    CMountWatcher::Diff({Mount(L"/", L"ext4", L"a"), Mount(L"/media/a", L"vfat", L"b")},
                        {Mount(L"/", L"ext4", L"a"), Mount(L"/media/b", L"vfat", L"b")}, added, removed);
    ASSERT_EQ(added.size(), 1u);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(added[0].mountPoint, L"/media/b");
    EXPECT_EQ(removed[0].mountPoint, L"/media/a");

    CMountWatcher watcher;
    ASSERT_TRUE(watcher.Start([](const auto&, const auto&) {}));
    // A watcher that is already running refuses a second start.
    EXPECT_FALSE(watcher.Start([](const auto&, const auto&) {}));
    const auto start = std::chrono::steady_clock::now();
    watcher.Stop();  // wakes the waiting thread at once
    // The limit is generous for slow machines; it is there to catch a Stop that waits out a long
    // poll.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(CFolderFactory, RootIDsFromTheCatalog) {
    DeviceTree dev;
    const std::wstring card = dev.Dir("card"), bare = dev.Dir("bare");
    std::vector<MountEntry> mounts = {Mount(L"/", L"ext4", L"none"),
                                      Mount(card, L"vfat", dev.Device("sdb1", "ABCD-1234", "OLD"), 17),
                                      Mount(bare, L"tmpfs", L"tmpfs", 30)};
    RootCatalog catalog;
    CDataManager manager(&catalog);
    CFolderFactory& factory = manager.GetFolderFactory();
    // The lambda captures the list by reference, so the factory sees the entries as they are when
    // it asks.
    factory.SetMountSource([&] { return mounts; }, dev.Sources());

    EXPECT_EQ(factory.GetRootID(card, L"a", FolderKindFile, false, nullptr), 0);  // not held, not created
    EXPECT_TRUE(catalog.roots.empty());
    const int64_t id = factory.GetRootID(card, L"a", FolderKindFile, true, nullptr);
    EXPECT_EQ(id, 40);
    // Another folder on the same volume gives the same root, so no second record is added.
    EXPECT_EQ(factory.GetRootID(card, L"b/c", FolderKindFile, true, nullptr), id);
    EXPECT_EQ(catalog.roots.size(), 1u);
    EXPECT_EQ(factory.FindRootInfoByID(id), factory.FindRootInfo(card));

    // A new label keeps the root: the record is found by type and serial, and follows.
    fs::remove(dev.root / "dev/disk/by-label/OLD");
    fs::create_symlink("../../sdb1", dev.root / "dev/disk/by-label/NEW");
    // A second manager on the same catalog has not met this volume yet and must find it through
    // the stored record.
    CDataManager second(&catalog);
    second.GetFolderFactory().SetMountSource([&] { return mounts; }, dev.Sources());
    EXPECT_EQ(second.GetFolderFactory().GetRootID(card, L"", FolderKindFile, false, nullptr), id);
    // The label was refreshed even though create was false: that flag governs adding a root, not
    // updating one.
    EXPECT_EQ(catalog.roots[id].VolumeLabel, L"NEW");

    // A volume without identity gets a temporary ID with create and is not catalogued.
    EXPECT_EQ(factory.GetRootID(bare, L"", FolderKindFile, true, nullptr), -1);
    EXPECT_EQ(catalog.roots.size(), 1u);
    EXPECT_EQ(factory.GetRootID(card + L"/a", L"", FolderKindFile, true, nullptr), 0);  // no mount point
}

TEST(CFolderFactory, VolumeComesBackUnderAnotherMountPoint) {
    DeviceTree dev;
    const std::wstring first = dev.Dir("usb"), second = dev.Dir("usb2");
    // The photo exists under both mount points, so its path is a real file before the removal and
    // after the return.
    std::ofstream(dev.root / "usb/a.jpg") << "x";
    std::ofstream(dev.root / "usb2/a.jpg") << "x";
    const MountEntry stick = Mount(first, L"vfat", dev.Device("sdc1", "1234-5678"), 33);
    std::vector<MountEntry> mounts = {Mount(L"/", L"ext4", L"none"), stick};
    RootCatalog catalog;
    CDataManager manager(&catalog);
    CFolderFactory& factory = manager.GetFolderFactory();
    factory.SetMountSource([&] { return mounts; }, dev.Sources());

    // Both items are fetched before the removal and held throughout, so the checks follow the same
    // objects through both changes.
    DirEntryRefCountPtr photo = manager.GetDirEntry(first + L"/a.jpg");
    DirEntryRefCountPtr root = manager.GetDirEntry(first);
    ASSERT_TRUE(photo && root);
    const int64_t id = factory.GetRootID(first, L"", FolderKindFile, true, nullptr);
    ASSERT_GT(id, 0);

    // The list is changed before the factory is told, as a real mount table would be by the time
    // of the notice.
    mounts.pop_back();
    const std::vector<DirEntryRefCountPtr> gone = factory.OnDriveChange(CFolderFactory::kDriveRemoved, first);
    // Only the root's item is handed back, though the photo below it is re-keyed as well.
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_TRUE(gone[0] == root);
    const std::wstring away = FormatUnmountedKey(id);
    EXPECT_EQ(photo->GetPath(), away + L"/a.jpg");
    EXPECT_EQ(root->GetPath(), away);
    ASSERT_NE(factory.FindRootInfo(away), nullptr);
    EXPECT_EQ(factory.FindRootInfo(away)->GetRecord().Name, away);
    EXPECT_EQ(factory.FindRootInfo(first), nullptr);

    // Same device and serial, other mount point: only the serial can link it to the root that went
    // away.
    MountEntry back = stick;
    back.mountPoint = second;
    mounts.push_back(back);
    const std::vector<DirEntryRefCountPtr> returned = factory.OnDriveChange(CFolderFactory::kDriveAdded, second);
    ASSERT_EQ(returned.size(), 1u);
    EXPECT_TRUE(returned[0] == root);
    EXPECT_EQ(photo->GetPath(), second + L"/a.jpg");
    EXPECT_TRUE(manager.GetDirEntry(second + L"/a.jpg") == photo);  // the same item, found by its new path
    EXPECT_EQ(factory.FindRootInfo(away), nullptr);
    EXPECT_EQ(factory.FindRootInfoByID(id), factory.FindRootInfo(second));
}

TEST(CFolderFactory, OneFolderObjectPerPathAndExclusionBelow) {
    char templ[] = "/tmp/lumvue-ff-XXXXXX";
    const fs::path dir = mkdtemp(templ);
    fs::create_directories(dir / "a/b");
    CDataManager manager;
    const std::wstring a = win::Utf8ToWide((dir / "a").string()), b = win::Utf8ToWide((dir / "a/b").string());
    std::shared_ptr<CFileFolder> folder = manager.GetDirEntry(b)->EnsureFolder();
    EXPECT_EQ(manager.MakeFolderObject(b), folder);
    // The notice names a, and the folder object of a/b already in memory must take the new state
    // too.
    manager.OnExclusionChanged(folder->GetBasePath(), a, true);
    EXPECT_EQ(folder->GetExcludedCache(), CVirtualFolder::kExcluded);
    // Only the manager's keys change; the directories on disk keep their names, so b can still be
    // asked for.
    manager.RenameCachedItems(a, a + L"2", false);  // the old paths' folder objects go
    // `folder` still holds the old object, so a new one cannot reuse its address and the
    // comparison is reliable.
    EXPECT_NE(manager.MakeFolderObject(b), folder);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace VolumesTest_cpp
