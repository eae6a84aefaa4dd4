// The options dialog's decisions over recorded pages: walks, OK, Cancel, restore-all, the
// remembered page and the page table, in a registry of the test's own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Foundation/RegistryKey.h"
#include "OptionsDialog/OptionsDialogCore.h"
#include "Options/Options.h"
#include "Registry/RegistryStore.h"

namespace OptionsDialogCoreTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Runs a shell command and returns what it wrote to standard output. A pipe that can't be opened
// gives an empty string and the exit status is dropped, so a caller has to look for text it
// expects before it trusts a comparison.
std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        // Appends by count, since the buffer holds no terminator; a count of 0, at the end or on
        // an error, stops the loop.
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

// A page that writes what the dialog asks of it into a shared log.
class RecordedPage : public IOptionsPage {
public:
    // The log is kept by reference and shared between pages, which is what lets a test compare the
    // order of calls across pages. It has to outlive the page.
    RecordedPage(std::vector<std::string>& log, int number, bool window = true, uint32_t bits = 0)
        : m_log(log), m_number(number), m_name(L"Page " + std::to_wstring(number)), m_window(window), m_bits(bits) {}

    int GetPageNumber() const override { return m_number; }
    const std::wstring& GetPageName() const override { return m_name; }
    int GetModified() const override { return m_modified; }
    bool HasWindow() const override { return m_window; }
    // With m_changesOnSave the page turns modified only during its save, so a dialog that asked
    // for the modified state before saving would miss the change.
    void SaveOptions() override {
        Note("save");
        if (m_changesOnSave) m_modified = 1;
    }
    void RestoreDefaults() override { Note("restore"); }
    // Returns m_accepts as it stands: 0 refuses to be left, 1 agrees.
    int CanLeave() override {
        Note("leave?");
        return m_accepts;
    }
    // Adds its bits to what is already in *flags, so pages with 0x40 and 0x2000 together give
    // 0x2040.
    void AddChangeFlags(int* flags) override {
        Note("flags");
        *flags |= int(m_bits);
    }
    // The direction is logged because it matters: true takes the controls into the members, needed
    // before a save, and false shows the members in the controls, needed after a restore.
    bool UpdateData(bool save) override {
        Note(save ? "to-members" : "to-controls");
        return true;
    }

    // An entry is the page number, a space and the word, such as "126 save".
    void Note(const char* what) { m_log.push_back(std::to_string(m_number) + " " + what); }

    std::vector<std::string>& m_log;
    int m_number;
    std::wstring m_name;
    // False stands for a page that was not shown yet; CreatePageWindow of the recorded dialog
    // turns it true.
    bool m_window;
    uint32_t m_bits;
    int m_modified = 0;
    int m_accepts = 1;
    bool m_changesOnSave = false;
};

// The dialog's window side, recorded.
class RecordedDialog : public COptionsDialogCore {
public:
    explicit RecordedDialog(int fromBrowser = 1) : COptionsDialogCore(fromBrowser) {}

    Item GetSelectedItem() const override { return selected; }
    void SelectItem(Item item) override { selected = item; }
    // The cast holds because the tests put only RecordedPage objects, or objects derived from it,
    // into a dialog's tree.
    void CreatePageWindow(Item item) override {
        auto* page = static_cast<RecordedPage*>(Tree().GetPage(item));
        page->Note("create");
        page->m_window = true;
    }
    void EndDialog(int result) override { ended = result; }

    Item selected = kNoItem;
    // Stays 0 until the dialog ends, so 0 after OnOK means that the dialog is still open.
    int ended = 0;
};

