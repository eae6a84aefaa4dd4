#include <gtest/gtest.h>

#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "Data/DiscIdentity.h"
#include "Data/FolderFactory.h"
#include "Data/NorrithFolders.h"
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

    auto summer = discs.GetAt(0)->GetFolder();
    ASSERT_TRUE(summer);
    EXPECT_EQ(summer->GetKind(), FolderKindNorrith);
    EXPECT_TRUE(summer->IsVolumeRoot());
    EXPECT_FALSE(summer->IsExcluded(false));
    EXPECT_TRUE(summer->HasSubfolders());
    CDirRefTable folders(4);
    ASSERT_EQ(summer->ListItems(folders, false, false, nullptr), 1);
    ASSERT_EQ(Paths(folders), std::vector<std::wstring>{L"Summer\\DCIM"});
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

}  // namespace
