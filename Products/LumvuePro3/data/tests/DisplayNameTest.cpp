#include <gtest/gtest.h>

#include "Data/DirEntry.h"
#include "Data/ExtensionTable.h"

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
