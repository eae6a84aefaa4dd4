// Item texts, info tips, metadata needs and the default field tables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "Data/MetadataHandler.h"
#include "Data/MetadataValue.h"
#include "FetcherTestSupport.h"
#include "FileList/FileListTexts.h"
#include "Foundation/ResourceModule.h"
#include "Registry/RegistryStore.h"

namespace FileListTextsTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// A registry of the test's own, so that option groups load and save nothing of the user's.
class RegistryEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // mkdtemp writes the directory's final name over the X's, so this has to be a writable
        // array and not a pointer to a literal.
        char tmpl[] = "/tmp/lumvue-filelist-XXXXXX";
        // On failure the assertion leaves SetUp() at once, and dir stays empty.
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
        ::setenv("LUMVUE_REGISTRY_DIR", dir.c_str(), 1);
        registry::CloseHives();
    }
    void TearDown() override {
        // The hives are closed before the directory that holds their files is removed.
        registry::CloseHives();
        fs::remove_all(dir);
    }
    fs::path dir;
};
// Registered while the program's globals are initialised, so SetUp() runs before the first test.
// GoogleTest owns the object and deletes it, hence no delete here.
const auto* const kRegistry = ::testing::AddGlobalTestEnvironment(new RegistryEnvironment);

// Counts up so that each Texts gets a registry key of its own; otherwise one test's saved tables
// could be loaded by the next and no longer count as absent.
int g_keys = 0;

// Everything a text test needs, wired in order: the options group, the resource strings, the field
// handler, then the texts over both. Members are destroyed in reverse, so texts and options go
// before the group and the handler they refer to.
struct Texts {
    Texts() : group(new CFileListOptions(L"Software\\LumvueTest\\FileList" + std::to_wstring(++g_keys))) {
        options.Attach(group.get());
        // One-letter field names keep the lines' lengths plain: "A: " + value.
        module.SetString(17055, L"A");
        module.SetString(17056, L"B");
        module.SetString(17058, L"C");
        module.SetString(17057, L"Size");
        module.SetString(FileListTexts::kNotAvailableTextID, L"Not available");
        module.SetString(FileListTexts::kFileSizeNoteTextID, L" (on disk)");
        // The strings are set and the module made the default before the handler loads, and the
        // tips below then label fields 6, 7 and 8 as A, B and Size.
        SetDefaultResourceModule(&module);
        handler.Load();
        // Replaces the empty placeholder the member starts with, now that the options are attached
        // and the handler is loaded.
        texts = FileListTexts(options, &handler);
    }
    // The default module is a pointer to a member, so it is reset before that member is destroyed.
    ~Texts() { SetDefaultResourceModule(nullptr); }

    void SetInfoTips(const std::vector<int32_t>& tags) {
        CTilesInfoTable table;
        for (int32_t tag : tags) table.Add(new CTilesInfo{tag, 1, 1});
        options.Lock()->SetInfoTips(table);
    }
    // A failed ASSERT ends only this helper: the test is marked as failed but goes on after the
    // call.
    void SetValue(const DirEntryRefCountPtr& item, int32_t tag, const std::wstring& text) {
        ASSERT_TRUE(item->SetMetadataValue(tag, MetadataValue(handler.GetField(tag), text), 0, true));
    }

    ResourceModule module;
    CMetadataHandler handler;
    std::unique_ptr<CFileListOptions> group;
    OptionsPtr<CFileListOptions> options;
    FileListTexts texts{{}, nullptr};
};

