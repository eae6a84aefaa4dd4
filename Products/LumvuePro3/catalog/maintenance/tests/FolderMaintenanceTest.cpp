// The folder maintenance tree, its rules and its actions against a real catalog made by the test,
// with volumes of the test's own: folders on a "mounted" volume are folders in the scratch folder.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "BackupTestCatalog.h"
#include "Maintenance/FolderMaintenance.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "ScratchFolder.h"

namespace FolderMaintenanceTest_cpp {
namespace {

namespace fs = std::filesystem;

// Shows up again as text: the rebinding test expects the disc ID "1234ABCD" for a root made from
// this serial.
constexpr DWORD kSerial = 0x1234ABCD;

// Device and file system are the same for all volumes made here, so tests tell them apart by root,
// serial, label and the removable flag.
VolumeInfo Volume(const fs::path& root, DWORD serial, const std::wstring& label, bool removable = false) {
    VolumeInfo volume;
    volume.root = root.wstring();
    volume.device = L"/dev/test";
    volume.fileSystem = L"ext4";
    volume.label = label;
    volume.serial = serial;
    volume.removable = removable;
    return volume;
}

class FolderMaintenance : public ::testing::Test {
protected:
    // The registry folder is set before the hives are closed, so that hives opened afterwards come
    // from this test's scratch folder and not from one used before.
    void SetUp() override {
        ::setenv("LUMVUE_REGISTRY_DIR", (scratch.path() / "hives").c_str(), 1);
        registry::CloseHives();
        ASSERT_TRUE(made.Open(scratch.path() / "catalog"));
        volumeRoot = scratch.path() / "volume";
        fs::create_directories(volumeRoot);
    }
    void TearDown() override {
        // Runs while the scratch folder still exists, because the fixture's members are destroyed
        // only after TearDown.
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
    }
    CRequestLayerCatalog& Catalog() { return made.Catalog(); }

    // A root for `volume` in the catalog; its id.
    int64_t AddRoot(CDBFolderRootRec root) {
        // 513 is the success answer of the catalog calls. The call writes the new ID into the
        // record; as the parameter is a copy, the caller's record keeps its old ID.
        EXPECT_EQ(Catalog().AddFolderRoot(root), 513);
        return root.ID;
    }
    // The folder `path` ("a/b") below the root, made with its parents; its id.
    int64_t AddFolder(int64_t rootID, const std::wstring& path) {
        CDBFolderRec record;
        // Parent 0 with the name "\\" gives the root's own top folder, the starting point for the
        // walk below.
        EXPECT_EQ(Catalog().GetFolderInfo(rootID, 0, L"\\", true, false, record), 513);
        // For "c/d" the loop looks up c below the top folder, then d below c, using the record
        // just found as the next parent. A folder that is already there is found and not doubled,
        // so a test can add "c" first and "c/d" later.
        for (const fs::path& part : fs::path(path)) {
            CDBFolderRec child;
            EXPECT_EQ(Catalog().GetFolderInfo(rootID, record.ID, part.wstring(), true, false, child), 513);
            record = child;
        }
        return record.ID;
    }
    // A catalogued picture with a thumbnail in the folder.
    void AddThumbnail(int64_t folderID, const std::wstring& name) {
        // The ASSERT macros return from the function they stand in, which is why this helper is
        // void. A failure here ends the helper but not the test that called it.
        CDBAssetRec asset;
        asset.FolderID = folderID;
        asset.Name = name;
        ASSERT_EQ(Catalog().FindFileTypeByExtension(L"lvjpg", asset.FileTypeID), 513);
        int64_t id = 0;
        ASSERT_EQ(Catalog().AddAsset(asset, id), 513);
        CDBThumbnailRec thumb;
        thumb.AssetID = id;
        thumb.ThumbDefnID = 1;
        thumb.Width = 4;
        thumb.Height = 3;
        // Any bytes will do, since the tests ask only whether a thumbnail exists and never decode
        // one.
        const uint8_t bytes[] = {1, 2, 3, 4, 5};
        thumb.SetData(bytes, sizeof bytes);
        ASSERT_EQ(Catalog().SetThumbnailInfo(thumb), 513);
    }
    bool HasThumbnails(int64_t folderID) {
        bool any = false;
        EXPECT_EQ(Catalog().DoAnyThumbnailsExistInFolder(folderID, any), 513);
        return any;
    }
    bool InCatalog(int64_t folderID) {
        CDBFolderRec record;
        // The ID is compared as well, so an answer of 513 with a record that was not filled does
        // not count as found.
        return Catalog().GetFolderInfoByID(folderID, record) == 513 && record.ID == folderID;
    }