class OptionsDialogCoreTest : public testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/lumvue-options-dialog-XXXXXX";
        m_root = ::mkdtemp(pattern);
        ::setenv("LUMVUE_REGISTRY_DIR", m_root.c_str(), 1);
        // Hives left open by an earlier test would still belong to its folder, so they are closed
        // once the variable names the new one.
        registry::CloseHives();
    }
    void TearDown() override {
        registry::CloseHives();
        fs::remove_all(m_root);
    }

    // Pages owned by the test, inserted into `dialog` in the order given, with their parents.
    RecordedPage& Add(RecordedDialog& dialog, int number, COptionsPageTree::Item parent = -1, bool window = true,
                      uint32_t bits = 0) {
        // The tree gets a plain pointer and the fixture keeps ownership. Holding each page by
        // unique_ptr keeps those pointers and the returned references valid when the vector grows.
        // `parent` is an item, counted from 0 in the order of insertion, not a page number.
        m_pages.push_back(std::make_unique<RecordedPage>(m_log, number, window, bits));
        dialog.Tree().Insert(m_pages.back().get(), parent);
        return *m_pages.back();
    }
    std::vector<int> WalkNumbers(const COptionsPageTree& tree) {
        std::vector<int> numbers;
        for (auto item : tree.WalkOrder()) numbers.push_back(tree.GetPage(item)->GetPageNumber());
        return numbers;
    }
    void StoreLastPage(DWORD page) {
        RegistryKey key;
        key.Open(HKEY_CURRENT_USER, kLumvueRegistryKeyPath);
        key.SetDWORD(kLastOptionPageValue, page);
    }
    // A missing value reads as 0, which the tests take to mean that no last page was written.
    DWORD StoredLastPage() {
        RegistryKey key;
        key.Open(HKEY_CURRENT_USER, kLumvueRegistryKeyPath);
        return key.GetDWORD(kLastOptionPageValue, 0);
    }
    // Every key and value of the user hive as sqlite3 reads the file.
    std::string DumpUserHive() {
        // The hives are closed before sqlite3, a separate process, opens the file.
        registry::CloseHives();
        return Output("sqlite3 '" + (m_root / "user.db").string() +
                      "' \"SELECT k.id, k.parent, k.name, v.name, v.type, hex(v.data) FROM keys k LEFT JOIN vals v ON "
                      "v.key = k.id ORDER BY k.id, v.name\"");
    }

    fs::path m_root;
    std::vector<std::string> m_log;
    std::vector<std::unique_ptr<RecordedPage>> m_pages;
};

}  // namespace

// Items are numbered by insertion, so page 21 below page 2 is item 2 and page 211 is item 5. The
// walk goes below an item before its next sibling: after 2 come 21, its child 211, then 22,
// although 3 was inserted before 22.
TEST_F(OptionsDialogCoreTest, WalkVisitsRootsInOrderEachDepthFirst) {
    RecordedDialog dialog;
    Add(dialog, 1);
    Add(dialog, 2);
    Add(dialog, 21, 1);
    Add(dialog, 3);
    Add(dialog, 22, 1);
    Add(dialog, 211, 2);
    Add(dialog, 21, 3);  // a second page of the same number (below 3), found only after the first
    EXPECT_EQ(WalkNumbers(dialog.Tree()), (std::vector<int>{1, 2, 21, 211, 22, 3, 21}));
    EXPECT_EQ(dialog.Tree().FindPage(21), 2);
    EXPECT_EQ(dialog.Tree().FindPage(211), 5);
    EXPECT_EQ(dialog.Tree().FindPage(171), COptionsPageTree::kNoItem);
    EXPECT_EQ(dialog.Tree().GetParent(5), 2);
}

// The walk is 1, 11, 2, 3. Page 11 (item 1) refuses, so the selection moves there from item 2 and
// the asking stops: page 2 would refuse too but leaves no entry in the log.
TEST_F(OptionsDialogCoreTest, RefusingPageAtOkIsSelectedAndNothingIsSaved) {
    RecordedDialog dialog;
    Add(dialog, 1);
    Add(dialog, 11, 0).m_accepts = 0;  // second in the walk
    Add(dialog, 2).m_accepts = 0;
    Add(dialog, 3, -1, false).m_accepts = 0;  // never shown: not asked
    dialog.selected = 2;
    EXPECT_EQ(dialog.OnOK(), 0);
    EXPECT_EQ(dialog.selected, 1);
    EXPECT_EQ(dialog.ended, 0);
    EXPECT_EQ(m_log, (std::vector<std::string>{"1 leave?", "11 leave?"}));
    EXPECT_EQ(StoredLastPage(), 0u) << "the last page is written only once OK goes on";
}

