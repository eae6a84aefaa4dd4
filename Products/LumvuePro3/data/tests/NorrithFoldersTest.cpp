#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "Data/DiscIdentity.h"
#include "Data/FolderFactory.h"
#include "Data/NorrithCatalog.h"
#include "Data/NorrithFolders.h"
#include "ImageDocument/Image.h"
#include "FakeCatalog.h"

namespace {

// Two catalogued discs; "Summer" has the folders \DCIM and \DCIM\100 recorded.
struct DiscFolderCatalog : FakeCatalog {
    DiscFolderCatalog() {
        for (const wchar_t* name : {L"Summer", L"Winter"}) {
            CDBFolderRootRec root;
            root.ID = name[0] == L'S' ? 7 : 8;
            root.Name = root.SysPath = name;
            root.RootType = kNorrithRootType;
            root.DiscID = name[0] == L'S' ? L"0012-ABCD" : L"0099-9999";
            roots.push_back(root);
        }
        AddRoot(L"Local", L"/home");  // not a disc
    }
    int32_t GetFolderInfoByPath(int64_t rootID, const std::wstring& path, CDBFolderRec& out) override {
        const std::map<std::wstring, int64_t> ids = {{L"\\", 1}, {L"\\DCIM", 2}, {L"\\DCIM\\100", 3}};
        if (rootID != 7 || !ids.count(path)) return kCatalogNoDatabase;
        out.ID = ids.at(path);
        out.RootID = rootID;
        return kCatalogCreated;
    }
    int32_t GetChildList(int64_t folderID, std::vector<CDBFolderRec>& out) override {
        out.clear();
        if (folderID == 1 || folderID == 2) out.emplace_back().Name = folderID == 1 ? L"DCIM" : L"100";
        return kCatalogCreated;
    }
    // \DCIM\100 holds five pictures and a text.
    int32_t GetAssetList(const AssetQuery& query, AssetRecordList& out) override {
        if (query.folderIDs != std::vector<int64_t>{3}) return kCatalogCreated;
        for (const wchar_t* name : {L"notes.txt", L"1.jpg", L"2.jpg", L"3.jpg", L"4.jpg", L"5.jpg"})
            out.emplace_back(std::make_unique<CDBAssetRec>())->Name = name;
        return kCatalogCreated;
    }
};

std::vector<std::wstring> Paths(const CDirRefTable& table) {
    std::vector<std::wstring> out;
    for (int i = 0; i < table.GetCount(); ++i) out.push_back(table.GetAt(i)->GetPath());
    return out;
}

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
    EXPECT_EQ(folder->ListItems(cancelled, false, false, &cancel), 0);
}

TEST(NorrithFolders, PicturesAreListedAndTheirFilesFoundOnTheDisc) {
    DiscFolderCatalog catalog;
    CDataManager manager(&catalog);
    manager.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
    CNorrith folder(false, manager, L"Summer\\DCIM\\100");
    CDirRefTable all(8), preview(8);
    ASSERT_EQ(folder.ListItems(all, false, false, nullptr), 1);
    EXPECT_EQ(all.GetCount(), 6);
    // Pictures show by their names' content types, as on any disc.
    EXPECT_EQ(all.GetAt(1)->GetIcon(false).themeName, L"image-jpeg");
    EXPECT_EQ(all.GetAt(0)->GetIcon(false).themeName, L"text-plain");
    ASSERT_EQ(folder.ListItems(preview, false, true, nullptr), 1);
    EXPECT_EQ(Paths(preview), (std::vector<std::wstring>{L"Summer\\DCIM\\100\\1.jpg", L"Summer\\DCIM\\100\\2.jpg",
                                                         L"Summer\\DCIM\\100\\3.jpg", L"Summer\\DCIM\\100\\4.jpg"}));

    // The disc as an optical mount of a fake mount table whose volume has serial 0012ABCD.
    char templ[] = "/tmp/lumvue-norrith-files-XXXXXX";
    const std::filesystem::path dir = mkdtemp(templ);
    const auto point = dir / "media/cd";
    std::filesystem::create_directories(point / "dcim/100");
    std::filesystem::create_directories(dir / "dev/disk/by-uuid");
    std::filesystem::create_directories(dir / "sys/dev/block");
    std::ofstream(dir / "dev/sr0") << "";
    std::ofstream(point / "dcim/100/1.jpg") << "x";
    std::filesystem::create_symlink("../../sr0", dir / "dev/disk/by-uuid/0012-ABCD");
    bool mounted = false;
    DiscDriveSource drives;
    drives.mounts = [&] {
        std::vector<MountEntry> out;
        if (!mounted) return out;
        MountEntry& m = out.emplace_back();
        m.mountPoint = point.wstring();
        m.fileSystem = L"iso9660";
        m.source = (dir / "dev/sr0").wstring();
        return out;
    };
    drives.sources = {(dir / "sys").string(), (dir / "dev").string()};
    folder.SetDriveSource(drives);
    int prompts = 0;
    SetInsertDiscPrompt([&](const std::wstring& id, const std::wstring&, const std::wstring& name) {
        EXPECT_EQ(id, L"0012-ABCD");
        EXPECT_EQ(name, L"Summer");
        ++prompts;
        mounted = true;  // the user puts the disc in
        return 1;
    });

    std::filesystem::path local;
    EXPECT_FALSE(folder.CreateImageSource(L"Summer\\DCIM\\100\\1.jpg", CNorrith::kSkipBinding));
    EXPECT_FALSE(folder.GetLocalPath(L"Summer\\DCIM\\100\\1.jpg", local, CNorrith::kNoPrompt));
    EXPECT_EQ(prompts, 0);
    EXPECT_TRUE(folder.CreateImageSource(L"Summer\\DCIM\\100\\1.jpg", 0));
    EXPECT_EQ(prompts, 1);
    ASSERT_TRUE(folder.GetLocalPath(L"Summer\\DCIM\\100\\1.jpg", local, 0));
    EXPECT_EQ(local, point / "dcim/100/1.jpg");  // found whatever the case on the disc
    EXPECT_FALSE(folder.GetLocalPath(L"Summer\\..\\..\\etc\\passwd", local, 0));
    EXPECT_EQ(prompts, 1);
    SetInsertDiscPrompt(nullptr);
    std::filesystem::remove_all(dir);
}

}  // namespace
