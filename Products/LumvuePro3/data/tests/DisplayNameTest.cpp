#include <gtest/gtest.h>

#include "Data/DirEntry.h"
#include "Data/DataManager.h"
#include "Data/ExtensionTable.h"
#include "Data/RootFolders.h"
#include "Foundation/ResourceModule.h"

namespace {

std::wstring Display(const wchar_t* name, uint32_t attributes = 0) {
    FindData data;
    data.name = name;
    data.attributes = attributes;
    return CDirEntry(std::wstring(L"/p/") + name, data).GetDisplayName();
}

}  // namespace

TEST(GetDisplayName, HidesRegisteredExtensionsWhenAsked) {
    CExtensionTable& table = CExtensionTable::Get();
    EXPECT_EQ(Display(L"photo.jpg"), L"photo.jpg");  // all extensions shown by default
    table.SetShowsAllExtensions(false);
    const size_t before = table.GetRecordCount();
    const struct {
        const wchar_t* name;
        uint32_t attributes;
        const wchar_t* shown;
    } cases[] = {
        {L"photo.jpg", 0, L"photo"},
        {L"photo.JPG", 0, L"photo"},
        {L"setup.exe", 0, L"setup.exe"},
        {L"lib.DLL", 0, L"lib.DLL"},
        {L"notes.xyz", 0, L"notes.xyz"},
        {L"README", 0, L"README"},
        {L".profile", 0, L".profile"},
        {L"album.2024", kAttrDirectory, L"album.2024"},
        {L"site.url", 0, L"site"},
    };
    for (const auto& c : cases) EXPECT_EQ(Display(c.name, c.attributes), c.shown);
    // photo.jpg and photo.JPG share one record; jpg, exe/dll (none), xyz, url: at most three more.
    EXPECT_LE(table.GetRecordCount() - before, 3u);
    table.SetShowsAllExtensions(true);
}

TEST(CDirEntry, DisplayNamesOfFolderKinds) {
    ResourceModule module;
    module.SetString(17106, L"Offline Media");
    module.SetString(17222, L"Private Folder");
    SetDefaultResourceModule(&module);
    {
        CDataManager manager;
        CFolderFactory& factory = manager.GetFolderFactory();
        EXPECT_EQ(factory.GetSpecialEntry(CFolderFactory::kOfflineMediaEntry)->GetDisplayName(), L"Offline Media");
        EXPECT_EQ(factory.GetSpecialEntry(CFolderFactory::kPrivateRootEntry)->GetDisplayName(), L"Private Folder");
        DirEntryRefCountPtr top = factory.GetSpecialEntry(CFolderFactory::kTopRootEntry);
        EXPECT_EQ(top->GetFolderKind(), FolderKindRoot);
        EXPECT_EQ(top->GetDisplayName(), L"vyk root");  // the root shows its path
        EXPECT_EQ(factory.GetSpecialEntry(CFolderFactory::kOnlineRootEntry)->GetFolderKind(), FolderKindOnline);

        // A null folder shows the last part of its path, or "?" without one.
        FindData data;
        data.name = L"scanner";
        data.attributes = kAttrDirectory;
        DirEntryRefCountPtr device(new CDirEntry(L"/devices/scanner", data));
        device->AttachFolder(std::make_shared<CNullFolder>(manager, L"/devices/scanner"));
        EXPECT_EQ(device->GetDisplayName(), L"scanner");
        DirEntryRefCountPtr bare(new CDirEntry(L"scanner", data));
        bare->AttachFolder(std::make_shared<CNullFolder>(manager, L"scanner"));
        EXPECT_EQ(bare->GetDisplayName(), L"?");

        // The top root lists the special entries that exist (the private folder's own
        // directory does not yet).
        CDirRefTable children;
        EXPECT_EQ(top->GetFolder()->ListItems(children, false, false, nullptr), 1);
        EXPECT_EQ(children.GetCount(), getenv("HOME") ? 3 : 2);
        CDirRefTable none;
        EXPECT_EQ(factory.GetSpecialEntry(CFolderFactory::kOnlineRootEntry)->GetFolder()->ListItems(none, 0, 0, nullptr),
                  0);
        EXPECT_EQ(none.GetCount(), 0);
        EXPECT_FALSE(top->GetFolder()->IsExcluded(false));
    }
    SetDefaultResourceModule(nullptr);
}