TEST_F(OptionsDialogCoreTest, OkResultsAndFlags) {
    struct Case {
        const char* what;
        // firstChanges makes both shown pages change while saving; hiddenModified marks the page
        // without a window as modified before OK, with bits 0x8000 that must not reach the flags.
        bool firstChanges, hiddenModified, filters;
        int result, flags, filtersFlag;
    } cases[] = {
        {"no page changed", false, false, false, kOptionsDlgCancel, 0, 0},
        {"one page changed", true, false, false, kOptionsDlgOK, 0x2040, 0},
        {"a never shown page is skipped", false, true, false, kOptionsDlgCancel, 0, 0},
        {"filters changed, no page", false, false, true, kOptionsDlgCancel, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The log belongs to the fixture and is shared by the cases, so each one starts it empty.
        m_log.clear();
        RecordedDialog dialog;
        RecordedPage& first = Add(dialog, 126, -1, true, 0x40);
        first.m_changesOnSave = c.firstChanges;
        Add(dialog, 124, 0, true, 0x2000).m_changesOnSave = c.firstChanges;
        RecordedPage& hidden = Add(dialog, 129, -1, false, 0x8000);
        hidden.m_modified = c.hiddenModified;
        if (c.filters) dialog.SetFiltersChanged(1);
        dialog.selected = 0;
        // Only a shown page that reports a change gives the OK result. Changed filters are
        // reported through their own flag and leave the result at Cancel.
        EXPECT_EQ(dialog.OnOK(), c.result);
        EXPECT_EQ(dialog.ended, c.result);
        EXPECT_EQ(dialog.GetChangeFlags(), c.flags);
        EXPECT_EQ(dialog.GetFiltersChanged(), c.filtersFlag);
        // Both shown pages are asked before the first one is saved, so a refusal can't leave half
        // of the pages written. Then each page is finished in turn: members, save, and flags if it
        // changed. Page 129 has no window and doesn't appear.
        std::vector<std::string> expected = {"126 leave?", "124 leave?", "126 to-members", "126 save"};
        if (c.firstChanges) expected.push_back("126 flags");
        expected.insert(expected.end(), {"124 to-members", "124 save"});
        if (c.firstChanges) expected.push_back("124 flags");
        EXPECT_EQ(m_log, expected);
    }
}

TEST_F(OptionsDialogCoreTest, FlagsOfOnePageAreAddedOnceAndCancelSavesNothing) {
    RecordedDialog dialog;
    RecordedPage& page = Add(dialog, 131, -1, true, 0x2);
    page.m_changesOnSave = true;
    dialog.selected = 0;
    dialog.OnOK();
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "131 flags"), 1);
    EXPECT_EQ(dialog.GetChangeFlags(), 0x2);

    m_log.clear();
    RecordedDialog cancelled;
    // The page is already modified and has a flag bit, yet Cancel neither asks nor saves it and
    // collects no flags. The selected page is still stored as the last one.
    Add(cancelled, 130, -1, true, 0x4).m_modified = 1;
    cancelled.selected = 0;
    EXPECT_EQ(cancelled.OnCancel(), kOptionsDlgCancel);
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(cancelled.GetChangeFlags(), 0);
    EXPECT_EQ(StoredLastPage(), 130u);
}

TEST_F(OptionsDialogCoreTest, InitialPage) {
    struct Case {
        const char* what;
        DWORD stored;  // 0: none
        int opener;    // 0: none
        int fromBrowser;
        // The opener's page wins over the stored one, and the stored one over the default, which
        // depends on fromBrowser.
        int initial;
        int shown;  // the page selected: the initial one, else the first of the tree
    } cases[] = {
        {"none stored, browser", 0, 0, 1, kBrowserOptionsPage, kBrowserOptionsPage},
        {"none stored, viewer", 0, 0, 0, kViewerOptionsPage, kViewerOptionsPage},
        {"stored 131", 131, 0, 1, 131, 131},
        {"the opener's 124 over stored 131", 131, 124, 0, 124, 124},
        {"stored 171 names no page", 171, 0, 1, 171, 136},
        {"stored dither page without its row", kDitherOptionsPage, 0, 1, kDitherOptionsPage, 136},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            RegistryKey key;
            key.Open(HKEY_CURRENT_USER, kLumvueRegistryKeyPath);
            // The cases share one registry, so a case with nothing stored has to delete what the
            // case before it left.
            if (c.stored) key.SetDWORD(kLastOptionPageValue, c.stored);
            else key.DeleteValue(kLastOptionPageValue);
        }
        RecordedDialog dialog(c.fromBrowser);
        // 136 goes in first, which makes it the page shown when the initial number is not in the
        // tree.
        for (int number : {136, 126, 124, 131, 129}) Add(dialog, number);
        // Set before ReadLastPage, which has to leave an opener's page alone: with 131 stored and
        // 124 given, the initial page stays 124.
        if (c.opener) dialog.SetInitialPage(c.opener);
        dialog.ReadLastPage();
        // The initial number is kept even if no page has it: a stored 171 stays 171 while page 136
        // is selected. Help follows the selected page, not this number.
        EXPECT_EQ(dialog.GetInitialPage(), c.initial);
        const auto item = dialog.SelectInitialPage();
        ASSERT_NE(item, COptionsDialogCore::kNoItem);
        EXPECT_EQ(dialog.Tree().GetPage(dialog.selected)->GetPageNumber(), c.shown);
        EXPECT_EQ(dialog.GetHelpContext(), GetOptionsHelpContext(c.shown));
    }
    // An empty tree selects nothing, and help opens the default context.
    RecordedDialog empty(1);
    empty.ReadLastPage();
    EXPECT_EQ(empty.SelectInitialPage(), COptionsDialogCore::kNoItem);
    EXPECT_EQ(empty.GetHelpContext(), kDefaultOptionsHelpContext);
}

