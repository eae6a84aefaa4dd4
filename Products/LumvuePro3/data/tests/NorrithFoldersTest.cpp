/*
 * Runs the catalogued-disc folders over a faked catalog and a faked drive, so no real media is
 * needed. DiscFolderCatalog answers what is recorded of the discs, while FakeDiscDrive builds a
 * device tree in a temporary directory and reports its mount through a callback that reads a flag.
 * Each test builds a manager over the catalog; those that touch files hand the drive's source to a
 * folder and flip the flag to insert the disc. The insert-disc prompt is set by a free function,
 * not on a folder, so tests that set it clear it before they end.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "Data/AssetStore.h"
#include "Data/BrowseAndScanManager.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "Data/DiscIdentity.h"
#include "Data/FolderFactory.h"
#include "Data/ImageCache.h"
#include "Data/NorrithCatalog.h"
#include "Data/NorrithFolders.h"
#include "Data/Thumbnails.h"
#include "Foundation/ThreadLib.h"
#include "ImageLib/DIBManager.h"
#include "ImageDocument/Image.h"
#include "FakeCatalog.h"

namespace NorrithFoldersTest_cpp {
namespace {
namespace {

// Two catalogued discs; "Summer" has the folders \DCIM and \DCIM\100 recorded.
struct DiscFolderCatalog : FakeCatalog {
    // The first letter picks the record: Summer gets ID 7 and serial 0012-ABCD, Winter ID 8 and
    // 0099-9999. Summer's serial must stay equal to the link name made in FakeDiscDrive, which is
    // what ties the mount to the disc.
    DiscFolderCatalog() {
        for (const wchar_t* name : {L"Summer", L"Winter"}) {
            CDBFolderRootRec root;
            root.ID = name[0] == L'S' ? 7 : 8;
            root.Name = root.SysPath = name;
            root.RootType = kNorrithRootType;
            root.DiscID = name[0] == L'S' ? L"0012-ABCD" : L"0099-9999";
            roots.push_back(root);
        }
        // The offline-media listing has to filter this root out: the first test expects just
        // Summer and Winter.
        AddRoot(L"Local", L"/home");  // not a disc
    }
    // Paths are relative to the disc's root, start with a backslash and must match exactly. Only
    // root 7 knows any, so Winter fails even for its own root path, which makes it the disc
    // without recorded folders. On failure out is left untouched.
    int32_t GetFolderInfoByPath(int64_t rootID, const std::wstring& path, CDBFolderRec& out) override {
        const std::map<std::wstring, int64_t> ids = {{L"\\", 1}, {L"\\DCIM", 2}, {L"\\DCIM\\100", 3}};
        if (rootID != 7 || !ids.count(path)) return kCatalogNoDatabase;
        out.ID = ids.at(path);
        out.RootID = rootID;
        return kCatalogCreated;
    }
    // The folders form one chain: 1 holds DCIM, 2 holds 100, and 3 has no children but still
    // answers success with an empty list. Only the name is filled in, so a child's ID has to come
    // from GetFolderInfoByPath.
    int32_t GetChildList(int64_t folderID, std::vector<CDBFolderRec>& out) override {
        out.clear();
        if (folderID == 1 || folderID == 2) out.emplace_back().Name = folderID == 1 ? L"DCIM" : L"100";
        return kCatalogCreated;
    }
    // \DCIM\100 holds five pictures and a text.
    int32_t GetAssetList(const AssetQuery& query, AssetRecordList& out) override {
        // The query must name folder 3 and nothing else; any other query succeeds without adding
        // records.
        if (query.folderIDs != std::vector<int64_t>{3}) return kCatalogCreated;
        // The order matters: notes.txt comes first, so tests take index 0 for the text and index 1
        // for 1.jpg.
        for (const wchar_t* name : {L"notes.txt", L"1.jpg", L"2.jpg", L"3.jpg", L"4.jpg", L"5.jpg"})
            out.emplace_back(std::make_unique<CDBAssetRec>())->Name = name;
        return kCatalogCreated;
    }
};

// A device tree and mount table of our own: the disc of serial 0012-ABCD ("Summer") is in its
// drive while `mounted` is set.
struct FakeDiscDrive {
    FakeDiscDrive() {
        // mkdtemp overwrites the X's in place, so the template has to be a writable array.
        char templ[] = "/tmp/lumvue-norrith-files-XXXXXX";
        dir = mkdtemp(templ);
        point = dir / "media/cd";
        // Lower case on purpose: the catalog records DCIM, so a file is found only if the lookup
        // ignores case.
        std::filesystem::create_directories(point / "dcim/100");
        std::filesystem::create_directories(dir / "dev/disk/by-uuid");
        std::filesystem::create_directories(dir / "sys/dev/block");
        std::ofstream(dir / "dev/sr0") << "";
        // A relative link target is resolved from the link's own directory, so ../../sr0 leads
        // from dev/disk/by-uuid to dev/sr0. The link's name carries the serial.
        std::filesystem::create_symlink("../../sr0", dir / "dev/disk/by-uuid/0012-ABCD");
        // The flag is read on each call, so flipping it changes the mount table without setting
        // the source again. The callback captures this, so the drive must not be copied or moved,
        // and must still exist whenever a folder asks for mounts.
        source.mounts = [this] {
            std::vector<MountEntry> out;
            if (!mounted) return out;
            MountEntry& m = out.emplace_back();
            m.mountPoint = point.wstring();
            m.fileSystem = L"iso9660";
            // This is the file the by-uuid link resolves to, which connects the mount point with
            // the serial.
            m.source = (dir / "dev/sr0").wstring();
            return out;
        };
        source.sources = {(dir / "sys").string(), (dir / "dev").string()};
    }
    ~FakeDiscDrive() { std::filesystem::remove_all(dir); }
    std::filesystem::path dir, point;
    bool mounted = false;
    DiscDriveSource source;
};

// Keeps the table's order, so comparing the result checks the order of a listing as well as its
// contents.
std::vector<std::wstring> Paths(const CDirRefTable& table) {
    std::vector<std::wstring> out;
    for (int i = 0; i < table.GetCount(); ++i) out.push_back(table.GetAt(i)->GetPath());
    return out;
}

// Walks down one level at a time, taking each folder from an item of the listing before it, so the
// paths also show that a child gets its parent's path as prefix.
TEST(NorrithFolders, OfflineMediaListsTheDiscsAndEachDiscItsFolders) {
    DiscFolderCatalog catalog;
    CDataManager manager(&catalog);
    auto offline = manager.GetFolderFactory().GetSpecialEntry(CFolderFactory::kOfflineMediaEntry);
    ASSERT_TRUE(offline);
    auto folder = offline->GetFolder();
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->GetKind(), FolderKindOffline);
    EXPECT_TRUE(folder->IsOfflineMedia());
    CDirRefTable discs(4);
    // ListItems answers 1 for a completed listing, not the number of items; those are counted in
    // the table.
    ASSERT_EQ(folder->ListItems(discs, false, false, nullptr), 1);
    EXPECT_EQ(Paths(discs), (std::vector<std::wstring>{L"Summer", L"Winter"}));
    EXPECT_EQ(discs.GetAt(0)->GetIcon(true).themeName, L"media-optical");
    EXPECT_EQ(discs.GetAt(0)->GetIcon(true).size, IconRef::kLarge);

    auto summer = discs.GetAt(0)->GetFolder();
    ASSERT_TRUE(summer);
    EXPECT_EQ(summer->GetKind(), FolderKindNorrith);
    EXPECT_TRUE(summer->IsVolumeRoot());
    EXPECT_FALSE(summer->IsExcluded(false));
    EXPECT_TRUE(summer->HasSubfolders());
    CDirRefTable folders(4);
    ASSERT_EQ(summer->ListItems(folders, false, false, nullptr), 1);
    ASSERT_EQ(Paths(folders), std::vector<std::wstring>{L"Summer\\DCIM"});
    EXPECT_EQ(folders.GetAt(0)->GetIcon(false).themeName, L"folder");
    CDirRefTable deeper(4);
    ASSERT_EQ(folders.GetAt(0)->GetFolder()->ListItems(deeper, false, false, nullptr), 1);
    EXPECT_EQ(Paths(deeper), std::vector<std::wstring>{L"Summer\\DCIM\\100"});
    EXPECT_FALSE(deeper.GetAt(0)->GetFolder()->IsVolumeRoot());

    // A disc without recorded folders lists nothing; a cancelled listing stops.
    CDirRefTable none(4);
    EXPECT_EQ(discs.GetAt(1)->GetFolder()->ListItems(none, false, false, nullptr), 0);
    std::atomic<bool> cancel{true};
    CDirRefTable cancelled(4);
    // The flag is set before the call, so the folder that answered 1 above now answers 0.
    EXPECT_EQ(folder->ListItems(cancelled, false, false, &cancel), 0);
}

TEST(NorrithFolders, PicturesAreListedAndTheirFilesFoundOnTheDisc) {
    DiscFolderCatalog catalog;
    CDataManager manager(&catalog);
    // This test decides what counts as a picture, so the preview listing below depends on it.
    manager.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
    CNorrith folder(false, manager, L"Summer\\DCIM\\100");
    CDirRefTable all(8), preview(8);
    ASSERT_EQ(folder.ListItems(all, false, false, nullptr), 1);
    EXPECT_EQ(all.GetCount(), 6);
    // Pictures show by their names' content types, as on any disc.
    EXPECT_EQ(all.GetAt(1)->GetIcon(false).themeName, L"image-jpeg");
    EXPECT_EQ(all.GetAt(0)->GetIcon(false).themeName, L"text-plain");
    // The third argument asks for a preview. Of the six records, notes.txt is dropped as no
    // picture and the listing ends after four, so 5.jpg is missing too.
    ASSERT_EQ(folder.ListItems(preview, false, true, nullptr), 1);
    EXPECT_EQ(Paths(preview), (std::vector<std::wstring>{L"Summer\\DCIM\\100\\1.jpg", L"Summer\\DCIM\\100\\2.jpg",
                                                         L"Summer\\DCIM\\100\\3.jpg", L"Summer\\DCIM\\100\\4.jpg"}));

    // The disc as an optical mount of a fake mount table whose volume has serial 0012ABCD.
    FakeDiscDrive drive;
    const auto point = drive.point;
    // One byte is no decodable JPEG, so the checks below hold only while opening a source does not
    // decode it.
    std::ofstream(point / "dcim/100/1.jpg") << "x";
    folder.SetDriveSource(drive.source);
    int prompts = 0;
    // Plays a user who inserts the disc when asked: the flag is set before 1 is returned, so the
    // folder finds the mount when it looks again. The handler refers to locals of this test and
    // has to be cleared before they go.
    SetInsertDiscPrompt([&](const std::wstring& id, const std::wstring&, const std::wstring& name) {
        EXPECT_EQ(id, L"0012-ABCD");
        EXPECT_EQ(name, L"Summer");
        ++prompts;
        drive.mounted = true;  // the user puts the disc in
        return 1;
    });

    std::filesystem::path local;
    // With the disc out, either flag makes the call fail without asking, so the count stays 0.
    EXPECT_FALSE(folder.CreateImageSource(L"Summer\\DCIM\\100\\1.jpg", CNorrith::kSkipBinding));
    EXPECT_FALSE(folder.GetLocalPath(L"Summer\\DCIM\\100\\1.jpg", local, CNorrith::kNoPrompt));
    EXPECT_EQ(prompts, 0);
    // Without flags the folder asks once, and the handler mounts the disc. The next call finds it
    // mounted, so the count stays at 1.
    EXPECT_TRUE(folder.CreateImageSource(L"Summer\\DCIM\\100\\1.jpg", 0));
    EXPECT_EQ(prompts, 1);
    ASSERT_TRUE(folder.GetLocalPath(L"Summer\\DCIM\\100\\1.jpg", local, 0));
    EXPECT_EQ(local, point / "dcim/100/1.jpg");  // found whatever the case on the disc
    // Parent steps would lead out of the mount point, so the path is refused although the disc is
    // in, and without another prompt.
    EXPECT_FALSE(folder.GetLocalPath(L"Summer\\..\\..\\etc\\passwd", local, 0));
    EXPECT_EQ(prompts, 1);
    SetInsertDiscPrompt(nullptr);
}

// The pictures of \DCIM\100 of "Summer" as its folder lists them, with the folder's drives.
std::shared_ptr<CNorrith> ListDiscPictures(CDataManager& manager, const FakeDiscDrive& drive, CDirRefTable& items) {
    const DirEntryRefCountPtr folderItem = MakeNorrithEntry(manager, L"Summer\\DCIM\\100", false);
    // The cast is needed to reach SetDriveSource on the folder behind the item.
    auto folder = std::dynamic_pointer_cast<CNorrith>(folderItem->GetFolder());
    // The source goes to the same folder object that does the listing, because the listed items
    // later ask that folder whether its disc is there.
    folder->SetDriveSource(drive.source);
    EXPECT_EQ(folder->ListItems(items, false, false, nullptr), 1);
    return folder;
}

TEST(NorrithFolders, TheFilesOfADiscNotInADriveAreUnavailable) {
    DiscFolderCatalog catalog;
    CDataManager manager(&catalog);
    FakeDiscDrive drive;
    CDirRefTable items(8), discs(4);
    const std::shared_ptr<CNorrith> folder = ListDiscPictures(manager, drive, items);
    const DirEntryRefCountPtr picture = items.GetAt(1);
    ASSERT_EQ(folder->GetItemsCatalogFolderID(), 3);
    const DirEntryRefCountPtr disc = MakeNorrithEntry(manager, L"Summer", true);
    // The disc's root has a folder object of its own, so it needs the fake drive separately from
    // \DCIM\100.
    std::dynamic_pointer_cast<CNorrith>(disc->GetFolder())->SetDriveSource(drive.source);
    std::ofstream(drive.point / "dcim/100/1.jpg") << "x";
    int prompts = 0;
    // Counts and declines; the count must still be 0 after the loop, which covers the pass with
    // the disc out.
    SetInsertDiscPrompt([&](const std::wstring&, const std::wstring&, const std::wstring&) {
        ++prompts;
        return 0;
    });
    // The same objects are asked with the disc out and then in, so availability has to be worked
    // out anew each time and not remembered from the first pass.
    for (const bool inDrive : {false, true}) {
        drive.mounted = inDrive;
        // The scans open the disc's files through the folder, which never asks for the disc.
        EXPECT_EQ(folder->CreateImage(picture->GetPath()) != nullptr, inDrive) << inDrive;
        EXPECT_EQ(folder->IsUnavailable(), !inDrive) << inDrive;
        EXPECT_EQ(disc->IsFolderUnavailable(), !inDrive) << inDrive;
        EXPECT_EQ(picture->IsInUnavailableFolder(), !inDrive) << inDrive;
        EXPECT_EQ(picture->IsUnavailable(), !inDrive) << inDrive;
        EXPECT_EQ(picture->GetCatalogManager(), &manager) << "through the folder that listed it";
        // A folder itself is never unavailable: it lists what the catalog holds.
        EXPECT_FALSE(disc->IsUnavailable()) << inDrive;
    }
    EXPECT_EQ(prompts, 0);
    SetInsertDiscPrompt(nullptr);

    // The offline-media root and folders on disk are available; a manager in its unavailable mode
    // makes every item unavailable, folders too, without any unavailable folder.
    auto offline = manager.GetFolderFactory().GetSpecialEntry(CFolderFactory::kOfflineMediaEntry);
    EXPECT_FALSE(offline->IsFolderUnavailable());
    std::ofstream(drive.dir / "a.jpg") << "x";
    for (const int32_t mode : {0, 1}) {
        // The third argument is the mode: 0 leaves the file and its directory available, 1 makes
        // both unavailable although they exist on disk.
        CDataManager onDisk(&catalog, {}, mode);
        EXPECT_EQ(onDisk.IsUnavailableMode(), mode);
        const DirEntryRefCountPtr file = onDisk.GetDirEntry(drive.dir.wstring() + L"/a.jpg");
        const DirEntryRefCountPtr dir = onDisk.GetDirEntry(drive.dir.wstring());
        ASSERT_TRUE(file && dir);
        EXPECT_EQ(file->IsUnavailable(), mode != 0) << mode;
        EXPECT_EQ(dir->IsUnavailable(), mode != 0) << mode;
        EXPECT_FALSE(file->IsInUnavailableFolder()) << mode;
        EXPECT_FALSE(dir->IsFolderUnavailable()) << mode;
    }
}

// A thumbnail record as the catalog keeps it, uncompressed, of one colour.
CDBThumbnailRec StoredThumbnail(int64_t assetID, int width, int height, uint8_t red) {
    CDIBPtr picture = GetDIBManager()->CreateDIB(width, height, 24);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = picture->GetScanLine(y);
        // Pixel x starts at byte 3x in blue, green, red order, so for x = 2 red is byte 8.
        for (int x = 0; x < width; ++x) row[3 * x] = 0, row[3 * x + 1] = 0, row[3 * x + 2] = red;
    }
    std::vector<uint8_t> bytes;
    // Quality 0 here has to agree with the Quality stored in the record below, which describes how
    // these bytes were encoded.
    EXPECT_TRUE(CAssetStore::EncodeThumbnail(picture, 0, bytes));
    CDBThumbnailRec record;
    record.ThumbDefnID = 1;
    record.AssetID = assetID;
    record.Width = width;
    record.Height = height;
    record.Quality = 0;
    record.SetData(bytes.data(), uint32_t(bytes.size()));
    return record;
}

TEST(NorrithFolders, AScanOfADiscNotInADriveShowsTheCatalogsThumbnails) {
    // Needed before StoredThumbnail creates its bitmap; the thread library likewise has to be up
    // before the scanner starts.
    InitDIBManager();
    ThreadLib::Init(0);
    DiscFolderCatalog catalog;
    CDataManager manager(&catalog);
    manager.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
    FakeDiscDrive drive;  // empty
    CDirRefTable listed(8), items(4);
    // The returned folder is not kept; the items still lead to it and its fake drive, which the
    // checks at the end rely on.
    ListDiscPictures(manager, drive, listed);
    // 1.jpg has a stored thumbnail, 2.jpg has none.
    catalog.thumbnails[100] = StoredThumbnail(catalog.AddAssetRecord(L"Summer\\DCIM\\100", L"1.jpg"), 40, 30, 200);
    catalog.AddAssetRecord(L"Summer\\DCIM\\100", L"2.jpg");
    // Index 0 is notes.txt, so 1 and 2 are 1.jpg and 2.jpg; in items they become 0 and 1.
    items.Add(listed.GetAt(1));
    items.Add(listed.GetAt(2));
    catalog.scanState = kStateStored | kStateRefineUnavailable;

    // On the scanner thread, ordered as the browser scans a listing.
    CImageCache cache(&manager, uint64_t(1) << 30);
    CScanParam scan;
    // The cache lookups below ask for the same 160 by 120.
    scan.thumbWidth = 160;
    scan.thumbHeight = 120;
    scan.thumbnailsShown = 1;
    scan.useEmbeddedThumbnails = 1;
    scan.importExifMetadata = 1;
    scan.imageCache = &cache;
    {
        // The scope ends the scanner before the recorded requests and the cache are read, and
        // before the thread library is shut down.
        CBrowseAndScanManager scanner(&manager);
        scanner.StartScan(&scan, nullptr, &items, true);
        // Waits at most 250 times 20 ms, about five seconds, so a scan that hangs fails the test
        // instead of blocking it.
        for (int i = 0; i < 250 && scanner.IsBusy(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_FALSE(scanner.IsBusy());
    }

    // Both asked in the mode of unavailable folders: no columns, embedded thumbnails allowed.
    ASSERT_EQ(catalog.scans.size(), 2u);
    for (const auto& [record, request] : catalog.scans) {
        EXPECT_EQ(request.word1, 0u);
        EXPECT_EQ(request.word2, 0u);
        EXPECT_TRUE(request.embeddedThumbnail);
        EXPECT_TRUE(request.importExif) << "only an offline folder's files are asked without";
    }
    // The stored picture as it is; the one without could only come from the disc, which is not there.
    CDIBPtr shown;
    // The stored 40 by 30 picture must not be enlarged to the 160 by 120 asked for.
    ASSERT_TRUE(cache.Lookup(items.GetAt(0), 160, 120, shown, true));
    EXPECT_EQ(shown->GetWidth(), 40);
    EXPECT_EQ(shown->GetHeight(), 30);
    uint8_t bgr[3];
    // The middle of the 40 by 30 picture; red comes last, and being stored uncompressed it must be
    // exactly 200.
    shown->GetPixelRGB(20, 15, bgr);
    EXPECT_EQ(bgr[2], 200);
    EXPECT_FALSE(cache.Lookup(items.GetAt(1), 160, 120, shown, true));
    // The failed picture leaves no placeholder behind, so only 1.jpg is counted.
    EXPECT_EQ(cache.GetCount(), 1);

    // State bit 6 asks for a later refinement of an unavailable item only.
    const std::shared_ptr<CBrowseScanTask> task =
        CBrowseScanTask::Create(&manager, nullptr, CBrowseScanTask::kReportNone, nullptr);
    CScanThreadParam param(scan, task, &manager);
    catalog.scanState = kStateStored | kStateRefineUnavailable;
    for (const bool inDrive : {false, true}) {
        drive.mounted = inDrive;
        uint32_t flag = 0;
        // The third argument has to follow the drive: 2 with the disc out, where the flag comes
        // back 1 and embedded thumbnails are allowed, and 1 with it in, where both are off.
        const CatalogAnswers answers = CatalogStep(param, items.GetAt(0), inDrive ? 1 : 2, flag);
        EXPECT_TRUE(answers.stored) << inDrive;
        EXPECT_EQ(flag, inDrive ? 0u : 1u) << inDrive;
        EXPECT_EQ(catalog.scans.back().second.embeddedThumbnail, !inDrive) << inDrive;
    }
    ThreadLib::Shutdown();
}

}  // namespace
}  // namespace
}  // namespace NorrithFoldersTest_cpp
