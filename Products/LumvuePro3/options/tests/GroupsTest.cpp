/*
 * Checks the option groups one by one: what they hold when nothing is stored, how they read odd or
 * partial registry values, and what they write back. Most tests follow one path: store raw values
 * under kKey, build a container, look at a group through its lock, close the scope so that the
 * group is saved, and then read the registry again. Values must therefore be stored before the
 * container is built, and checked after the scope that saves them. Some settings reach beyond the
 * registry, such as the colour scheme, the locale, the hooks and the log-on entry; these are
 * shared by the process or the user's session, so tests set a known state first or put it back
 * afterwards.
 */
#include <clocale>
#include <memory>

#include "Chrome/UiColorScheme.h"
#include "Foundation/RegistryKey.h"
#include "OptionsFixture.h"
#include "Options/GlobalOptions.h"
#include "Options/ItemIdListCheck.h"
#include "Options/Options.h"
#include "Shell/Autostart.h"
#include "Shell/Folders.h"
#include "Win/WinTime.h"

namespace GroupsTest_cpp {
namespace {
namespace {

// Gives the raw bytes of the item list for a path, in the form that the tests store and compare.
// The bytes are copied before the list is freed, so the result stands on its own.
std::vector<uint8_t> ListBytes(const wchar_t* path) {
    LPITEMIDLIST list = GetItemIdListFromPath(path);
    const auto* p = reinterpret_cast<const uint8_t*>(list);
    std::vector<uint8_t> bytes(p, p + GetItemIdListSize(list));
    FreeItemIdList(list);
    return bytes;
}

// Lays the numbers out as little-endian 32-bit values, the form of the stored tables: 40 becomes
// 28 00 00 00 in hex. The cast to unsigned makes the shift well defined for negative numbers too.
std::vector<uint8_t> Le32(std::initializer_list<int32_t> values) {
    std::vector<uint8_t> out;
    for (int32_t v : values)
        for (int b = 0; b < 4; ++b) out.push_back(uint8_t(uint32_t(v) >> (8 * b)));
    return out;
}

}  // namespace

using Groups = OptionsTest;

TEST_F(Groups, ThumbnailCellsAspectAndOverlays) {
    {
        COptions options(kKey);
        auto lock = options.GetThumbnailOptions().Lock();
        EXPECT_EQ(lock->GetThumbSize(0).cx, 100);
        EXPECT_EQ(lock->GetThumbSize(0).cy, 75);
        for (int i = 0; i < CThumbnailOptions::kOverlayCount; ++i) EXPECT_EQ(lock->GetOverlay(i), i != 0) << i;
        // As a float, 0.7 lies slightly below 0.7, and a thousand times that is about 699.99999,
        // which is cut to 699. The product has to keep more than float precision, since rounded to
        // a float it would be 700.
        lock->m_thumbAspect = 0.7f;
    }
    EXPECT_EQ(GetDword(kKey, L"ThumbAspect"), 699);  // truncated, not rounded
    {
        COptions options(kKey);
        auto lock = options.GetThumbnailOptions().Lock();
        EXPECT_FLOAT_EQ(lock->m_thumbAspect, 0.699f);
    }
    // The float nearest to 0.699 lies just above it, so a second load and save gives 699 again and
    // the value does not creep down with each run.
    EXPECT_EQ(GetDword(kKey, L"ThumbAspect"), 699);

    SetDword(kKey, L"ThumbAspect", 1250);
    SetDword(kKey, L"ThumbWidth", 160);
    SetDword(kKey, L"MaxDisplayThumbSize", 500);
    COptions options(kKey);
    auto lock = options.GetThumbnailOptions().Lock();
    // An aspect above 1 makes the cell upright: the stored width of 160 becomes the height, and
    // the width is 120, not the 128 that 160 / 1.25 would give. Argument 1 halves both sides.
    EXPECT_EQ(lock->GetThumbSize(0).cx, 120);
    EXPECT_EQ(lock->GetThumbSize(0).cy, 160);
    EXPECT_EQ(lock->GetThumbSize(1).cx, 60);
    EXPECT_EQ(lock->GetThumbSize(1).cy, 80);
    EXPECT_EQ(lock->m_maxDisplayThumbSize, 500);

    for (int i = 0; i < CThumbnailOptions::kOverlayCount; ++i) lock->SetOverlay(i, 0);
    lock->SetOverlay(CThumbnailOptions::Offline, 1);
    lock->SetOverlay(CThumbnailOptions::Excluded, 1);
    EXPECT_EQ(lock->CountIconOverlays(), 2);
    // Both overlays count as icons but share one slot, so two icons take the room of one.
    EXPECT_EQ(lock->CountOverlaySlots(), 1);
    lock->SetOverlay(CThumbnailOptions::Offline, 0);
    lock->SetOverlay(CThumbnailOptions::Excluded, 0);
    lock->SetOverlay(2, 1);
    lock->SetOverlay(9, 1);
    // Positions count the overlays that are switched on, from 0: with 2 and 9 on, position 1 is
    // overlay 9, and a position past the last gives 0.
    EXPECT_EQ(lock->GetShownOverlay(1), 9);
    EXPECT_EQ(lock->GetShownOverlay(2), 0);
    lock->m_maxDisplayThumbSize = 1;
    options.SaveAll();
    EXPECT_EQ(GetDword(kKey, L"MaxDisplayThumbSize"), 500);  // read, never written
}

TEST_F(Groups, ViewerPanLockAlwaysStartsOffAndPanesByIndex) {
    SetDword(kKey, L"ViewerPanLock", 1);
    COptions options(kKey);
    auto lock = options.GetViewerOptions().Lock();
    // The stored 1 is ignored on load.
    EXPECT_EQ(lock->m_panLock, 0);
    const int shown[] = {1, 1, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(lock->GetPaneVisible(i), shown[i]);
    // Panes run from 0 to 7; an index past the end reads as hidden.
    EXPECT_EQ(lock->GetPaneVisible(8), 0);
    lock->SetPaneVisible(8, 1);
    lock->SetDefaults();
    // Pane 7 is shown when nothing is stored, but SetDefaults hides it. The two sets of defaults
    // differ, so one cannot stand in for the other.
    EXPECT_EQ(lock->GetPaneVisible(7), 0);
}

TEST_F(Groups, PropertiesDefaultsAndStoredTables) {
    {
        COptions options(kKey);
        auto lock = options.GetPropertiesOptions().Lock();
        EXPECT_EQ(lock->GetDefaultPropertyTab(), 0);
        EXPECT_EQ(lock->GetConflictReplaceChar(357), L'_');
        const int keywords = 358, other = 357;
        // The action is kept by field id, passed by pointer: 358 gets 1 and 357 gets 5, while 356
        // stays at 0.
        lock->SetConflictAction(&keywords, 1);
        lock->SetConflictAction(&other, 5);
        EXPECT_EQ(lock->GetConflictAction(358), 1);
        EXPECT_EQ(lock->GetConflictAction(356), 0);
        // A null pointer names no single field; the action set for 358 goes back to 0 with it.
        lock->SetConflictAction(nullptr, 0);
        EXPECT_EQ(lock->GetConflictAction(358), 0);
        GroupStateTable table;
        table.m_owner = 1;
        table.Add(new MetadataGroupPropertyState{1, 1});
        // For group 7 there are no states to give, and the table must come back empty rather than
        // still holding the record added above.
        lock->GetGroupStates(table, 7);
        EXPECT_EQ(table.GetCount(), 0);
    }
    std::vector<uint8_t> exif;
    ASSERT_TRUE(GetBytes(kKey, L"ExifGroupPropertyStates", exif));
    // Fifteen records of eight bytes, an id and a state each. The table is written when the
    // container goes, although nothing in it was changed.
    ASSERT_EQ(exif.size(), 120u);
    EXPECT_EQ(std::vector<uint8_t>(exif.begin(), exif.begin() + 8), Le32({6, 0}));

    // A shorter table replaces the leading records; a longer one is ignored.
    SetBytes(kKey, L"ExifGroupPropertyStates", Le32({40, 3}));
    // Six records of eight bytes make 48, so this is one byte too long, and the whole table is
    // left at its defaults.
    SetBytes(kKey, L"IptcGroupPropertyStates", std::vector<uint8_t>(49, 0xFF));
    COptions options(kKey);
    auto lock = options.GetPropertiesOptions().Lock();
    EXPECT_EQ(lock->m_exifStates[0].id, 40);
    EXPECT_EQ(lock->m_exifStates[0].state, 3);
    EXPECT_EQ(lock->m_exifStates[1].id, 7);
    EXPECT_EQ(lock->m_iptcStates[5].id, 5);
}

TEST_F(Groups, ScannerListEndsAtTheFirstGapAndSaveLeavesNoStaleEntry) {
    const std::wstring home = win::Utf8ToWide(FakeHome().string());
    SetBytes(kKey, L"scanner-pidl-0", ListBytes(home.c_str()));
    SetBytes(kKey, L"scanner-pidl-1", ListBytes((home + L"/Dokumente").c_str()));
    // Leaves entry 2 out on purpose: loading stops there and does not reach entry 3.
    SetBytes(kKey, L"scanner-pidl-3", ListBytes(L"/tmp"));
    SetDword(kKey, L"scanner-subfolders-1", 0);
    {
        COptions options(kKey);
        auto lock = options.GetScannerOptions().Lock();
        ASSERT_EQ(lock->GetFolderCount(), 2);
        EXPECT_EQ(GetPathFromItemIdList(lock->GetFolder(1)->folder), home + L"/Dokumente");
        EXPECT_EQ(lock->GetFolder(1)->includeSubfolders, 0);
        // An index below 0 or past the end gives null, and removing at such an index leaves the
        // list as it is.
        EXPECT_EQ(lock->GetFolder(-1), nullptr);
        EXPECT_EQ(lock->GetFolder(2), nullptr);
        lock->RemoveFolder(2);
        EXPECT_EQ(lock->GetFolderCount(), 2);
    }
    EXPECT_TRUE(Has(kKey, L"scanner-pidl-3"));  // beyond the gap: left alone

    {
        COptions options(kKey);
        auto lock = options.GetScannerOptions().Lock();
        lock->RemoveAllFolders();
        for (const wchar_t* p : {L"/a", L"/b", L"/c", L"/d", L"/e"}) {
            LPITEMIDLIST list = GetItemIdListFromPath(p);
            // The test frees its list right after this call, which works only as long as the group
            // keeps a copy of its own.
            lock->AddFolder(list, 1, 0);
            FreeItemIdList(list);
        }
    }
    {
        COptions options(kKey);
        auto lock = options.GetScannerOptions().Lock();
        ASSERT_EQ(lock->GetFolderCount(), 5);
        // Removed from the end, so the indices still to be removed do not shift.
        lock->RemoveFolder(4);
        lock->RemoveFolder(3);
        lock->RemoveFolder(2);
    }
    EXPECT_TRUE(Has(kKey, L"scanner-pidl-1"));
    // The save has to delete the entries past the new end. Otherwise entry 2 would directly follow
    // entry 1, with no gap to stop at, and the removed folders would be back on the next load.
    for (const wchar_t* gone : {L"scanner-pidl-2", L"scanner-pidl-3", L"scanner-pidl-4", L"scanner-rescan-4"})
        EXPECT_FALSE(Has(kKey, gone)) << gone;
}

TEST_F(Groups, FileListColumnsAndStoredForms) {
    const std::wstring columns = kKey + L"\\Columns";
    SetDword(columns, L"ColCount", 3);
    // Three columns are claimed but a single tag is stored. What is missing reads as -1 for tags
    // and groups, and as 0 for order and widths.
    SetDword(columns, L"Column01Tag", 42);
    {
        COptions options(kKey);
        auto lock = options.GetFileListOptions().Lock();
        ASSERT_EQ(lock->GetColumnCount(), 3);
        // Preset to a value that is not expected back, so a call that left them untouched would
        // show.
        int32_t tag = 99, group = 99;
        for (int i = 0; i < 3; ++i) {
            lock->GetColumnTag(i, tag);
            lock->GetColumnGroup(i, group);
            EXPECT_EQ(tag, i == 1 ? 42 : -1);
            EXPECT_EQ(group, -1);
            EXPECT_EQ(lock->GetColumnOrder()[i], 0);
            EXPECT_EQ(lock->GetColumnWidth(i), 0);
            EXPECT_EQ(lock->GetTPColumnWidth(i), 0);
        }
        tag = 5;
        // Column 7 does not exist, so the caller's variable keeps its 5.
        EXPECT_EQ(lock->GetColumnTag(7, tag), 7);
        EXPECT_EQ(tag, 5);
        EXPECT_EQ(lock->GetTilesModeItemCount(), -1);

        ColumnInfoTable fresh;
        // With -1 as the last field, these columns are stored below with a width of 100.
        for (int t : {4, 9, 10, 46}) fresh.Add(new ColumnInfo{t, 1, -1});
        lock->SetColumns(fresh);
        lock->SetSortFieldTag(10);
        int index = -1;
        EXPECT_EQ(lock->GetSortColumnIndex(index), 1);
        // Tag 10 is the third of 4, 9, 10 and 46, hence index 2.
        EXPECT_EQ(index, 2);
        lock->m_filmStripMode = 1;
    }
    EXPECT_EQ(GetDword(columns, L"ColCount"), 4);
    for (int i = 0; i < 4; ++i) {
        wchar_t name[16];
        swprintf(name, 16, L"Sort%02d", i);
        // New columns are stored in their natural order, Sort00 = 0 to Sort03 = 3, in place of the
        // zeros loaded before.
        EXPECT_EQ(GetDword(columns, name), i);
        swprintf(name, 16, L"Column%02dWidth", i);
        EXPECT_EQ(GetDword(columns, name), 100);
    }
    EXPECT_EQ(GetDword(kKey, L"FilmstripMode"), 1);  // one value, either spelling

    std::vector<uint8_t> when;
    ASSERT_TRUE(GetBytes(kKey, L"SpecificDateTime", when));
    EXPECT_EQ(when.size(), 8u);
    SetBytes(kKey, L"SpecificDateTime", {1, 2, 3, 4});
    SetDword(kKey, L"ThumbsModeItemCount", 2);
    SetDword(kKey, L"Thumbs00Count", 3);
    SetDword(kKey, L"InfoTipsModeItemCount", 0);
    COptions options(kKey);
    auto lock = options.GetFileListOptions().Lock();
    EXPECT_EQ(lock->m_filmStripMode, 1);
    // File times count steps of 100 ns from 1601, so the bound falls in the 19th century and any
    // present clock passes it. The four stored bytes, taken as a number, would be no more than
    // 0x04030201.
    EXPECT_GT(FileTimeToU64(lock->m_specificDateTime), 0x01000000'00000000ull);  // now, not the 4 bytes
    EXPECT_EQ(lock->GetThumbsModeItemCount(), 2);
    // The first item has a stored count of 3; the second has none and counts as 1, which makes 4.
    EXPECT_EQ(lock->GetThumbsCountTotal(), 4);
    // A stored 0 stays 0, unlike a count that is not stored, which reads as -1.
    EXPECT_EQ(lock->GetInfoTipsModeItemCount(), 0);
}

TEST_F(Groups, BrowserPatternsHistoryAndDefaultFolder) {
    {
        COptions options(kKey);
        auto lock = options.GetBrowserOptions().Lock();
        EXPECT_EQ(lock->GetOutputCustomDateFormat(), L"yyyy/MM/dd");
        std::vector<int> info;
        lock->GetPreviewPhotoInfo(info);
        EXPECT_EQ(info, (std::vector<int>{69, 81, 83, 350, 351, 73, 70}));
        // An empty format is a choice of its own. It is stored as "none", because a missing value
        // would bring back yyyy/MM/dd, and it reads as empty again below.
        lock->m_outputCustomDateFormat.clear();
        lock->SetSimpleSearchHistory({L"a", L"bc"});
        LPITEMIDLIST folder = nullptr;
        lock->GetDefaultFolderPIDL(&folder);
        EXPECT_EQ(GetPathFromItemIdList(folder), win::Utf8ToWide((FakeHome() / "Dokumente" / "Bilder").string()));
        FreeItemIdList(folder);
    }
    // The Pictures folder the user never chose is not stored as a choice: it follows user-dirs.
    std::vector<uint8_t> unchosen;
    ASSERT_TRUE(GetBytes(kKey, L"DefaultFolderPIDL", unchosen));
    // A single zero byte stands for "not chosen", so the next load works the folder out afresh.
    EXPECT_EQ(unchosen, (std::vector<uint8_t>{0}));
    {
        COptions options(kKey);
        auto lock = options.GetBrowserOptions().Lock();
        LPITEMIDLIST chosen = GetItemIdListFromPath(win::Utf8ToWide((FakeHome() / "Dokumente" / "Bilder").string()).c_str());
        // The same folder as the default, but set explicitly, so this time the full item list is
        // stored.
        lock->SetDefaultFolderPIDL(chosen);
        FreeItemIdList(chosen);
    }
    EXPECT_EQ(GetString(kKey, L"OutputCustomDateFormat"), L"none");
    std::vector<uint8_t> history;
    ASSERT_TRUE(GetBytes(kKey, L"SimpleSearchHistory", history));
    // UTF-16 little-endian, with a zero after each text and one more at the end: six units, twelve
    // bytes.
    EXPECT_EQ(history, (std::vector<uint8_t>{'a', 0, 0, 0, 'b', 0, 'c', 0, 0, 0, 0, 0}));
    std::vector<uint8_t> stored;
    ASSERT_TRUE(GetBytes(kKey, L"DefaultFolderPIDL", stored));
    EXPECT_EQ(stored, ListBytes(win::Utf8ToWide((FakeHome() / "Dokumente" / "Bilder").string()).c_str()));

    SetDword(kKey, L"AutoOpenPX", 1);
    // A stored count of 0 means an empty list and must not bring back the seven default entries.
    SetBytes(kKey, L"PreviewPhotoInfo", {0, 0, 0, 0});
    COptions options(kKey);
    auto lock = options.GetBrowserOptions().Lock();
    EXPECT_EQ(lock->GetOutputCustomDateFormat(), L"");
    EXPECT_EQ(lock->GetSimpleSearchHistory(), (std::vector<std::wstring>{L"a", L"bc"}));
    EXPECT_EQ(lock->m_autoOpenPX, 1);
    std::vector<int> info;
    lock->GetPreviewPhotoInfo(info);
    EXPECT_TRUE(info.empty());
}

TEST_F(Groups, GlobalCatalogPathAndStartAtLogOn) {
    // Clears an entry that may be left from before, so that the first check can expect 0.
    shell::DisableAutostart();
    {
        CGlobalOptions global(kKey);
        std::wstring path;
        global.GetDBPath(path);
        EXPECT_EQ(path, shell::DataHome() + L"/Vyk Systems/Catalogs/30ProBeta1/Default");
        EXPECT_EQ(global.m_runOnStartup, 0);
        // Takes effect when the object is destroyed at the end of the scope, which is why the
        // log-on command is read after it.
        global.m_runOnStartup = 1;
    }
    std::vector<std::wstring> argv;
    ASSERT_TRUE(shell::ReadAutostartCommand(argv));
    EXPECT_EQ(argv, (std::vector<std::wstring>{shell::ProgramPath(), L"/tray"}));
    {
        CGlobalOptions global(kKey);
        EXPECT_EQ(global.m_runOnStartup, 1);
        global.m_runOnStartup = 0;
    }
    EXPECT_FALSE(shell::IsAutostartEnabled());
    ASSERT_TRUE(shell::EnableAutostart(L"/usr/bin/by-hand", {}));
    CGlobalOptions global(kKey);
    // The entry runs some other program, yet the setting reads as on: what counts is that an entry
    // exists, not its command.
    EXPECT_EQ(global.m_runOnStartup, 1);
}

TEST_F(Groups, GenericDefaultPaneLayoutAndColourScheme) {
    COptions options(kKey);
    {
        auto lock = options.GetGenericOptions().Lock();
        CPropertyPaneInfoTable pane;
        lock->GetPropertyPaneInfo(pane);
        ASSERT_EQ(pane.GetCount(), 31);
        EXPECT_EQ(lock->m_paneInfoCount, 31);
        EXPECT_EQ(lock->m_paneTitle, L"T789");
        std::vector<std::wstring> headings;
        for (int i = 0; i < pane.GetCount(); ++i) {
            // The 31 rows mix headings with fields; the headings alone carry the titles compared
            // below.
            if (pane.GetAt(i)->isTitle) headings.push_back(pane.GetAt(i)->title);
        }
        EXPECT_EQ(headings, (std::vector<std::wstring>{L"T17063", L"T17052", L"T17204", L"T17206"}));
        EXPECT_EQ(pane.GetAt(13)->fieldId, 55);
        EXPECT_EQ(pane.GetAt(15)->group, 8);
        EXPECT_EQ(lock->m_colorScheme, 2);
        // Sets an empty layout. It is stored below as count 0, a different thing from a count that
        // is missing or too large, which brings back the 31 default rows.
        lock->SetPropertyPaneInfo(CPropertyPaneInfoTable());
    }
    // The group was loaded with scheme 2. The save writes 3, so it takes the scheme in effect and
    // not the number the group holds.
    SetUiColorScheme(3);
    options.SaveAll();
    EXPECT_EQ(GetDword(kKey, L"ColorScheme"), 3);
    EXPECT_EQ(GetDword(kKey, L"PropertyPaneInfoCount"), 0);
    SetUiColorScheme(2);
}

// The user's scheme survives a start (the stored value is selected), a catalog open (selected
// again) and the save at exit.
TEST_F(Groups, StoredColourSchemeSurvivesStartCatalogOpenAndSave) {
    // Differs from the stored 0, so that selecting the stored scheme has a visible effect.
    SetUiColorScheme(2);
    SetDword(kKey, L"ColorScheme", 0);
    {
        COptions options(kKey);
        options.GetGenericOptions().Lock()->SelectStoredColorScheme();  // start-up
        EXPECT_EQ(GetUiColorScheme(), 0);
        options.GetGenericOptions().Lock()->SelectStoredColorScheme();  // catalog open
        EXPECT_EQ(options.GetGenericOptions().Lock()->GetColorScheme(), 0);
        // Saving writes the scheme in effect. Had the stored one not been selected at start-up,
        // this would overwrite the user's 0 with 2.
        options.SaveAll();
        EXPECT_EQ(GetDword(kKey, L"ColorScheme"), 0);
    }
    // Checked again because destroying the container can save once more.
    EXPECT_EQ(GetDword(kKey, L"ColorScheme"), 0);
    SetUiColorScheme(2);
}

TEST_F(Groups, GammaIsWrittenAndReadInTheCLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, since the text returned by setlocale may be overwritten by the next call to
    // it.
    const std::string saved = old ? old : "C";
    // German writes a decimal comma. Code that followed the locale would read "2.2" as 2 and write
    // "2,200000".
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr) << "scripts/bootstrap generates this locale";
    SetString(kKey, L"GammaVal", L"2.2");
    {
        COptions options(kKey);
        EXPECT_DOUBLE_EQ(options.GetDisplayOptions().Lock()->m_gammaVal, 2.2);
    }
    EXPECT_EQ(GetString(kKey, L"GammaVal"), L"2.200000");
    SetString(kKey, L"GammaVal", L"no number");
    {
        COptions options(kKey);
        // Text that is not a number gives 0, not the default.
        EXPECT_EQ(options.GetDisplayOptions().Lock()->m_gammaVal, 0.0);
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
    // Leading blanks are skipped and reading stops at the first character that does not belong to
    // the number.
    EXPECT_EQ(ParseGamma(L" 1.5x"), 1.5);
}

TEST_F(Groups, ColourManagementResetWritesAtOnceAndLoadConfigures) {
    // Static, because a lambda without captures can still reach them. They are set again below,
    // since they would keep their values if the test ran twice.
    static int calls, lastOn;
    calls = 0;
    lastOn = -1;
    SetColorManagementHook([](const std::wstring&, const std::wstring&, int, int on, int) {
        ++calls;
        lastOn = on;
    });
    SetDword(kKey, L"ColorMgt-Enabled", 1);
    SetString(kKey, L"ColorMgt-InputProfile", L"sRGB");
    COptions options(kKey);
    auto group = options.GetColorMgtOptionsAt(1);
    // Asking for the group loads it, and that load alone calls the hook.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(lastOn, 0);  // enabled, but not in preview: off
    group.Lock()->SetDefaults();
    // Read while the container is alive and before any save, so SetDefaults itself must have
    // written it. The stored sRGB profile is cleared in the same way.
    EXPECT_EQ(GetDword(kKey, L"ColorMgt-ProofIntent"), 1);
    EXPECT_EQ(GetString(kKey, L"ColorMgt-InputProfile"), L"");
    SetColorManagementHook(nullptr);
}

TEST_F(Groups, AcquireTemplates) {
    // The text is cut at semicolons, empty parts are skipped, and the rest is taken in pairs: A
    // with p1, B with p2. The last part, C, has no partner and is dropped.
    EXPECT_EQ(ParseRenameTemplates(L"A;p1;;B;p2;C").size(), 2u);
    EXPECT_EQ(ParseRenameTemplates(L"A;p1;;B;p2;C")[L"B"].templ, L"p2");
    EXPECT_TRUE(ParseRenameTemplates(L"only").empty());
    texts_.SetString(21465, L"A;builtin;B;p2");

    const std::wstring templates = kKey + L"\\ImpRenameTemplates";
    // The subkey names are neither consecutive nor all numbers, and loading must find them all the
    // same.
    for (const wchar_t* sub : {L"0", L"5", L"x"}) SetDword(templates + L"\\" + sub, L"Version", 1);
    SetString(templates + L"\\0", L"Name", L"A");
    SetString(templates + L"\\0", L"Template", L"stored");
    SetString(templates + L"\\5", L"Name", L"D");
    // This entry gets a version but no name, so it lands in the map under the empty name.
    SetDword(templates + L"\\x", L"Version", 2);
    {
        COptions options(kKey);
        auto lock = options.GetAcquireOptions().Lock();
        RenameTemplateMap map;
        lock->GetRenameTemplates(map);
        ASSERT_EQ(map.size(), 4u);  // A (built-in wins), B, D and the unnamed version 2
        EXPECT_EQ(map[L"A"].templ, L"builtin");
        EXPECT_EQ(map[L""].version, 2);
        EXPECT_EQ(lock->m_thumbSizeWidth, 80);
    }
    RegistryKey key;
    key.Open(HKEY_CURRENT_USER, templates.c_str());
    StringTable names;
    names.m_owner = 1;
    key.EnumSubKeys(names);
    std::vector<std::wstring> listed;
    for (int i = 0; i < names.GetCount(); ++i) listed.emplace_back(names.GetAt(i));
    // The save numbers the entries afresh in the order of their names: the unnamed one, A, B, D.
    // The old subkeys 5 and x must be gone, or they would be loaded a second time.
    EXPECT_EQ(listed, (std::vector<std::wstring>{L"0", L"1", L"2", L"3"}));
    EXPECT_EQ(GetDword(templates + L"\\0", L"Version"), 2);  // the unnamed one sorts first
}

TEST_F(Groups, BurnBasketPaneRatioAndItsOwnFileList) {
    const std::wstring basket = kKey + L"\\BurnBasket";
    // Four bytes instead of eight: the 1 is not used, and the default pair 2 and 8 is loaded and
    // later written back in full.
    SetBytes(basket, L"PaneSizeRatio", {1, 0, 0, 0});
    SetDword(basket, L"NorrithIdMode", 2);
    static int handedOver = -1;
    // Set before the container is built, so that it is in place whenever the group hands over its
    // mode.
    SetNorrithIdModeHook([](int mode) { handedOver = mode; });
    {
        COptions options(kKey);
        auto lock = options.GetBurnBasketOptions().Lock();
        EXPECT_EQ(lock->m_paneSizeRatio.first, 2);
        EXPECT_EQ(lock->m_paneSizeRatio.second, 8);
        EXPECT_EQ(lock->m_loadSaveFolder, win::Utf8ToWide((FakeHome() / "Dokumente").string()));
        // The basket has a file list of its own, stored under the basket's key, so this must not
        // show up in the main list's value.
        lock->GetFileListOptions().Lock()->m_showGrid = 1;
    }
    std::vector<uint8_t> ratio;
    ASSERT_TRUE(GetBytes(basket, L"PaneSizeRatio", ratio));
    EXPECT_EQ(ratio, Le32({2, 8}));
    EXPECT_EQ(handedOver, 2);
    SetNorrithIdModeHook(nullptr);
    EXPECT_EQ(GetDword(basket, L"ShowGrid"), 1);
    EXPECT_FALSE(Has(kKey, L"ShowGrid"));
}

TEST_F(Groups, OnlineColumnsSortOrderAndThumbnails) {
    SetDword(kKey, L"OflSortOrder", 5);
    SetDword(kKey, L"OnlineThumbWidth", 120);
    {
        COptions options(kKey);
        auto online = options.GetOnlineFileListOptions().Lock();
        ASSERT_EQ(online->GetColumnCount(), 4);
        const int32_t tags[] = {4, 9, 10, 46}, groups[] = {1, 1, 1, 3};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(online->GetColumn(i).tag, tags[i]);
            EXPECT_EQ(online->GetColumn(i).group, groups[i]);
            EXPECT_EQ(online->GetColumn(i).width, 100);
            EXPECT_EQ(online->GetColumnOrder()[i], i);
        }
        // The stored 5 is not accepted and becomes 1, which the save then writes over it.
        EXPECT_EQ(online->m_sortOrder, 1);
        // A very different width in the main thumbnails, to show that the online size does not
        // follow it: 120 wide, and 90 high at 0.75.
        options.GetThumbnailOptions().Lock()->m_thumbWidth = 300;
        ThumbSize size = options.GetOnlineThumbnailOptions().Lock()->GetThumbSize();
        EXPECT_EQ(size.cx, 120);
        EXPECT_EQ(size.cy, 90);
    }
    EXPECT_EQ(GetDword(kKey, L"OflSortOrder"), 1);

    // Two stored columns with an order that is no permutation: 0, 1.
    SetDword(kKey, L"OflColumnCount", 2);
    // With two columns the order must hold 0 and 1 once each; 7 is out of range and stored twice
    // as well.
    SetDword(kKey, L"OflColumnOrder_00", 7);
    SetDword(kKey, L"OflColumnOrder_01", 7);
    COptions options(kKey);
    auto online = options.GetOnlineFileListOptions().Lock();
    ASSERT_EQ(online->GetColumnCount(), 2);
    EXPECT_EQ(online->GetColumnOrder()[0], 0);
    EXPECT_EQ(online->GetColumnOrder()[1], 1);
}

TEST_F(Groups, SmallGroupsKeepTheirDeliberateDefaults) {
    // The low 16 bits are 0x002D, the hyphen; the bits above them are dropped.
    SetDword(kKey, L"RenameSeparator", 0x1002D);
    // Disagrees with the twelve bytes stored next to it; the length of the data wins, and the size
    // reads as 12.
    SetDword(kKey, L"CommonlyUsedSize", 10);
    SetBytes(kKey, L"CommonlyUsedSizeBytes", std::vector<uint8_t>(12, 7));
    // An empty path counts as none and gives the default folder.
    SetString(kKey, L"CategoryBurnImageLocation", L"");
    COptions options(kKey);
    EXPECT_EQ(options.GetFileOperationOptions().Lock()->m_renameSeparator, L'-');
    {
        auto tree = options.GetCategoryTreeOptions().Lock();
        EXPECT_EQ(tree->m_commonlyUsedSize, 12);
        EXPECT_EQ(tree->m_burnImageLocation, shell::DataHome() + L"/Vyk Systems/Lumvue");
    }
    auto calendar = options.GetCalendarViewOptions().Lock();
    EXPECT_EQ(calendar->m_field, 76);
    EXPECT_EQ(calendar->m_group, 8);
    auto display = options.GetDisplayOptions().Lock();
    EXPECT_EQ(display->m_backupTimeInterval, 3);
    display->SetDefaults();
    // Two different defaults: 3 when nothing is stored, 2 after a reset.
    EXPECT_EQ(display->m_backupTimeInterval, 2);
    std::wstring cache;
    options.GetFileCacheOptions().Lock()->GetThumbCachePath(cache);
    EXPECT_EQ(cache, shell::CacheHome() + L"/Vyk Systems/Lumvue/Cache");
    auto compare = options.GetCompareOptions().Lock();
    EXPECT_EQ(compare->m_image.metaDataFields, L"<T17194:T35035><T17194:T35021><T17194:T35022><T17194:T35025>");
}

}  // namespace
}  // namespace GroupsTest_cpp