// Two limits meet here: a line's own length and the room left, which is the size less the text so
// far less 8. With 20 characters in a buffer of 64 that leaves 36, so the 43-character line is cut
// to 36 plus "...", 59 in all. In the three-line case the text also stands at 59 after the second
// line, the room is 64 - 59 - 8 = -3, and the third line is dropped.
TEST(FileListTextsTest, InfoTipLinesAreCutAndTheTipStaysWithinItsBuffer) {
    const std::wstring v27(27, L'x'), v40(40, L'y');
    struct Case {
        const char* name;
        std::vector<int32_t> tags;
        std::vector<std::wstring> values;  // for fields 6, 7, 9
        std::wstring before;
        int size;
        std::wstring expected;
    } cases[] = {
        // "A: " + 117 characters: exactly 120, cut to 120 plus "...".
        {"line of 120", {6}, {std::wstring(117, L'q')}, L"", 1024, L"A: " + std::wstring(117, L'q') + L"..."},
        // Three lines of 30 in 64: the first with "\n" (31), the second cut to 64 - 31 - 8 = 25.
        {"three lines in 64", {6, 7, 9}, {v27, v27, v27}, L"", 64,
         L"A: " + v27 + L"\n" + (L"B: " + v27).substr(0, 25) + L"..."},
        {"all fit, no trailing newline", {6, 7}, {v27, v27}, L"", 200, L"A: " + v27 + L"\nB: " + v27},
        // Appended after what the buffer held; that text counts against the limit.
        {"appends", {6}, {v27}, L"tip\n", 64, L"tip\nA: " + v27},
        {"cut after text", {6}, {v40}, std::wstring(20, L'z'), 64,
         std::wstring(20, L'z') + (L"A: " + v40).substr(0, 36) + L"..."},
        // Already over size - 8: nothing is added (the cut would be negative).
        {"over the limit", {6}, {v27}, std::wstring(60, L'z'), 64, std::wstring(60, L'z')},
        {"no entries", {}, {}, L"keep", 64, L"keep"},
        // A field without value still shows its label.
        {"empty value", {7}, {}, L"", 64, L"B: "},
    };
    for (const Case& c : cases) {
        Texts t;
        t.SetInfoTips(c.tags);
        const DirEntryRefCountPtr item = MakeItem(L"tip.jpg");
        const int32_t fields[] = {6, 7, 9};
        // The values pair up with fields 6, 7 and 9 by position; a case with fewer values leaves
        // the remaining fields without one.
        for (size_t i = 0; i < c.values.size(); ++i) t.SetValue(item, fields[i], c.values[i]);
        std::wstring text = c.before;
        t.texts.GetInfoTipText(item, text, c.size);
        EXPECT_EQ(text, c.expected) << c.name;
        // A cut ends at size - 8 and adds three dots, which gives size - 5. Text that was longer
        // beforehand, such as 60 characters in 64, is kept, so its own length is the bound then.
        EXPECT_LE(text.size(), std::max(c.before.size(), size_t(c.size - 5))) << c.name;
    }
}

// Exclusion changes only the line of the kind 2 field; the text field and the size read the same
// either way. The lines follow the order of the entries, 47, 6, 8, not the order of the IDs.
TEST(FileListTextsTest, InfoTipOfAnExcludedItemAndOfTheSize) {
    Texts t;
    // A field of kind 2 (a number the catalog keeps).
    const int32_t kind2 = 47;
    t.handler.GetField(kind2)->SetKind(2);
    t.SetInfoTips({kind2, 6, 8});
    const DirEntryRefCountPtr item = MakeItem(L"out.jpg");
    t.SetValue(item, 6, L"kept");
    bool excluded = true;
    // The flag is captured by reference, so setting it to false further down changes the answer
    // without a new callback.
    t.texts.isExcluded = [&](const DirEntryRefCountPtr&) { return excluded; };
    std::wstring text;
    t.texts.GetInfoTipText(item, text, 1024);
    const std::wstring label = t.handler.GetFieldName(kind2);
    // The size has no value here, yet its note is still added; the two spaces are the one after
    // the colon and the one the note begins with.
    EXPECT_EQ(text, label + L": Not available\nA: kept\nSize:  (on disk)");
    excluded = false;
    // GetInfoTipText appends, so without this the second tip would follow the first.
    text.clear();
    t.texts.GetInfoTipText(item, text, 1024);
    EXPECT_EQ(text, label + L": \nA: kept\nSize:  (on disk)");
}

