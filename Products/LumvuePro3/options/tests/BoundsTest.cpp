// Counts and lists read from the registry are checked before they size or name anything.
#include "OptionsFixture.h"
#include "Options/Options.h"

namespace BoundsTest_cpp {
namespace {

using Bounds = OptionsTest;

TEST_F(Bounds, HugeCountsCountAsNothingStored) {
    SetDword(kKey + L"\\Columns", L"ColCount", 0x7FFFFFFF);
    // One above the limit of 378 that the next line stores, so this count is dropped and reads
    // back as -1, the answer for a count that is not stored.
    SetDword(kKey, L"TilesModeItemCount", 379);
    SetDword(kKey, L"ThumbsModeItemCount", 378);
    SetDword(kKey, L"PropertyPaneInfoCount", 100000);
    SetDword(kKey, L"OflColumnCount", 0x40000000);
    COptions options(kKey);
    {
        auto list = options.GetFileListOptions().Lock();
        EXPECT_EQ(list->GetColumnCount(), 0);
        EXPECT_EQ(list->GetColumnOrder(), nullptr);
        EXPECT_EQ(list->GetColumnWidth(0), 100);
        EXPECT_EQ(list->GetTilesModeItemCount(), -1);
        EXPECT_EQ(list->GetThumbsModeItemCount(), 378);  // the limit itself is read
    }
    EXPECT_EQ(options.GetGenericOptions().Lock()->m_paneInfoCount, 31);  // the default layout
    // The oversized count gives the default four columns here, whereas the main list above is left
    // with none.
    EXPECT_EQ(options.GetOnlineFileListOptions().Lock()->GetColumnCount(), 4);
}

TEST_F(Bounds, DamagedStoredListsCountAsMissing) {
    const std::vector<uint8_t> damaged = {200, 0, 'x', 0, 0};  // a count past the end
    SetBytes(kKey, L"scanner-pidl-0", damaged);
    // Well formed in itself: a three-byte item and a two-byte zero terminator. It still is not
    // loaded, because entry 0 counts as missing and the list ends at the first gap.
    SetBytes(kKey, L"scanner-pidl-1", {3, 0, 'a', 0, 0});
    // The sizes add up here, four bytes and a terminator, so it is the content ".." that makes the
    // default folder come back.
    SetBytes(kKey, L"DefaultFolderPIDL", {4, 0, '.', '.', 0, 0});
    COptions options(kKey);
    EXPECT_EQ(options.GetScannerOptions().Lock()->GetFolderCount(), 0);
    LPITEMIDLIST folder = nullptr;
    options.GetBrowserOptions().Lock()->GetDefaultFolderPIDL(&folder);
    EXPECT_EQ(GetPathFromItemIdList(folder), win::Utf8ToWide((FakeHome() / "Dokumente" / "Bilder").string()));
    FreeItemIdList(folder);
}

TEST_F(Bounds, StoredBytesOfTheWrongSizeAreIgnored) {
    SetBytes(kKey, L"SpecificDateTime", std::vector<uint8_t>(9, 1));
    // Little-endian 32-bit numbers: the count 200, one whole entry 5, then a stray byte. The
    // result is the one entry that is complete.
    SetBytes(kKey, L"PreviewPhotoInfo", {200, 0, 0, 0, 5, 0, 0, 0, 6});  // claims 200, holds one
    // Sixteen bytes where the pair takes eight, so the second half keeps its default 8.
    SetBytes(kKey + L"\\BurnBasket", L"PaneSizeRatio", std::vector<uint8_t>(16, 1));
    // The first id defaults to 6, bytes 06 00 00 00. Overlaying three bytes gives 01 02 03 00, or
    // 0x030201, and the next record keeps its 7.
    SetBytes(kKey, L"ExifGroupPropertyStates", {1, 2, 3});
    COptions options(kKey);
    std::vector<int> info;
    options.GetBrowserOptions().Lock()->GetPreviewPhotoInfo(info);
    EXPECT_EQ(info, std::vector<int>{5});
    EXPECT_EQ(options.GetBurnBasketOptions().Lock()->m_paneSizeRatio.second, 8);
    auto properties = options.GetPropertiesOptions().Lock();
    EXPECT_EQ(properties->m_exifStates[0].id, 0x030201);  // the three leading bytes only
    EXPECT_EQ(properties->m_exifStates[1].id, 7);
}

}  // namespace
}  // namespace BoundsTest_cpp
