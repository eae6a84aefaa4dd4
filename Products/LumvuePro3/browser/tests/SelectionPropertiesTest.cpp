// The selection summary over items of a scratch tree: each rule of the record, the encoder
// test with its cache, the drive roots that are never asked, and the frame's predicates.
#include "Browser/SelectionProperties.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "Data/Asset.h"
#include "Data/DirRefTable.h"
#include "Data/FileFolder.h"
#include "Data/FolderFactory.h"
#include "Data/VirtualFolder.h"
#include "SelectionTestSupport.h"
#include "TestVolumes.h"

namespace SelectionPropertiesTest_cpp {
namespace {
namespace {

using namespace selectiontest;

class SelectionPropertiesTest : public ::testing::Test {
protected:
    // The tests by extension have to be in place before an item is looked up or evaluated, so they
    // are installed as the fixture is built.
    SelectionPropertiesTest() { InstallTests(manager); }
    DirEntryRefCountPtr Item(const fs::path& path) {
        DirEntryRefCountPtr item = manager.GetDirEntry(path.wstring());
        EXPECT_TRUE(item) << path;
        return item;
    }
    CDirRefTable Table(std::initializer_list<fs::path> paths) {
        CDirRefTable table;
        for (const fs::path& p : paths) table.Add(Item(p));
        return table;
    }
    // 5 is the owner kind and 9 the context, which the empty-table test reads back. The encoders
    // and the map belong to the fixture, so cached answers carry over from one call to the next
    // within a test.
    CSelectionProperties Evaluate(const CDirRefTable& table) {
        CSelectionProperties properties(5);
        properties.Evaluate(table, 9, encoders, map);
        return properties;
    }