TEST(FileListTextsTest, ColumnsAndLineTablesAnswerByEntry) {
    Texts t;
    {
        auto lock = t.options.Lock();
        ColumnInfoTable columns;
        for (int32_t tag : {6, 7}) columns.Add(new ColumnInfo{tag, 1, -1});
        lock->SetColumns(columns);
        CTilesInfoTable thumbs, tiles;
        // Field 7 comes first and takes two lines, field 6 follows with one. Position and field ID
        // thus run in opposite order, which shows a lookup that confuses them.
        thumbs.Add(new CTilesInfo{7, 1, 2});
        thumbs.Add(new CTilesInfo{6, 1, 1});
        tiles.Add(new CTilesInfo{9, 1, 3});
        lock->SetThumbs(thumbs);
        lock->SetTiles(tiles);
    }
    const DirEntryRefCountPtr item = MakeItem(L"cols.jpg");
    t.SetValue(item, 6, L"six");
    t.SetValue(item, 7, L"seven");
    t.SetValue(item, 9, L"nine");
    std::wstring text = L"unchanged";
    // Columns are asked by position: 1 is the second column, field 7.
    EXPECT_TRUE(t.texts.GetColumnText(item, 1, text));
    EXPECT_EQ(text, L"seven");
    text = L"unchanged";
    EXPECT_FALSE(t.texts.GetColumnText(item, 2, text));   // column = count
    EXPECT_FALSE(t.texts.GetColumnText(item, -1, text));
    EXPECT_FALSE(t.texts.GetColumnText({}, 0, text));     // empty handle
    // A field without a value answers false. All four failing calls share one text, so a single
    // comparison afterwards shows that none of them wrote to it.
    EXPECT_FALSE(t.texts.GetFieldText(item, 48, text));   // no value: the text stays
    EXPECT_EQ(text, L"unchanged");

    EXPECT_EQ(t.texts.GetThumbsModeItemCount(), 2);
    // Items are entries and lines are the sum of their counts: two entries, 2 + 1 = 3 lines.
    EXPECT_EQ(t.texts.GetThumbsModeLineCount(), 3);
    EXPECT_EQ(t.texts.GetThumbsModeItem(0), 2);
    // Two entries occupy positions 0 and 1, so 2 is just past the end and answers 0 lines, as a
    // negative position does.
    EXPECT_EQ(t.texts.GetThumbsModeItem(2), 0);
    EXPECT_EQ(t.texts.GetTilesModeItemCount(), 1);
    EXPECT_EQ(t.texts.GetTilesModeItem(0), 3);
    EXPECT_EQ(t.texts.GetTilesModeItem(-1), 0);
    EXPECT_TRUE(t.texts.GetThumbsModeItemText(item, 1, text));
    EXPECT_EQ(text, L"six");
    EXPECT_TRUE(t.texts.GetTilesModeItemText(item, 0, text));
    EXPECT_EQ(text, L"nine");
    EXPECT_FALSE(t.texts.GetTilesModeItemText(item, 1, text));
}