    // The tree as the worker fills it.
    void Fill(const CVolumeQuery& volumes, CFolderMaintenanceTree& tree) {
        // Two stages, as the filler only reads: it lists the roots and builds each one's items,
        // and the tree takes ownership of a finished root by move. A root for which FillRoot gives
        // nothing is left out.
        CFolderTreeFiller filler(Catalog(), volumes);
        std::vector<CDBFolderRootRec> roots;
        ASSERT_EQ(filler.ReadRoots(roots), 513);
        // Never set, so no filling in these tests is cut short.
        const std::atomic<bool> closing{false};
        for (const CDBFolderRootRec& root : roots)
            if (std::optional<FilledFolderRoot> filled = filler.FillRoot(root, closing)) tree.AddRoot(std::move(*filled));
    }

    ScratchFolder scratch;
    BackupTestCatalog made;
    fs::path volumeRoot;
};

// What a user sees of an item, its text and its image, which lets a whole level of the tree be
// compared in one expectation.
struct Shown {
    std::wstring text;
    int image;
    bool operator==(const Shown&) const = default;
};
// Keeps the order of the children, so the comparisons check the sequence of the items too.
std::vector<Shown> Children(const FolderMaintenanceItem& item) {
    std::vector<Shown> shown;
    for (const auto& child : item.children) shown.push_back({child->text, child->image});
    return shown;
}
// GoogleTest finds this by argument-dependent lookup when a comparison fails; it has to stay in
// the namespace of Shown. The path turns the wide text into a narrow one for the stream.
void PrintTo(const Shown& s, std::ostream* os) { *os << fs::path(s.text).string() << "/" << s.image; }

// One local root with the folders a, b (with a thumbnail) and c (with one, and a subfolder d),
// where c and d are gone from the disk.
TEST_F(FolderMaintenance, ALocalRootListsOnlyItsMissingFoldersWhileMountedAndAllOfThemWhileNot) {
    // Only a and b get a folder on the disk; c and c/d exist in the catalog alone, which is what
    // makes them missing once the volume is found.
    const int64_t root = AddRoot(RootForVolume(Volume(volumeRoot, kSerial, L"DATA")));
    fs::create_directories(volumeRoot / "a");
    fs::create_directories(volumeRoot / "b");
    AddFolder(root, L"a");
    AddThumbnail(AddFolder(root, L"b"), L"b.jpg");
    AddThumbnail(AddFolder(root, L"c"), L"c.jpg");
    AddFolder(root, L"c/d");

    struct Case {
        const char* name;
        std::vector<VolumeInfo> volumes;
        std::wstring rootText;
        std::vector<Shown> folders;
        // Expected `check` of the root: 1 if its volume was found and folders are compared with
        // the disk, 0 if not.
        int32_t check;
    };
    // Mounted, a and b are on the disk and drop out, leaving c with the image for a missing folder
    // with thumbnails. Absent, nothing can be called missing: all three are listed, and the image
    // tells only whether there are thumbnails.
    const Case cases[] = {
        {"mounted", {Volume(volumeRoot, kSerial, L"DATA")}, volumeRoot.wstring(), {{L"c", kFolderImageMissingThumbnails}}, 1},
        // The serial decides: a volume at the same place with another serial is another volume.
        {"absent", {Volume(volumeRoot, kSerial + 1, L"DATA")}, L"DATA (Unmounted)",
         {{L"a", kFolderImageFolder}, {L"b", kFolderImageThumbnails}, {L"c", kFolderImageThumbnails}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFixedVolumeQuery volumes(c.volumes);
        CFolderMaintenanceTree tree;
        Fill(volumes, tree);
        FolderMaintenanceItem* group = tree.Group(FolderRootGroup::local);
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->children.size(), 1u);
        const FolderMaintenanceItem& shown = *group->children[0];
        EXPECT_EQ(shown.text, c.rootText);
        EXPECT_EQ(shown.image, kFolderImageLocalRoot);
        EXPECT_EQ(shown.node.check, c.check);
        EXPECT_EQ(Children(shown), c.folders);
        // Below a missing folder the subfolders show too (missing as well).
        const FolderMaintenanceItem& lastFolder = *shown.children.back();
        // d has no thumbnail of its own, so its image is the plain missing one or the plain folder
        // one.
        EXPECT_EQ(Children(lastFolder), (std::vector<Shown>{{L"d", c.check ? kFolderImageMissing : kFolderImageFolder}}));
        // The 2 is the group and the root, the last 1 is d. Mounted that makes 2 + 1 + 1 = 4,
        // absent 2 + 3 + 1 = 6.
        EXPECT_EQ(tree.CountBelowTop(), 2 + int(c.folders.size()) + 1);
    }
}

TEST_F(FolderMaintenance, RootsOfEachKindShowInTheirGroupsWithTheirNames) {
    CDBFolderRootRec card = RootForVolume(Volume("/media/x", 0x11, L"CARD", true));
    CDBFolderRootRec bare = RootForVolume(Volume("/media/y", 0x12, L"", true));
    CDBFolderRootRec disc;
    disc.Name = L"Holiday discs";
    disc.RootType = L"Norrith";
    disc.DiscID = L"N0001";
    CDBFolderRootRec share;
    share.Name = share.SysPath = L"\\\\host\\photos";
    share.RootType = L"Remote";
    // A root type that belongs to no group; the top level below has three groups and none of them
    // holds it.
    CDBFolderRootRec odd;
    odd.Name = L"odd";
    odd.RootType = L"Unmarked";
    // Each root gets one folder, and AddRoot's ID goes straight to AddFolder because the records
    // here keep no ID.
    for (const CDBFolderRootRec& root : {card, bare, disc, share, odd}) AddFolder(AddRoot(root), L"f");

    CFixedVolumeQuery volumes({});
    CFolderMaintenanceTree tree;
    Fill(volumes, tree);
    // The groups come in an order of their own, not the one in which the roots were added, and
    // there is no local group because no local root was filled.
    EXPECT_EQ(Children(tree.Top()), (std::vector<Shown>{{LoadResourceString(nullptr, kFolderRemoteString), kFolderImageRemoteGroup},
                                                        {LoadResourceString(nullptr, kFolderRemovableString), kFolderImageMediaGroup},
                                                        {LoadResourceString(nullptr, kFolderDiscsString), kFolderImageDiscGroup}}));
    // A label is followed by the mount path in brackets; without a label the path stands alone.
    EXPECT_EQ(Children(*tree.Group(FolderRootGroup::removable)),
              (std::vector<Shown>{{L"CARD (/media/x)", kFolderImageMediaRoot}, {L"/media/y", kFolderImageMediaRoot}}));
    EXPECT_EQ(Children(*tree.Group(FolderRootGroup::remote)), (std::vector<Shown>{{L"\\\\host\\photos", kFolderImageNetworkRoot}}));
    const FolderMaintenanceItem& discRoot = *tree.Group(FolderRootGroup::discs)->children[0];
    EXPECT_EQ(discRoot.image, kFolderImageDiscRoot);
    // Neither a disc root nor a folder on it may be rebound; the flag is set on the folder too,
    // since the actions look at the selected item alone.
    EXPECT_EQ(discRoot.node.canRebind, 0);
    ASSERT_EQ(discRoot.children.size(), 1u);
    EXPECT_EQ(discRoot.children[0]->node.canRebind, 0);
}

// The rules are tested on bare items, without a catalog or a tree, because they depend only on the
// image and two flags of the node.
TEST(FolderActions, FollowTheSelectedItemsKind) {
    auto item = [](int image, int32_t check, int32_t canRebind) {
        FolderMaintenanceItem made;
        made.image = image;
        made.node.check = check;
        made.node.canRebind = canRebind;
        return made;
    };
    struct Case {
        const char* name;
        FolderMaintenanceItem item;
        FolderActionStates states;  // delete thumbnails, remove, remove missing, rebind
    };
    // The first two actions are on throughout. Removing missing folders follows `check`. Rebinding
    // needs a folder image and `canRebind`, and further either a missing folder or a root that is
    // not checked: a present folder with check 1 is refused, while the same kind of item with
    // check 0 is allowed. Roots and groups never get it, even with `canRebind` 1.
    const Case cases[] = {
        {"top item", item(kFolderImageTop, 0, 1), {true, true, false, false}},
        {"group", item(kFolderImageLocalGroup, 0, 1), {true, true, false, false}},
        {"mounted local root", item(kFolderImageLocalRoot, 1, 1), {true, true, true, false}},
        {"unmounted local root", item(kFolderImageLocalRoot, 0, 1), {true, true, false, false}},
        {"network root", item(kFolderImageNetworkRoot, 0, 1), {true, true, false, false}},
        {"disc root", item(kFolderImageDiscRoot, 0, 0), {true, true, false, false}},
        {"missing folder of a mounted root", item(kFolderImageMissing, 1, 1), {true, true, true, true}},
        {"missing folder with thumbnails", item(kFolderImageMissingThumbnails, 1, 1), {true, true, true, true}},
        {"present folder of a mounted root", item(kFolderImageThumbnails, 1, 1), {true, true, true, false}},
        {"folder of a network or unmounted root", item(kFolderImageFolder, 0, 1), {true, true, false, true}},
        {"folder of a catalogued disc", item(kFolderImageFolder, 0, 0), {true, true, false, false}},
    };
    for (const Case& c : cases) EXPECT_EQ(FolderActionsFor(&c.item), c.states) << c.name;
    // A null item stands for no selection and gives the default states.
    EXPECT_EQ(FolderActionsFor(nullptr), FolderActionStates{});
}

TEST_F(FolderMaintenance, DeletingThumbnailsOfAMountedRootReachesFoldersTheTreeDoesNotList) {
    const int64_t root = AddRoot(RootForVolume(Volume(volumeRoot, kSerial, L"DATA")));
    fs::create_directories(volumeRoot / "kept");
    const int64_t kept = AddFolder(root, L"kept"), gone = AddFolder(root, L"gone");
    AddThumbnail(kept, L"k.jpg");
    AddThumbnail(gone, L"g.jpg");
    CFixedVolumeQuery volumes({Volume(volumeRoot, kSerial, L"DATA")});
    CFolderMaintenanceTree tree;
    Fill(volumes, tree);
    FolderMaintenanceItem& shown = *tree.Group(FolderRootGroup::local)->children[0];
    // The folder on the disk is not among the items, so a deletion that walked only the tree would
    // miss its thumbnails.
    ASSERT_EQ(Children(shown), (std::vector<Shown>{{L"gone", kFolderImageMissingThumbnails}}));

    CFolderMaintenanceActions actions(Catalog(), made.Folder().wstring());
    EXPECT_EQ(actions.DeleteThumbnails(shown), 513);
    EXPECT_FALSE(HasThumbnails(kept));
    EXPECT_FALSE(HasThumbnails(gone));
    // The item loses its thumbnail mark but remains a missing folder; it is changed in place and
    // not removed.
    EXPECT_EQ(Children(shown), (std::vector<Shown>{{L"gone", kFolderImageMissing}}));
    EXPECT_TRUE(actions.ThumbnailsChanged());
    EXPECT_FALSE(actions.FoldersChanged());
    // Answer 2 reports changed thumbnails alone; the removal test below gets 1 for changed folders
    // alone.
    EXPECT_EQ(FolderMaintenanceAnswer(actions.FoldersChanged(), actions.ThumbnailsChanged()), 2);
}

TEST_F(FolderMaintenance, DeletingThumbnailsOfARemovableRootTakesOnlyItsMarkedFolders) {
    const fs::path card = scratch.path() / "card";
    const int64_t root = AddRoot(RootForVolume(Volume(card, 0x77, L"CARD", true)));
    const int64_t a = AddFolder(root, L"a"), b = AddFolder(root, L"b");
    AddThumbnail(a, L"a.jpg");
    AddThumbnail(b, L"b.jpg");
    // With no volume at all the removable root still fills, and both folders are listed with their
    // thumbnail marks.
    CFixedVolumeQuery volumes({});
    CFolderMaintenanceTree tree;
    Fill(volumes, tree);
    FolderMaintenanceItem& shown = *tree.Group(FolderRootGroup::removable)->children[0];
    ASSERT_EQ(shown.children.size(), 2u);
    // Folder b's mark is gone from the tree (as after an earlier look): the root leaves it alone.
    shown.children[1]->image = kFolderImageFolder;
    CFolderMaintenanceActions actions(Catalog(), made.Folder().wstring());
    EXPECT_EQ(actions.DeleteThumbnails(shown), 513);
    EXPECT_FALSE(HasThumbnails(a));
    // Here the marks in the tree decide, unlike for a mounted local root: b still has a thumbnail
    // in the catalog and keeps it because its item no longer says so.
    EXPECT_TRUE(HasThumbnails(b));
}

TEST_F(FolderMaintenance, RemovingMissingFoldersTakesThemWithTheirSubfoldersFromCatalogAndTree) {
    const int64_t root = AddRoot(RootForVolume(Volume(volumeRoot, kSerial, L"DATA")));
    fs::create_directories(volumeRoot / "kept");
    const int64_t kept = AddFolder(root, L"kept"), gone = AddFolder(root, L"gone"), below = AddFolder(root, L"gone/below");
    const int64_t back = AddFolder(root, L"back");
    CFixedVolumeQuery volumes({Volume(volumeRoot, kSerial, L"DATA")});
    CFolderMaintenanceTree tree;
    Fill(volumes, tree);
    FolderMaintenanceItem* shown = tree.Group(FolderRootGroup::local)->children[0].get();
    // Checks the starting point: both are marked missing, so what happens to "back" later can only
    // come from a new look at the disk.
    ASSERT_EQ(Children(*shown), (std::vector<Shown>{{L"back", kFolderImageMissing}, {L"gone", kFolderImageMissing}}));
    // A folder that came back after the filling stays.
    fs::create_directories(volumeRoot / "back");

    CFolderMaintenanceActions actions(Catalog(), made.Folder().wstring());
    EXPECT_EQ(actions.RemoveMissingFolders(tree, shown), 513);
    EXPECT_FALSE(InCatalog(gone));
    // The subfolder goes with its parent, although the root's own list never showed it.
    EXPECT_FALSE(InCatalog(below));
    EXPECT_TRUE(InCatalog(kept));
    EXPECT_TRUE(InCatalog(back));
    // The item that stays keeps its old missing image: the action looks at the disk before it
    // removes, but does not refresh the tree.
    EXPECT_EQ(Children(*shown), (std::vector<Shown>{{L"back", kFolderImageMissing}}));
    EXPECT_TRUE(fs::exists(volumeRoot / "kept"));
    EXPECT_EQ(FolderMaintenanceAnswer(actions.FoldersChanged(), actions.ThumbnailsChanged()), 1);
}

TEST_F(FolderMaintenance, AnActionWhileAnotherHoldsTheCatalogIsRefusedAndChangesNothing) {
    const int64_t root = AddRoot(RootForVolume(Volume(volumeRoot, kSerial, L"DATA")));
    const int64_t gone = AddFolder(root, L"gone");
    AddThumbnail(gone, L"g.jpg");
    CFixedVolumeQuery volumes({Volume(volumeRoot, kSerial, L"DATA")});
    CFolderMaintenanceTree tree;
    Fill(volumes, tree);
    FolderMaintenanceItem* shown = tree.Group(FolderRootGroup::local)->children[0].get();

    const std::wstring path = made.Folder().wstring();
    // The actions need a catalog object of their own; the fixture's object takes the hold, so the
    // two compete as separate users of one catalog would.
    std::unique_ptr<CRequestLayerCatalog> own = made.SecondCatalog();
    CFolderMaintenanceActions actions(*own, path);
    // Held until the release below, so the three actions in between each have to answer 618, busy.
    ASSERT_EQ(Catalog().HoldConnection(path, kHoldFirst, 0), 513);
    EXPECT_EQ(actions.DeleteThumbnails(*shown), 618);
    EXPECT_EQ(actions.RemoveMissingFolders(tree, shown), 618);
    EXPECT_EQ(actions.RemoveFromCatalog(tree, shown), 618);
    ASSERT_EQ(Catalog().ReleaseConnection(path, kHoldFirst), 513);
    EXPECT_TRUE(InCatalog(gone));
    EXPECT_TRUE(HasThumbnails(gone));
    EXPECT_EQ(shown->children.size(), 1u);
    // A refused action must not raise the flags, or the answer of the dialog would report a change
    // that never happened.
    EXPECT_FALSE(actions.FoldersChanged() || actions.ThumbnailsChanged());
    // Given back on each path: the next action takes the catalog.
    EXPECT_EQ(actions.RemoveFromCatalog(tree, shown), 513);
    EXPECT_FALSE(InCatalog(gone));
    // The root's item was owned by this list and is gone, so `shown` must not be used from here
    // on. The emptied group itself is still in the tree.
    EXPECT_EQ(tree.Group(FolderRootGroup::local)->children.size(), 0u);
    std::vector<CDBFolderRootRec> roots;
    EXPECT_EQ(Catalog().GetFolderRootList(roots), 513);
    EXPECT_TRUE(roots.empty());
}

TEST_F(FolderMaintenance, RebindingMovesTheFolderWithItsSubfoldersToTheRootOfTheChosenPlace) {
    const int64_t root = AddRoot(RootForVolume(Volume(volumeRoot, kSerial, L"OLD")));
    const int64_t moved = AddFolder(root, L"trip"), below = AddFolder(root, L"trip/day1");
    const fs::path other = scratch.path() / "other";
    fs::create_directories(other / "archive" / "trip2023");
    // The second volume has no root in the catalog yet, so the rebinding has to add one.
    CFixedVolumeQuery volumes({Volume(volumeRoot, kSerial, L"OLD"), Volume(other, 0x5555, L"NEW")});

    // Where it is catalogued now, and for a record whose root the catalog does not list.
    CDBFolderRec record;
    ASSERT_EQ(Catalog().GetFolderInfoByID(moved, record), 513);
    // The place is put together from the root and the folder: label and disc ID come from the
    // root, the path from the folder, with a backslash at both ends.
    FolderPlace place = CataloguedPlace(Catalog(), record);
    EXPECT_EQ(place.label, L"OLD");
    EXPECT_EQ(place.discID, L"1234ABCD");
    EXPECT_EQ(place.path, L"\\trip\\");
    CDBFolderRec stray = record;
    // Changes a copy, so `record` stays valid. Root 999 is not in the list: label and disc ID come
    // back empty, yet the path is still found.
    stray.RootID = 999;
    place = CataloguedPlace(Catalog(), stray);
    EXPECT_EQ(place.label, L"");
    EXPECT_EQ(place.discID, L"");
    EXPECT_EQ(place.path, L"\\trip\\");

    ASSERT_EQ(RebindFolderTo(Catalog(), volumes, moved, (other / "archive" / "trip2023").wstring()), 513);
    std::vector<CDBFolderRootRec> roots;
    ASSERT_EQ(Catalog().GetFolderRootList(roots), 513);
    ASSERT_EQ(roots.size(), 2u);  // the new place's root was added
    // Picks the new root by ID and not by position, so the test does not depend on the order of
    // the list.
    const CDBFolderRootRec& added = roots[0].ID == root ? roots[1] : roots[0];
    // The serial as eight hexadecimal digits, padded with zeros: 0x5555 becomes "00005555".
    EXPECT_EQ(added.DiscID, L"00005555");
    CDBFolderRec now, child;
    ASSERT_EQ(Catalog().GetFolderInfoByID(moved, now), 513);
    EXPECT_EQ(now.RootID, added.ID);
    // The folder keeps its ID but takes the name of the chosen place, so "trip" becomes
    // "trip2023".
    EXPECT_EQ(now.Name, L"trip2023");
    ASSERT_EQ(Catalog().GetFolderInfoByID(below, child), 513);
    EXPECT_EQ(child.RootID, added.ID);
    std::wstring path;
    EXPECT_EQ(Catalog().GetFolderPath(below, path), 513);
    // Relative to the new root and without a leading backslash. "archive", which lay between the
    // root and the chosen folder, is now part of the path, and day1 has followed its parent.
    EXPECT_EQ(path, L"archive\\trip2023\\day1\\");
    // A place on no volume is refused.
    EXPECT_EQ(RebindFolderTo(Catalog(), CFixedVolumeQuery({}), moved, L"/nowhere"), 2);
}

TEST_F(FolderMaintenance, TheStatisticsCountTheCatalogFoldersThumbnailFiles) {
    // The names differ only in case for two of the files below, so the sums need a file system
    // that tells case apart; elsewhere those two would be one file.
    const fs::path folder = scratch.path() / "stats";
    fs::create_directories(folder / "sub");
    std::ofstream(folder / "thumb1.fpt") << std::string(300, 'x');
    std::ofstream(folder / "THUMB2.FPT") << std::string(50, 'x');  // another name: not a thumbnail file
    std::ofstream(folder / "thumb2.FPT") << std::string(100, 'x');
    std::ofstream(folder / "assets.dbf") << std::string(550, 'x');
    std::ofstream(folder / "sub" / "thumb9.fpt") << std::string(1000, 'x');  // only files directly in it
    // The count of 7 is handed in and comes back as it is. Thumbnail files make 300 + 100 = 400
    // bytes, the others 50 + 550 = 600, and the share is 400 / 1000 = 0.4.
    const FolderMaintenanceStatistics stats = CatalogStatistics(Catalog(), folder, 7);
    EXPECT_EQ(stats.itemCount, 7u);
    EXPECT_EQ(stats.thumbnailBytes, 400);
    EXPECT_EQ(stats.totalBytes, 1000);
    EXPECT_EQ(stats.otherBytes, 600);
    EXPECT_FLOAT_EQ(stats.share, 0.4f);
}

TEST_F(FolderMaintenance, TheRememberedSizeIsAtLeastTheSmallest) {
    const std::wstring key = L"Software\\Lumvue\\Test";
    // Nothing has been written in this test's registry yet, so the smallest size serves as the
    // default too.
    EXPECT_EQ(ReadFolderMaintenanceSize(key), (FolderMaintenanceSize{780, 520}));
    // Pairs of a written size and the size read back. Width and height are limited separately:
    // 1000x300 keeps its width and gets height 520, and a negative width becomes 780.
    const FolderMaintenanceSize cases[][2] = {
        {{900, 600}, {900, 600}}, {{500, 400}, {780, 520}}, {{1000, 300}, {1000, 520}}, {{-5, 700}, {780, 700}}};
    for (const auto& c : cases) {
        WriteFolderMaintenanceSize(key, c[0]);
        EXPECT_EQ(ReadFolderMaintenanceSize(key), c[1]) << c[0].width << "x" << c[0].height;
    }
}

}  // namespace
}  // namespace FolderMaintenanceTest_cpp