    // Declared first and so destroyed last: the folder is removed only after the manager and the
    // map are gone.
    ScratchFolder scratch;
    CDataManager manager;
    CountingEncoders encoders;
    CIsEncodableMap map;
};

TEST_F(SelectionPropertiesTest, AnEmptyTableClearsTheAllFieldsAndEveryAny) {
    CSelectionProperties p = Evaluate(CDirRefTable());
    EXPECT_EQ(p.GetItemCount(), 0);
    EXPECT_EQ(p.GetOwnerKind(), 5);
    EXPECT_EQ(p.GetContext(), 9);
    // The "all" fields are listed too: over no items they are 0, not true for want of a
    // counterexample.
    const std::vector<int32_t> zero = {
        p.GetAllCanDelete(), p.GetAllCanMove(), p.GetAllCanCopy(), p.GetAllCanRename(), p.GetAllImages(),
        p.GetAllExist(), p.GetAllArchives(), p.GetAnyFlaggedFormat(), p.GetAnyFile(), p.GetAnyFolder(),
        p.GetAnyImage(), p.GetAnyEncodable(), p.GetAnyNotEncodable(), p.GetAnyCanRename(), p.GetAnyVolumeRoot(),
        p.GetAnyReadOnly(), p.GetAnyInFileSystem(), p.GetAnyExcluded(), p.GetAnyFileOrRemovable(),
        p.GetAnyExifCapable(), p.GetAnyRaw(), p.GetAnyAnimated(), p.GetInArchive(), p.GetInNorrith(),
        p.GetNorrithSelected(), p.GetInPrivateFolder(), p.HasMediaFiles(), p.HasEditableItems(),
        p.HasProtectedFolder(), p.HasRestrictedItems(), p.HasOfflineMediaItems(), p.HasNonExcludableItems(),
        p.NeedsCheck(), p.HasMetadataItems(), p.HasLockedItems(), p.AllCatalogued(), p.HasHiddenFiles()};
    for (size_t i = 0; i < zero.size(); ++i) EXPECT_EQ(zero[i], 0) << "field " << i;
    EXPECT_EQ(encoders.calls, 0);
}

TEST_F(SelectionPropertiesTest, FilesAndFoldersOfAPlainFolder) {
    const fs::path jpeg = scratch.Write("a.jpg"), folder = scratch.Make("sub"), raw = scratch.Write("b.cr2");
    struct Case {
        const char* name;
        std::vector<fs::path> items;
        bool rawByDng;
        // A folder counts as not encodable, so the mixed case sets both encodable fields. A RAW
        // file is an image but not encodable, whichever plug-in is found for its extension.
        int32_t anyFile, anyFolder, anyImage, allImages, anyEncodable, anyNotEncodable, anyRaw;
    } cases[] = {
        {"one JPEG", {jpeg}, true, 1, 0, 1, 1, 1, 0, 0},
        {"a JPEG and a folder", {jpeg, folder}, true, 1, 1, 1, 0, 1, 1, 0},
        {"RAW listed by the DNG writer", {raw}, true, 1, 0, 1, 1, 0, 1, 1},
        {"RAW listed by the RAW decoder", {raw}, false, 1, 0, 1, 1, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own encoders and map. With a shared map, the answer cached for "cr2"
        // in the DNG case would be used again in the decoder case, which would then test nothing.
        CountingEncoders own;
        own.rawByDng = c.rawByDng;
        CIsEncodableMap fresh;
        CDirRefTable table;
        for (const fs::path& p : c.items) table.Add(Item(p));
        CSelectionProperties p;
        p.Evaluate(table, 0, own, fresh);
        EXPECT_EQ(p.GetItemCount(), int32_t(c.items.size()));
        EXPECT_EQ(p.GetAnyFile(), c.anyFile);
        EXPECT_EQ(p.GetAnyFolder(), c.anyFolder);
        EXPECT_EQ(p.GetAnyImage(), c.anyImage);
        EXPECT_EQ(p.GetAllImages(), c.allImages);
        EXPECT_EQ(p.GetAnyEncodable(), c.anyEncodable);
        EXPECT_EQ(p.GetAnyNotEncodable(), c.anyNotEncodable);
        EXPECT_EQ(p.GetAnyRaw(), c.anyRaw);
        // A plain folder of the scratch tree: everything may be done, everything is there.
        EXPECT_EQ(p.GetAllCanDelete(), 1);
        EXPECT_EQ(p.GetAllCanRename(), 1);
        EXPECT_EQ(p.GetAllCanMove(), 1);
        EXPECT_EQ(p.GetAllCanCopy(), 1);
        EXPECT_EQ(p.GetAnyInFileSystem(), 1);
        EXPECT_EQ(p.GetAllExist(), 1);
        EXPECT_EQ(p.GetInArchive(), 0);
        EXPECT_EQ(p.GetInPrivateFolder(), 0);
        EXPECT_EQ(p.HasProtectedFolder(), 0);
        EXPECT_EQ(p.NeedsCheck(), 0);
    }
}

TEST_F(SelectionPropertiesTest, AFormatAlreadySeenAsksThePlugInsNothing) {
    const fs::path first = scratch.Write("a.jpg"), second = scratch.Write("b.jpg"), upper = scratch.Write("C.JPG");
    Evaluate(Table({first}));
    // The first "jpg" costs one look-up by extension. The next evaluation has two "jpg" files, one
    // of them new, and the count must stay at 1 because the key is the extension and not the file.
    EXPECT_EQ(encoders.calls, 1);
    CSelectionProperties again = Evaluate(Table({second, first}));
    EXPECT_EQ(again.GetAnyEncodable(), 1);
    EXPECT_EQ(encoders.calls, 1);
    // The upper-case spelling is a key of its own, with the same answer.
    CSelectionProperties upperCase = Evaluate(Table({upper}));
    EXPECT_EQ(upperCase.GetAnyEncodable(), 1);
    EXPECT_EQ(encoders.calls, 2);
    EXPECT_EQ(map.GetExtensionCount(), 2);
}

TEST_F(SelectionPropertiesTest, AMissingFileAndAReadOnlyOne) {
    const fs::path gone = scratch.Write("gone.jpg"), kept = scratch.Write("kept.jpg");
    CDirRefTable table = Table({kept, gone});
    // Removed after the table was built, so the table still holds an entry whose file is no longer
    // there.
    fs::remove(gone);
    CSelectionProperties p = Evaluate(table);
    EXPECT_EQ(p.GetAllExist(), 0);
    EXPECT_EQ(p.GetAnyReadOnly(), 0);

    // Write access is what makes a file read-only, and root has it everywhere: the check runs in
    // a child that gives up its rights.
    const fs::path locked = scratch.Write("locked.jpg"), open = scratch.Write("open.jpg");
    // A folder the child may change: only the files' own rights count.
    fs::permissions(scratch.Path(), fs::perms(0777));
    // 0444 gives nobody write access and 0666 gives it to everyone, so the outcome is the same
    // whether the child runs as the file's owner or as user 65534.
    fs::permissions(locked, fs::perms(0444));
    fs::permissions(open, fs::perms(0666));
    // A failed expectation in the child would not reach the parent's test result, so the child
    // reports through its exit code. It leaves with _exit, which runs no destructors; otherwise
    // its copy of the fixture would delete the scratch folder under the parent.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group is changed first, because a process that has given up root may no longer
        // change it. A run that is not root skips both calls, and exit code 100 says that the
        // rights could not be dropped.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
        // A manager made after the rights were dropped, so no entry looked up with the parent's
        // rights is used here.
        CDataManager own;
        InstallTests(own);
        const auto evaluate = [&](const fs::path& path) {
            CDirRefTable one;
            one.Add(own.GetDirEntry(path.wstring()));
            CSelectionProperties q;
            q.Evaluate(one, 0, encoders, map);
            return q;
        };
        const CSelectionProperties ro = evaluate(locked), rw = evaluate(open);
        // One bit per finding: 1, 2 and 4 for the locked file being read-only, restricted and
        // locked, and 8 if the writable file shows any of the three. The parent expects 7, so a
        // missing bit, a stray 8 or the code 100 all fail.
        _exit((ro.GetAnyReadOnly() ? 1 : 0) | (ro.HasRestrictedItems() ? 2 : 0) | (ro.HasLockedItems() ? 4 : 0) |
              (rw.GetAnyReadOnly() || rw.HasRestrictedItems() || rw.HasLockedItems() ? 8 : 0));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit code to read, so this must hold before WEXITSTATUS is
    // used.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1 | 2 | 4);
}

// The folder that holds a drive's root, counting how often it is asked whether the root is there.
class CountingFolder : public CFileFolder {
public:
    using CFileFolder::CFileFolder;
    bool Exists(const std::wstring& path) const override {
        ++asked;
        return CFileFolder::Exists(path);
    }
    // Mutable because Exists is const and still has to count.
    mutable int asked = 0;
};

TEST_F(SelectionPropertiesTest, TheRootOfASlowDriveIsNeverAskedWhetherItIsThere) {
    DeviceTree dev;
    const fs::path stick = scratch.Make("stick"), disc = scratch.Make("disc"), disk = scratch.Make("disk");
    std::vector<MountEntry> mounts = {
        Mount(L"/", L"ext4", dev.Device("vda1", "5d1e0c2a-7b3f-4a9e-8c6d-2f4b1a0e9d83"), 1),
        Mount(stick.wstring(), L"vfat", dev.BareDevice("sdb1"), 17),  // removable by its /sys entry
        Mount(disc.wstring(), L"iso9660", dev.BareDevice("sr0"), 2),
        Mount(disk.wstring(), L"ext4", dev.BareDevice("sdc1"), 33),
    };
    // The invented mounts must be in place before the roots are looked up, since the kind of drive
    // is derived from them and from the device tree.
    manager.GetFolderFactory().SetMountSource([&] { return mounts; }, dev.Sources());
    struct Case {
        const char* name;
        fs::path root;
        bool asked;
    } cases[] = {{"removable", stick, false}, {"optical", disc, false}, {"fixed", disk, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DirEntryRefCountPtr root = Item(c.root);
        // Takes the place of the root's parent, so a question about whether the root exists goes
        // through the counter. Each case has its own, starting at 0.
        auto holder = std::make_shared<CountingFolder>(manager, scratch.Path().wstring());
        root->SetParentFolder(holder);
        std::shared_ptr<CAsset> asset = root->GetAsset();
        ASSERT_TRUE(asset);
        CDirRefTable table;
        table.Add(root);
        CSelectionProperties p = Evaluate(table);
        EXPECT_EQ(p.GetAnyVolumeRoot(), 1);
        EXPECT_EQ(p.GetAnyReadOnly(), 0);
        // A root that was not asked counts as present, so a selected stick or disc does not clear
        // this field.
        EXPECT_EQ(p.GetAllExist(), 1);
        // The fixed disk is asked exactly once. That case also shows that the counter is reached
        // at all, without which the two zeros would prove little.
        EXPECT_EQ(holder->asked, c.asked ? 1 : 0);
        // Nor was the root's own file-system record read.
        CDBTimestamp modified;
        // The call returns whether there is a time to give, and only the fixed disk has one after
        // the evaluation.
        EXPECT_EQ(asset->GetModifiedTime(modified, 1), c.asked);
    }
}

// A folder of a kind the scratch tree cannot make on disk: an archive, a catalogued disc, the
// private folder, or an offline medium.
class KindFolder : public CVirtualFolder {
public:
    // The kind goes to the base class and offline is held here, so a case can set the two
    // independently of each other.
    KindFolder(CDataManager& manager, FolderKind kind, std::wstring path, bool offline)
        : CVirtualFolder(manager, kind, std::move(path)), m_offline(offline) {}
    bool IsOfflineMedia() const override { return m_offline; }

private:
    bool m_offline;
};

TEST_F(SelectionPropertiesTest, ItemsOfFoldersOfOtherKinds) {
    struct Case {
        const char* name;
        FolderKind kind;
        bool offline;
        int32_t inArchive, inNorrith, inPrivate, offlineMedia, needsCheck;
    } cases[] = {
        {"archive", FolderKindArchive, false, 1, 0, 0, 0, 0},
        {"private archive", FolderKindPrivateArchive, false, 1, 0, 1, 0, 0},
        {"private folder root", FolderKindPrivateRoot, false, 0, 0, 1, 0, 0},
        {"catalogued disc", FolderKindNorrith, false, 0, 1, 0, 0, 1},  // its items exist only in the catalog
        {"offline medium", FolderKindOffline, true, 0, 0, 0, 1, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new name for each case, member0 to member4, gives each one its own entry, and the
        // parent set below cannot carry over into the next case.
        const fs::path file = scratch.Write("member" + std::to_string(n++) + ".jpg");
        DirEntryRefCountPtr item = Item(file);
        // Only the parent is replaced. The file itself is an ordinary JPEG in the scratch folder,
        // so what differs between the cases comes from the folder's kind and its offline flag.
        item->SetParentFolder(std::make_shared<KindFolder>(manager, c.kind, scratch.Path().wstring(), c.offline));
        CDirRefTable table;
        table.Add(item);
        CSelectionProperties p = Evaluate(table);
        EXPECT_EQ(p.GetInArchive(), c.inArchive);
        EXPECT_EQ(p.GetInNorrith(), c.inNorrith);
        EXPECT_EQ(p.GetInPrivateFolder(), c.inPrivate);
        EXPECT_EQ(p.HasOfflineMediaItems(), c.offlineMedia);
        // Such a folder lets nothing be done with its items where they are.
        EXPECT_EQ(p.GetAllCanDelete(), 0);
        EXPECT_EQ(p.HasProtectedFolder(), 1);
        EXPECT_EQ(p.HasLockedItems(), 1);
        EXPECT_EQ(p.NeedsCheck(), c.needsCheck);
        // The two fields are opposites in these cases: the catalogued disc's item needs the check
        // and does not count as being in the file system, while the other four are the reverse.
        EXPECT_EQ(p.GetAnyInFileSystem(), 1 - c.needsCheck);
    }
}

TEST_F(SelectionPropertiesTest, TheFramesPredicates) {
    const fs::path a = scratch.Write("a.jpg"), b = scratch.Write("b.jpg"), sound = scratch.Write("note.wav");
    const fs::path raw = scratch.Write("c.cr2"), dot = scratch.Write(".hidden.jpg"), folder = scratch.Make("sub");
    struct Case {
        const char* name;
        std::vector<fs::path> items;
        // One matching item is enough for these: a RAW file alone gives editable 0, and adding a
        // JPEG makes it 1. In the same way one sound sets media and one dot-file sets hidden. Only
        // the folder gives nonExcludable 0.
        int32_t media, editable, hidden, nonExcludable;
    } cases[] = {
        {"JPEGs", {a, b}, 0, 1, 0, 1},
        {"a sound among JPEGs", {a, sound, b}, 1, 1, 0, 1},
        {"a RAW file", {raw}, 0, 0, 0, 1},
        {"a RAW file and a JPEG", {raw, a}, 0, 1, 0, 1},
        {"a dot-file", {a, dot}, 0, 1, 1, 1},
        {"a folder on a fixed drive", {folder}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDirRefTable table;
        for (const fs::path& p : c.items) table.Add(Item(p));
        CSelectionProperties p = Evaluate(table);
        EXPECT_EQ(p.HasMediaFiles(), c.media);
        EXPECT_EQ(p.HasEditableItems(), c.editable);
        EXPECT_EQ(p.HasHiddenFiles(), c.hidden);
        EXPECT_EQ(p.HasNonExcludableItems(), c.nonExcludable);
        EXPECT_EQ(p.AllCatalogued(), 0);  // no catalog here
    }
}

TEST_F(SelectionPropertiesTest, SetIsTheFolderTreesForm) {
    CImageBasketSelectionProperties p(3);
    // Fills the record first, so that Set has something to clear: the item count of 1 and the
    // image found here must both be 0 afterwards.
    p.Evaluate(Table({scratch.Write("a.jpg")}), 4, encoders, map);
    // The 1s are for delete, copy and any folder; the other fields checked below are passed as 0.
    // The owner kind given to the constructor survives the call.
    p.Set(77, 1, 0, 1, 0, 0, 1, 0);
    EXPECT_EQ(p.GetItemCount(), 0);
    EXPECT_EQ(p.GetAnyImage(), 0);
    EXPECT_EQ(p.GetOwnerKind(), 3);
    // The four rights are read through the base type, as code that knows only CSelectionProperties
    // would read them.
    const CSelectionProperties& base = p;
    EXPECT_EQ(base.GetAllCanDelete(), 1);
    EXPECT_EQ(base.GetAllCanMove(), 0);
    EXPECT_EQ(base.GetAllCanCopy(), 1);
    EXPECT_EQ(base.GetAllCanRename(), 0);
    EXPECT_EQ(p.GetAnyFile(), 0);
    EXPECT_EQ(p.GetAnyFolder(), 1);
    EXPECT_EQ(p.GetAllImages(), 0);
    EXPECT_EQ(p.GetAllExist(), 1);  // left at its initial value
}

}  // namespace
}  // namespace
}  // namespace SelectionPropertiesTest_cpp