TEST(FileListTextsTest, RequiredMetadataByViewStyle) {
    Texts t;
    auto thumbGroup = std::make_unique<CThumbnailOptions>(L"Software\\LumvueTest\\Thumbs");
    OptionsPtr<CThumbnailOptions> thumbs;
    // The group is declared before the pointer attached to it and so outlives it.
    thumbs.Attach(thumbGroup.get());
    // Every switch on but Audio (2), Icon (4), Shortcut (7), Tagged (8) and Developed (11).
    for (int i = 0; i < CThumbnailOptions::kOverlayCount; ++i) thumbs.Lock()->SetOverlay(i, i == 2 || i == 4 || i == 7 || i == 8 || i == 11 ? 0 : 1);
    {
        auto lock = t.options.Lock();
        ColumnInfoTable columns;
        columns.Add(new ColumnInfo{4, 1, -1});
        lock->SetColumns(columns);
        CTilesInfoTable tiles, thumbLines, tips;
        tiles.Add(new CTilesInfo{9, 1, 1});
        thumbLines.Add(new CTilesInfo{6, 1, 1});
        thumbLines.Add(new CTilesInfo{7, 1, 2});
        tips.Add(new CTilesInfo{8, 1, 1});
        lock->SetTiles(tiles);
        lock->SetThumbs(thumbLines);
        lock->SetInfoTips(tips);
    }
    using B = std::vector<BOOL>;
    // The switches as set above read 1, 1, 0, 1, 0, 1, 0, 1 in the order of the needs. Style 0
    // passes them all on, style 4 only the fourth, and the other styles none, although the
    // switches stay on.
    struct Case {
        int style;
        B overlays;
        size_t columns, tiles, thumbs;
        BOOL needsMetadata;
    } cases[] = {
        // Overlays 0, 1, 2, 3, 8, 10, 11, 12 in that order.
        {0, {1, 1, 0, 1, 0, 1, 0, 1}, 0, 0, 2, 1},
        {1, {0, 0, 0, 0, 0, 0, 0, 0}, 1, 0, 0, 1},
        {2, {0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, 0, 0},
        {3, {0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, 0, 0},
        {4, {0, 0, 0, 1, 0, 0, 0, 0}, 0, 1, 0, 1},  // ratings only
        {5, {0, 0, 0, 0, 0, 0, 0, 0}, 1, 0, 0, 1},
    };
    for (const Case& c : cases) {
        // A new object for each style, so that no entry from an earlier style is counted again.
        ScanMetadataNeeds needs;
        t.texts.GetRequiredMetadata(c.style, thumbs, &needs);
        EXPECT_EQ(B(needs.overlays, needs.overlays + 8), c.overlays) << c.style;
        EXPECT_EQ(needs.columns.size(), c.columns) << c.style;
        EXPECT_EQ(needs.tiles.size(), c.tiles) << c.style;
        EXPECT_EQ(needs.thumbs.size(), c.thumbs) << c.style;
        // The tip's field is reported for every style, but it does not raise needsMetadata: styles
        // 2 and 3 list it and still answer 0.
        ASSERT_EQ(needs.infoTips.size(), 1u) << c.style;
        EXPECT_EQ(needs.infoTips[0].tag, 8) << c.style;
        EXPECT_EQ(needs.needsMetadata, c.needsMetadata) << c.style;
    }
}

// Keeps the table's order, so comparing the result checks the order of the entries as well as
// which ones are there.
std::vector<int32_t> Tags(const CTilesInfoTable& table) {
    std::vector<int32_t> out;
    for (int i = 0; i < table.GetCount(); ++i) out.push_back(table.GetAt(i)->tag);
    return out;
}

TEST(FileListTextsTest, DefaultTablesComeFromTheFieldFlagsOnlyWhereAbsent) {
    Texts t;
    // What the field definitions ask, read here from the handler's slots directly.
    std::vector<int32_t> flagged[4];
    // The position in this array picks the table: columns, tiles, thumbnail lines and info tips,
    // matching flagged[0] to flagged[3] in the comparisons below.
    const uint32_t flags[4] = {0x1, 0x8, 0x10, 0x20};
    for (int32_t id = 4; id < CMetadataHandler::kFieldCount; ++id)
        if (const MetadataField* field = t.handler.GetField(id))
            for (int k = 0; k < 4; ++k)
                if (field->GetPresentationFlags() & flags[k]) flagged[k].push_back(id);
    {
        auto lock = t.options.Lock();
        EXPECT_EQ(lock->GetColumnCount(), 0);
        // -1 means that no table was ever set, which differs from 0 for a table that is present
        // and empty. The defaults go only where a table is absent.
        EXPECT_EQ(lock->GetTilesModeItemCount(), -1);
    }
    // Answers true here, where tables were filled in, and false in the next test, where all were
    // present.
    EXPECT_TRUE(FillDefaultFileListTables(t.options, t.handler));
    auto lock = t.options.Lock();
    std::vector<int32_t> columns;
    for (int i = 0; i < lock->GetColumnCount(); ++i) {
        int32_t tag = -1;
        lock->GetColumnTag(i, tag);
        columns.push_back(tag);
    }
    // The built-in fields with default positions 0 to 6 lead, in those positions.
    ASSERT_GE(columns.size(), 7u);
    EXPECT_EQ(std::vector<int32_t>(columns.begin(), columns.begin() + 7), (std::vector<int32_t>{4, 9, 43, 10, 46, 19, 21}));
    // The leading seven columns are not in ID order, so the columns are sorted before the
    // comparison. The expected list was gathered by ascending ID and needs no sorting; a missing
    // or doubled column would still show.
    std::vector<int32_t> sorted = columns, expected = flagged[0];
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, expected);
    int32_t sortTag = -1;
    lock->GetSortFieldTag(sortTag);
    EXPECT_EQ(sortTag, 4);
    CTilesInfoTable tiles, thumbs, tips;
    lock->GetTiles(tiles);
    lock->GetThumbs(thumbs);
    lock->GetInfoTips(tips);
    EXPECT_EQ(Tags(tiles), flagged[1]);
    // No built-in field asks for a thumbnail line: a new list shows the date taken and the rating.
    const std::vector<int32_t> thumbLines = flagged[2].empty() ? std::vector<int32_t>{76, 21} : flagged[2];
    EXPECT_EQ(Tags(thumbs), thumbLines);
    EXPECT_EQ(Tags(tips), flagged[3]);
    EXPECT_EQ(lock->GetThumbsModeItemCount(), int(thumbLines.size()));
    // Equal to the number of entries only because each default entry takes one line.
    EXPECT_EQ(lock->GetThumbsCountTotal(), int(thumbLines.size()));
    // The date line of a picture is the time it was taken, not the file's date.
    const DirEntryRefCountPtr item = MakeItem(L"taken.jpg");
    const uint64_t taken = 133592047800000000ULL;  // 2024-05-03 10:13 on the camera's clock
    t.handler.GetField(76)->SetKind(MetadataField::kDateTime);  // as the catalog binds it
    MetadataValue value;
    // The 64-bit time is passed as two halves: the cast keeps the low 32 bits and the shift brings
    // down the high ones.
    ASSERT_TRUE(value.SetInt64(t.handler.GetField(76), uint32_t(taken), uint32_t(taken >> 32)));
    ASSERT_TRUE(item->SetMetadataValue(76, value, 2, true));
    std::wstring takenText, line;
    value.GetText(takenText);
    ASSERT_FALSE(takenText.empty());
    EXPECT_TRUE(t.texts.GetThumbsModeItemText(item, 0, line));
    EXPECT_EQ(line, takenText);
    // A picture without a capture time shows its file's date there.
    FindData data;
    data.name = L"plain.jpg";
    data.modified = 1700000000;  // 2023-11-14
    const DirEntryRefCountPtr plain(new CDirEntry(L"/photos/plain.jpg", data));
    line.clear();
    EXPECT_TRUE(t.texts.GetThumbsModeItemText(plain, 0, line));
    // Only the year is looked for, so the date format does not matter, and mid-November is far
    // enough from New Year that no time zone changes it.
    EXPECT_NE(line.find(L"2023"), std::wstring::npos) << line;
}

TEST(FileListTextsTest, DefaultTablesKeepWhatTheRegistryGave) {
    Texts t;
    {
        auto lock = t.options.Lock();
        ColumnInfoTable columns;
        columns.Add(new ColumnInfo{7, 1, -1});
        lock->SetColumns(columns);
        // The width is set by column position, so it comes after the table that creates column 0.
        lock->SetColumnWidth(0, 77);
        lock->SetSortFieldTag(7);
        CTilesInfoTable tiles, thumbs, tips;
        tiles.Add(new CTilesInfo{9, 1, 3});
        lock->SetTiles(tiles);
        // An empty table is a choice to show no lines. It must come back with a count of 0, not
        // -1, or the defaults would put fields 76 and 21 there.
        lock->SetThumbs(thumbs);  // present and empty
        tips.Add(new CTilesInfo{6, 1, 2});
        lock->SetInfoTips(tips);
        lock->Save();
    }
    // A second group over the same key reads what the first wrote.
    CFileListOptions reloaded(t.group->GetKeyPath());
    OptionsPtr<CFileListOptions> options;
    options.Attach(&reloaded);
    // False, since each table was found. The checks that follow show that nothing was added beside
    // the saved entries either.
    EXPECT_FALSE(FillDefaultFileListTables(options, t.handler));
    auto lock = options.Lock();
    ASSERT_EQ(lock->GetColumnCount(), 1);
    int32_t tag = -1;
    lock->GetColumnTag(0, tag);
    EXPECT_EQ(tag, 7);
    EXPECT_EQ(lock->GetColumnWidth(0), 77);
    lock->GetSortFieldTag(tag);
    EXPECT_EQ(tag, 7);
    CTilesInfoTable tiles, thumbs, tips;
    lock->GetTiles(tiles);
    lock->GetThumbs(thumbs);
    lock->GetInfoTips(tips);
    EXPECT_EQ(Tags(tiles), std::vector<int32_t>{9});
    // The line count is saved along with the field; a reload that kept only the tags would lose
    // the 3.
    EXPECT_EQ(tiles.GetAt(0)->count, 3);
    EXPECT_TRUE(Tags(thumbs).empty());
    EXPECT_EQ(lock->GetThumbsModeItemCount(), 0);
    EXPECT_EQ(Tags(tips), std::vector<int32_t>{6});
}

}  // namespace
}  // namespace
}  // namespace FileListTextsTest_cpp