TEST_F(OptionsDialogCoreTest, LastPageNameIsUtf16WithItsTerminatorAsSqliteReadsIt) {
    RecordedDialog dialog;
    RecordedPage& page = Add(dialog, 135);
    page.m_name = L"Dateiliste \u00fc\u20ac";
    dialog.selected = 0;
    dialog.OnCancel();
    registry::CloseHives();
    // The stored number 135 is 0x87, hence 87000000 with the low byte first. In the name, U+00FC
    // becomes FC00 and U+20AC becomes AC20, and the closing 0000 is the terminator, which counts
    // towards the length.
    const std::string row = Output("sqlite3 -separator '|' '" + (m_root / "user.db").string() +
                                   "' \"SELECT v.name, v.type, length(v.data), hex(v.data) FROM vals v JOIN keys k ON "
                                   "v.key = k.id WHERE k.name = '02Nqvl3' ORDER BY v.name\"");
    // REG_SZ = 1; 13 characters: 28 bytes.
    EXPECT_EQ(row,
              "LastOptionPage|4|4|87000000\n"
              "LastOptionPageName|1|28|44006100740065006900" "6C006900730074006500" "2000FC00AC200000\n");
}

TEST_F(OptionsDialogCoreTest, PageTableRowsAndPlacement) {
    const auto table = OptionsPageTable();
    ASSERT_EQ(table.size(), 20u);
    EXPECT_EQ(table[3].pageNumber, 10543);
    // parentRow is an index into the same table, not a page number.
    EXPECT_EQ(table[table[3].parentRow].pageNumber, kBrowserOptionsPage);
    EXPECT_EQ(table[table[18].parentRow].pageNumber, kViewerOptionsPage);
    for (int row : {5, 6, 7}) EXPECT_EQ(table[table[row].parentRow].pageNumber, 135);

    // Numbers such as 171 and 0 get the same context as page 136.
    const struct {
        int page;
        DWORD context;
    } help[] = {{136, 101000}, {126, 102000}, {10543, 102100}, {138, 103300}, {128, 112100}, {21908, 101000},
                {171, 101000}, {0, 101000}};
    for (const auto& h : help) EXPECT_EQ(GetOptionsHelpContext(h.page), h.context) << h.page;

    auto all = [](int) { return true; };
    // The dither page has a row at depths 8 and 16 and loses it at 24 and 32, which takes the
    // count from 20 to 19.
    for (const auto& [depth, dither] : {std::pair{8, true}, {16, true}, {24, false}, {32, false}}) {
        const auto rows = PlaceOptionsRows(table, depth, all);
        const bool present = std::any_of(rows.begin(), rows.end(), [&](const OptionsRowPlacement& p) {
            return table[p.row].pageNumber == kDitherOptionsPage;
        });
        EXPECT_EQ(present, dither) << depth;
        EXPECT_EQ(rows.size(), dither ? 20u : 19u);
    }
    // Rows without a page are left out; a child whose parent is left out becomes a root item.
    const auto some = PlaceOptionsRows(table, 24, [](int row) { return row == 5 || row == 2 || row == 3; });
    // The rows come back in table order. A parentRow in the result is still a row of the table,
    // not a position in the result: row 3 names parent 2, though row 2 stands at position 0.
    ASSERT_EQ(some.size(), 3u);
    EXPECT_EQ(some[0].row, 2);
    EXPECT_EQ(some[1].row, 3);
    EXPECT_EQ(some[1].parentRow, 2);
    EXPECT_EQ(some[2].row, 5);
    EXPECT_EQ(some[2].parentRow, -1);
}

// The size counts the terminator, so a buffer of 4 keeps three characters, "Bro". A size of 0
// gives empty text.
TEST_F(OptionsDialogCoreTest, TreeTextIsCutToTheBuffer) {
    EXPECT_EQ(OptionsTreeText(std::wstring(400, L'x')).size(), size_t(kOptionsTreeTextChars - 1));
    EXPECT_EQ(OptionsTreeText(L"Browser", 4), L"Bro");
    EXPECT_EQ(OptionsTreeText(L"Browser"), L"Browser");
    EXPECT_EQ(OptionsTreeText(L"Browser", 0), L"");
}

namespace {

// A page over the grouping field of the file-list group: one lock per read or write.
class FileListGroupingPage : public RecordedPage {
public:
    // Reads the stored tag once and keeps it as m_loaded, against which SaveOptions later decides
    // whether there is anything to write. The lock is a temporary and is released at the end of
    // its statement.
    FileListGroupingPage(std::vector<std::string>& log, COptions& options, int factoryTag)
        : RecordedPage(log, 135, true, kChangeFileList), m_group(options.GetFileListOptions()), m_factory(factoryTag) {
        m_group.Lock()->GetGroupingFieldTag(m_loaded);
        m_tag = m_loaded;
    }
    // An unchanged tag takes no lock and leaves m_modified at 0. Neither this override nor
    // RestoreDefaults writes to the log.
    void SaveOptions() override {
        if (m_tag == m_loaded) return;
        m_group.Lock()->SetGroupingFieldTag(m_tag);
        m_modified = 1;
    }
    void RestoreDefaults() override { m_tag = m_factory; }

    OptionsPtr<CFileListOptions> m_group;
    int32_t m_factory, m_loaded = 0, m_tag;
};

}  // namespace

TEST_F(OptionsDialogCoreTest, RestoreAllThenCancelLeavesTheRegistryAsItWas) {
    COptions options(kLumvueRegistryKeyPath);
    {
        auto group = options.GetFileListOptions();
        group.Lock()->SetGroupingFieldTag(240);
    }
    options.SaveAll();  // as the opener does before the dialog
    // The last page and its name are stored beforehand just as Cancel will write them for page
    // 135, so that Cancel's own write makes no difference between the two dumps.
    StoreLastPage(135);
    {
        RegistryKey key;
        key.Open(HKEY_CURRENT_USER, kLumvueRegistryKeyPath);
        key.SetString(kLastOptionPageNameValue, L"Page 135");
    }
    const std::string before = DumpUserHive();
    // Two empty dumps would compare equal, so the first one must be seen to hold data.
    ASSERT_NE(before.find("LastOptionPage"), std::string::npos);

    RecordedDialog dialog;
    FileListGroupingPage page(m_log, options, 100);
    dialog.Tree().Insert(&page);
    RecordedPage& unseen = Add(dialog, 124, 0, false);
    dialog.selected = 0;
    dialog.RestoreAllDefaults();
    EXPECT_TRUE(unseen.m_window) << "restore-all makes every missing window first";
    // The restore of page 135 isn't logged, only its refreshed controls. The window of 124 is
    // created when its turn comes, before its restore, so that there are controls to fill.
    EXPECT_EQ(m_log, (std::vector<std::string>{"135 to-controls", "124 create", "124 restore", "124 to-controls"}));
    // The restored 100 lives only in the page; the group still holds 240, since nothing was saved.
    EXPECT_EQ(page.m_tag, 100);
    dialog.OnCancel();
    int32_t tag = 0;
    options.GetFileListOptions().Lock()->GetGroupingFieldTag(tag);
    EXPECT_EQ(tag, 240);
    options.SaveAll();  // nothing changed in memory either
    EXPECT_EQ(DumpUserHive(), before);
}

// The save walk writes a group while a worker reads it through its own handle.
TEST_F(OptionsDialogCoreTest, WorkerReadsTheFileListGroupWhileOkSaves) {
    COptions options(kLumvueRegistryKeyPath);
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::thread worker([&] {
        // The worker has its own handle and locks anew for each read, so the saving thread gets
        // its turn between reads.
        OptionsPtr<CFileListOptions> group = options.GetFileListOptions();
        while (!stop.load()) {
            int32_t tag = -1;
            group.Lock()->GetGroupingFieldTag(tag);
            EXPECT_GE(tag, -1);
            ++reads;
        }
    });
    for (int round = 0; round < 200; ++round) {
        RecordedDialog dialog;
        // Each round loads the tag of the round before and sets one higher, such as 300 loaded and
        // 301 set, so there is a change to save each time. The last round, 199, leaves 499.
        FileListGroupingPage page(m_log, options, 100 + round);
        page.m_tag = 300 + round;
        dialog.Tree().Insert(&page);
        dialog.selected = 0;
        EXPECT_EQ(dialog.OnOK(), kOptionsDlgOK);
        EXPECT_EQ(dialog.GetChangeFlags(), int(kChangeFileList));
    }
    while (reads.load() < 10) std::this_thread::yield();
    stop = true;
    // Joined before `options` goes out of scope, because the worker uses it by reference.
    worker.join();
    int32_t tag = 0;
    options.GetFileListOptions().Lock()->GetGroupingFieldTag(tag);
    EXPECT_EQ(tag, 499);
}

}  // namespace
}  // namespace OptionsDialogCoreTest_cpp
