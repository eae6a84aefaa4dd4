/*
 * Drives CFilterSheetBase, a tabbed group of filter pages, without any windows and compares the
 * exact sequence of calls it makes with an expected list. In the tests that initialise a sheet,
 * pages and host write into one shared log, so the order between them is checked as well as the
 * calls themselves. Build wires such a sheet in the order host, pages, Initialise, and several
 * tests then clear the log and perform one operation. The forwarding tests skip Initialise and set
 * the selection by hand, so their own log holds only what the operation itself calls. The last
 * used tab is kept in a registry under a temporary folder that is made anew for each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Edit/EditMaskBuffer.h"
#include "Edit/FilterSheetBase.h"
#include "FakeFilterHost.h"
#include "LastUsedTabValues.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "TitledRegistry.h"

namespace FilterSheetTest_cpp {
namespace {
namespace {

// Turns each wide character into one char by plain conversion, so it is fit only for ASCII text
// such as the titles and hints used here.
std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

// A page that writes each call into the host's log, "<title>.<operation>", and answers with
// values of its own.
class LogPage : public CFilterPageBase {
public:
    // The page keeps only a pointer to the log, so the log must outlive it.
    LogPage(std::vector<std::string>* log, std::wstring title, uint32_t flags = 0) : log(log), title(std::move(title)), flags(flags) {}
    int CreatePage(wxWindow*) override { return Log("CreatePage"), 1; }
    // Keeps the host for OnActivate, which makes no tool until a host has arrived here or been set
    // by other means.
    int GetTabInfo(FilterTabInfo* info, IFilterCB* host) override {
        Log("GetTabInfo");
        m_host = host;
        info->flags = flags;
        SetTabTitle(*info, title);
        return 1;
    }
    // Render, HasEffect, QueryPageFlag, GetHelpId and GetRenderMode return 41 to 45, each its own
    // number, so a result passed up by the sheet shows which page method it came from.
    int RenderFilteredImage(const CDIBPtr&, CDIBPtr*, RECT, int, int, PixelProgressFunc, void*, int) override {
        return Log("Render"), 41;
    }
    // Not logged, like GetSettings and HasPresets, so a sheet may ask for the title without adding
    // to the expected lists.
    std::wstring GetTitle(int) override { return title; }
    // For the title "P" this is "set P", the 5 characters that the GetDescription row expects.
    std::wstring GetDescription() override { return Log("GetDescription"), L"set " + title; }
    void LoadSettings(CPresetItem*, int) override { Log("LoadSettings"); }
    int StoreSettings(CPresetItem*, int) override { return Log("StoreSettings"), 1; }
    int AddDefaultPresets(IDefaultConfigListSet*) override { return Log("AddDefaultPresets"), 1; }
    void GetSettings(std::wstring& text) override { text = L"<settings/>"; }
    void OnActivate() override {
        Log("OnActivate");
        // Gives the host something to count: the first test checks host.tools after the pages have
        // been activated in turn.
        if (makesTool && m_host) m_host->CreateTool({}, nullptr);
    }
    void OnDeactivate() override {
        Log("OnDeactivate");
        // The base runs after the entry is written, so anything it makes the host log appears
        // behind "OnDeactivate".
        CFilterPageBase::OnDeactivate();
    }
    void Reset() override { Log("Reset"); }
    int HasEffect(int) override { return Log("HasEffect"), 42; }
    int QueryPageFlag() override { return Log("QueryPageFlag"), 43; }
    int HasPresets() override { return presets; }
    void ClearPresetSelection() override { Log("ClearPresetSelection"); }
    void SetSourceImage(const CDIBPtr&) override { Log("SetSourceImage"); }
    void OnImageChanged() override { Log("OnImageChanged"); }
    int GetHelpId() override { return Log("GetHelpId"), 44; }
    void SetStatusText(std::wstring text) override { Log("SetStatusText " + Narrow(text)); }
    void DevelopCapture(int) override { Log("DevelopCapture"); }
    void DevelopNotify() override { Log("DevelopNotify"); }
    int IsModified() override { return Log("IsModified"), 0; }
    void OnReservedHook(int) override { Log("OnReservedHook"); }
    int GetRenderMode() override { return Log("GetRenderMode"), 45; }
    void OnPageHook() override { Log("OnPageHook"); }
    void OnHostMoved() override { Log("OnHostMoved"); }
    // Returning key + 1 proves both directions at once: 27 must reach the page and 28 must come
    // back.
    int OnHostKey(int key) override { return Log("OnHostKey"), key + 1; }
    void DevelopSetValue(int, int) override { Log("DevelopSetValue"); }
    void SetSelectionMask(EditMaskBuffer* mask) override {
        Log("SetSelectionMask");
        // The base has to receive the mask too, because once the sheet reports the mask as taken
        // the test no longer deletes it.
        CFilterPageBase::SetSelectionMask(mask);
    }

    std::vector<std::string>* log;
    std::wstring title;
    uint32_t flags;
    // Nonzero lets the sheet call the preset hooks; at 0 the same Run leaves out
    // ClearPresetSelection.
    int presets = 1;
    bool makesTool = true;

private:
    void Log(const std::string& call) { log->push_back(Narrow(title) + "." + call); }
};

// The sheet without windows: the tab strip is a selection and a list of titles.
class TestSheet : public CFilterSheetBase {
public:
    using CFilterSheetBase::CFilterSheetBase;
    std::vector<std::wstring> tabs;
    // -1 means that no tab is selected, which is also the state of a sheet that has not been
    // initialised.
    int selection = -1;
    std::vector<std::string>* log = nullptr;

    // The pages must be set up first, because the stored tab is checked against the pages that
    // exist and selecting it activates one of them.
    void Initialise() {
        InitialisePages();
        SelectLastUsedTab();
    }

protected:
    int GetTabSelection() const override { return selection; }
    void SetTabSelection(int index) override { selection = index; }
    bool HasTabWindow() const override { return true; }
    // The index may equal the number of tabs, which appends; a larger one would put the iterator
    // past the end.
    void InsertTab(int index, const std::wstring& title) override { tabs.insert(tabs.begin() + index, title); }
    void DeleteTab(int index) override {
        tabs.erase(tabs.begin() + index);
        // Keeps the selection on the same tab while others go. With tab 2 selected, deleting tab 1
        // and then tab 0 takes it to 1 and then 0; deleting the selected tab itself leaves none.
        if (selection == index) selection = -1;
        else if (selection > index) --selection;
    }
    void CreatePageWindow(CFilterPageBase* page) override { page->CreatePage(nullptr); }
    void ShowPageWindow(CFilterPageBase*, bool) override {}
    void LoadPageAccelerators(CFilterPageBase*, int) override {}
};

// Each test gets hives of its own.
class FilterSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char folder[] = "/tmp/lumvue-sheet-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        dir_ = folder;
        setenv("LUMVUE_REGISTRY_DIR", dir_.c_str(), 1);
        // Closes hives left open from before, now that the variable names the new folder, so that
        // earlier values are not carried into this test.
        registry::CloseHives();
        host.registry = &titled.registry;
    }
    void TearDown() override {
        // The hives are closed before their folder is deleted, and the variable is removed last so
        // that it does not point later code at a folder that is gone.
        registry::CloseHives();
        std::filesystem::remove_all(dir_);
        unsetenv("LUMVUE_REGISTRY_DIR");
    }
    static long long StoredTab(const wchar_t* name) { return StoredLastUsedTab(name); }
    // A failed ASSERT returns from this helper only; the calling test is marked as failed but runs
    // on.
    static void StoreTab(const wchar_t* name, DWORD value) { ASSERT_TRUE(WriteLastUsedTabValue(name, value)); }
    // The host is set before Initialise because the sheet already reports tab info to it while the
    // pages are set up. The pages stay on the test's stack, so a test declares them before the
    // sheet and they outlive it.
    void Build(TestSheet& sheet, std::vector<LogPage*> pages) {
        sheet.m_host = &host;
        for (LogPage* page : pages) sheet.AddPage(page);
        sheet.Initialise();
    }

    std::filesystem::path dir_;
    FakeFilterHost host;
    TitledRegistry titled;
};

}  // namespace

TEST_F(FilterSheetTest, ThreePagesInitialiseInOrderAndAnOutOfRangeTabSelectsTheFirst) {
    // Three pages allow the tabs 0 to 2, so the stored 5 has to fall back to 0.
    StoreTab(L"Exposure", 5);
    LogPage a(&host.log, L"A"), b(&host.log, L"B"), c(&host.log, L"C");
    TestSheet sheet(L"Exposure");
    sheet.AddPage(nullptr);  // ignored
    Build(sheet, {&a, &b, &c});
    EXPECT_EQ(sheet.GetPageCount(), 3);
    EXPECT_EQ(sheet.tabs, (std::vector<std::wstring>{L"A", L"B", L"C"}));
    EXPECT_EQ(sheet.selection, 0);
    EXPECT_EQ(sheet.IsFullHeight(), 0);
    // Each page is asked for its tab info twice, once before its window is made and again when it
    // is activated, and only the second reaches the host as OnTabInfo. A tool is deleted before
    // the next page starts, hence no DeleteTool directly after C. Creating a tool leaves no entry
    // in this log.
    const std::vector<std::string> expected = {
        "A.GetTabInfo", "A.CreatePage", "A.OnActivate", "A.GetTabInfo", "OnTabInfo(1)", "DeleteTool",
        "B.GetTabInfo", "B.CreatePage", "B.OnActivate", "B.GetTabInfo", "OnTabInfo(1)", "DeleteTool",
        "C.GetTabInfo", "C.CreatePage", "C.OnActivate", "C.GetTabInfo", "OnTabInfo(1)",
        // the last used tab, activated once more
        "A.OnActivate", "A.GetTabInfo", "OnTabInfo(1)"};
    EXPECT_EQ(host.log, expected);
    // Only the last page's tool outlived the loop; the selected page made one more.
    EXPECT_EQ(host.tools, 1);
    EXPECT_EQ(StoredTab(L"Exposure"), 5);  // reading does not write
}

TEST_F(FilterSheetTest, StoredTabWithinRangeIsSelectedAndAFullHeightPageMarksTheSheet) {
    StoreTab(L"Colour", 2);
    LogPage a(&host.log, L"A"), b(&host.log, L"B", kFullHeightPage), c(&host.log, L"C");
    TestSheet sheet(L"Colour");
    Build(sheet, {&a, &b, &c});
    EXPECT_EQ(sheet.selection, 2);
    // The flag belongs to B while C is selected, so one page with it is enough for the whole
    // sheet, whichever tab is showing.
    EXPECT_EQ(sheet.IsFullHeight(), 1);
    // The second argument is the number of pages. The stored 2 is valid among three pages but not
    // among two, where only 0 and 1 exist, so 0 comes back; a name with no stored value gives 0 as
    // well.
    EXPECT_EQ(ReadLastUsedTab(L"Colour", 2), 0);
    EXPECT_EQ(ReadLastUsedTab(L"Missing", 3), 0);
}

TEST_F(FilterSheetTest, TabChangeCallsInOrderAndStoresTheTab) {
    LogPage a(&host.log, L"A"), b(&host.log, L"B");
    TestSheet sheet(L"Noise");
    Build(sheet, {&a, &b});
    // Drops the calls made by Build, so that the exact comparison below covers the tab change
    // alone.
    host.Clear();
    // Has to run while the selection is still 0, because the sheet finds the page to leave through
    // GetTabSelection.
    sheet.OnSelChanging();
    sheet.selection = 1;  // the strip moved its selection
    sheet.OnSelChange(1);
    // The presets and the preview bar state are saved before A is deactivated. A's tool is gone
    // before B is activated and makes its own, and the refresh comes last, when B is fully in
    // place.
    const std::vector<std::string> expected = {"SavePresets", "SavePreviewBarState", "A.OnDeactivate", "DeleteTool",
                                               "DeleteFilterGrid", "B.OnActivate", "B.GetTabInfo", "OnTabInfo(1)",
                                               "RestorePreviewBarState", "Refresh(0)"};
    EXPECT_EQ(host.log, expected);
    EXPECT_EQ(StoredTab(L"Noise"), 1);
    ASSERT_EQ(host.infos.size(), 1u);
    EXPECT_STREQ(host.infos[0].name, L"B");
}

TEST_F(FilterSheetTest, KeepCurrentPageOnlyLeavesTheCurrentAsTheOnlyTab) {
    StoreTab(L"Keep", 2);
    LogPage a(&host.log, L"A"), b(&host.log, L"B"), c(&host.log, L"C");
    TestSheet sheet(L"Keep");
    Build(sheet, {&a, &b, &c});
    ASSERT_EQ(sheet.selection, 2);
    host.Clear();
    sheet.KeepCurrentPageOnly();
    EXPECT_EQ(sheet.GetPageCount(), 1);
    EXPECT_EQ(sheet.tabs, (std::vector<std::wstring>{L"C"}));
    // The kept page moves from index 2 to index 0, and the selection has to follow it.
    EXPECT_EQ(sheet.selection, 0);
    EXPECT_EQ(sheet.GetCurrentPage(), &c);
    // C is activated again after the others are removed, and A and B receive no call at all.
    EXPECT_EQ(host.log, (std::vector<std::string>{"C.OnActivate", "C.GetTabInfo", "OnTabInfo(1)"}));
    EXPECT_EQ(a.GetTitle(0), L"A");  // the other pages live on
}

TEST_F(FilterSheetTest, SelectPageOutsideThePagesChangesNothing) {
    LogPage a(&host.log, L"A"), b(&host.log, L"B");
    TestSheet sheet(L"Range");
    Build(sheet, {&a, &b});
    host.Clear();
    // With two pages only 0 and 1 are valid. The empty log shows that the current page is not even
    // deactivated before the index is rejected.
    sheet.SelectPage(7);
    sheet.SelectPage(-1);
    EXPECT_EQ(sheet.selection, 0);
    EXPECT_TRUE(host.log.empty());
}

TEST_F(FilterSheetTest, GroupInfoNamesTheSheetWithinItsRecord) {
    // The name is longer than the record can hold: info.name takes 255 characters and a
    // terminator, while GetName still returns all 300.
    TestSheet sheet(std::wstring(300, L'x'));
    FilterInfo info;
    sheet.GetFilterInfo(&info, &host);
    EXPECT_EQ(sheet.m_host, &host);
    EXPECT_EQ(info.flags, 6u);
    EXPECT_EQ(info.runFlags, 7u);
    EXPECT_EQ(std::wstring(info.name), std::wstring(255, L'x'));
    EXPECT_EQ(sheet.GetName(), std::wstring(300, L'x'));
}

// Every group operation with a current page and without one.
TEST_F(FilterSheetTest, ForwardsToTheCurrentPageAndAnswersForAnEmptySheet) {
    // One operation and its expected outcome. The name only labels failures and may differ from
    // the method called; pageCalls is the full log for a sheet with a current page, and the two
    // numbers are the results with and without such a page. Operations that return nothing use the
    // comma operator to yield 0.
    struct Row {
        const char* name;
        std::function<int(CFilterSheetBase&)> call;
        std::vector<std::string> pageCalls;
        int withPage, withoutPage;
    };
    CPresetItem item;
    auto* list = reinterpret_cast<IDefaultConfigListSet*>(&item);  // passed on, never read
    // Some rows break the simple pattern of forwarding and answering 0. LoadSettings answers 1
    // even for a null item, which never reaches the page; an empty sheet reports 1 for IsModified
    // and 3 for the render mode; ReservedPageHook does not call the page although the page has a
    // hook of that kind.
    const Row rows[] = {
        {"SetPreviewImage", [](CFilterSheetBase& s) { return s.SetSourceImage({}), 0; }, {}, 0, 0},
        {"Render", [](CFilterSheetBase& s) { return s.Run({}, nullptr, {}, 1, 1, nullptr, nullptr, 0); },
         {"P.ClearPresetSelection", "P.Render"}, 41, 0},
        {"GetTitle", [](CFilterSheetBase& s) { return int(s.GetCaption(0).size()); }, {}, 1, 0},
        {"GetDescription", [](CFilterSheetBase& s) { return int(s.GetDescription().size()); }, {"P.GetDescription"}, 5, 0},
        {"LoadSettings", [&](CFilterSheetBase& s) { return s.LoadSettings(&item, 0); }, {"P.LoadSettings"}, 1, 1},
        {"LoadSettings null", [](CFilterSheetBase& s) { return s.LoadSettings(nullptr, 0); }, {}, 1, 1},
        {"StoreSettings", [&](CFilterSheetBase& s) { return s.StoreSettings(&item, 0); }, {"P.StoreSettings"}, 1, 1},
        {"AddDefaultPresets", [&](CFilterSheetBase& s) { return s.AddDefaultPresets(list); }, {"P.AddDefaultPresets"}, 1, 1},
        {"ResetPage", [](CFilterSheetBase& s) { return s.OnApplied(), 0; }, {"P.Reset"}, 0, 0},
        {"HasEffect", [](CFilterSheetBase& s) { return s.HasChanges(0); }, {"P.HasEffect"}, 42, 0},
        {"LoadPresetSet", [](CFilterSheetBase& s) { return s.IsPending(); }, {"P.GetDescription"}, 0, 0},
        {"SavePresetSet", [](CFilterSheetBase& s) { return s.OnClosing(), 0; }, {}, 0, 0},
        {"AddDefaultPresetsToControls", [](CFilterSheetBase& s) { return s.NothingToApply(), 0; }, {}, 0, 0},
        {"StoreLastUsedPreset", [](CFilterSheetBase& s) { return s.BeginApply(), 0; }, {}, 0, 0},
        {"SetSourceImage", [](CFilterSheetBase& s) { return s.SetPageSourceImage({}), 0; }, {"P.SetSourceImage"}, 0, 0},
        {"OnImageChanged", [](CFilterSheetBase& s) { return s.Refresh(), 0; }, {"P.OnImageChanged"}, 0, 0},
        {"GetHelpId", [](CFilterSheetBase& s) { return s.GetHelpId(); }, {"P.GetHelpId"}, 44, 0},
        {"GetDefaultZoomLevel", [](CFilterSheetBase& s) { return s.GetDefaultZoomLevel(); }, {}, 999999, 999999},
        {"GetDefaultPreviewBarState", [](CFilterSheetBase& s) { return s.GetDefaultPreviewBarState(); }, {}, 0, 0},
        {"SelectLastUsedPreset", [](CFilterSheetBase& s) { return s.SelectLastUsedPreset(), 0; }, {}, 0, 0},
        {"IsToolGroup", [](CFilterSheetBase& s) { return s.HasOwnHistory(); }, {}, 0, 0},
        {"SetStatusText", [](CFilterSheetBase& s) { return s.SetHint(L"hint"), 0; }, {"P.SetStatusText hint"}, 0, 0},
        {"DevelopCapture", [](CFilterSheetBase& s) { return s.DevelopCapture(1), 0; }, {"P.DevelopCapture"}, 0, 0},
        {"WantsHistogram", [](CFilterSheetBase& s) { return s.WantsHistogram(); }, {}, 0, 0},
        {"QueryGroupFlag", [](CFilterSheetBase& s) { return s.QueryGroupFlag(); }, {}, 1, 1},
        {"QueryPageFlag", [](CFilterSheetBase& s) { return s.ManagesApplyButton(); }, {"P.QueryPageFlag"}, 43, 0},
        {"DevelopNotify", [](CFilterSheetBase& s) { return s.DevelopNotify(); }, {"P.DevelopNotify"}, 0, 0},
        {"IsModified", [](CFilterSheetBase& s) { return s.IsModified(); }, {"P.IsModified"}, 0, 1},
        {"GroupHook", [](CFilterSheetBase& s) { return s.GroupHook(), 0; }, {}, 0, 0},
        {"OnReservedHook", [](CFilterSheetBase& s) { return s.ReservedPageHook(1), 0; }, {}, 0, 0},
        {"GetCurrentPage", [](CFilterSheetBase& s) { return s.GetCurrentPage() ? 1 : 0; }, {}, 1, 0},
        {"GetRenderMode", [](CFilterSheetBase& s) { return s.GetQualityMode(); }, {"P.GetRenderMode"}, 45, 3},
        {"OnPageHook", [](CFilterSheetBase& s) { return s.PageHook(); }, {"P.OnPageHook"}, 0, 0},
        {"OnHostMoved", [](CFilterSheetBase& s) { return s.OnHostMoved(); }, {"P.OnHostMoved"}, 0, 0},
        {"OnHostKey", [](CFilterSheetBase& s) { return s.OnHostKey(27); }, {"P.OnHostKey"}, 28, 0},
        {"DevelopSetValue", [](CFilterSheetBase& s) { return s.DevelopSetValue(1, 2), 0; }, {"P.DevelopSetValue"}, 0, 0},
        {"SetSelectionMask",
         [](CFilterSheetBase& s) {
             // Every call needs a buffer of its own, because each row runs three times and a taken
             // buffer is no longer the test's to free.
             auto* mask = new EditMaskBuffer(4, 4);
             const int taken = s.TakeMaskBuffer(mask);
             if (!taken) delete mask;  // the manager's part
             return taken;
         },
         {"P.SetSelectionMask"}, 1, 0},
    };
    for (const Row& row : rows) {
        std::vector<std::string> log;
        LogPage page(&log, L"P");
        TestSheet sheet(L"Forward");
        sheet.AddPage(&page);
        // Set directly instead of through Initialise, whose calls would fill the log before the
        // operation runs.
        sheet.selection = 0;
        EXPECT_EQ(row.call(sheet), row.withPage) << row.name;
        EXPECT_EQ(log, row.pageCalls) << row.name;

        TestSheet empty(L"Empty");
        EXPECT_EQ(row.call(empty), row.withoutPage) << row.name << " without a page";
        // A selection outside the pages forwards nothing either.
        log.clear();
        // One past the only page, so the sheet must check the upper bound and not just look for
        // -1.
        sheet.selection = 1;
        EXPECT_EQ(row.call(sheet), row.withoutPage) << row.name << " outside the pages";
        EXPECT_TRUE(log.empty()) << row.name;
    }
}

TEST_F(FilterSheetTest, PresetHooksReachOnlyPagesWithPresets) {
    std::vector<std::string> log;
    LogPage page(&log, L"P");
    page.presets = 0;
    TestSheet sheet(L"Presetless");
    sheet.AddPage(&page);
    sheet.selection = 0;
    // The picture is still rendered and the page's 41 still returned; only the preset hook is left
    // out.
    EXPECT_EQ(sheet.Run({}, nullptr, {}, 1, 1, nullptr, nullptr, 0), 41);
    EXPECT_EQ(log, std::vector<std::string>{"P.Render"});  // no ClearPresetSelection
}

TEST_F(FilterSheetTest, FiltersAreAvailableByTheirRegistryEntry) {
    // Three entries of one group: shown, hidden, marked; and a title the registry lacks.
    int type = 0;
    while (titled.registry.GetGroup(type)->GetEntryCount() < 3) ++type;
    // The loop above stops at the first group with at least three entries, so the positions 0 to 2
    // exist.
    CFilterEntry& shown = titled.Entry(type, 0);
    CFilterEntry& hidden = titled.Entry(type, 1);
    CFilterEntry& marked = titled.Entry(type, 2);
    // The first row relies on an entry with neither mark; the other two entries are changed below.
    ASSERT_FALSE(shown.hidden || shown.marked);
    hidden.hidden = true;
    marked.marked = true;
    // IsFilterAvailable receives only a text id, so each id is given the title by which its entry
    // is to be found.
    titled.module.texts[900001] = shown.title;
    titled.module.texts[900002] = hidden.title;
    titled.module.texts[900003] = marked.title;
    titled.module.texts[900004] = L"No such filter";
    // A marked entry follows allowMarked, so 900003 gives 0 and then 1, while a hidden one stays
    // unavailable even when marked entries are allowed. 900004 has a text but no entry, and 900099
    // has no text either.
    struct Row {
        UINT id;
        int allowMarked, available;
    } rows[] = {{900001, 0, 1}, {900002, 1, 0}, {900003, 0, 0}, {900003, 1, 1}, {900004, 1, 0}, {900099, 1, 0}};
    TestSheet sheet(L"Registry");
    EXPECT_EQ(sheet.IsFilterAvailable(900001), 0);  // no host yet
    sheet.m_host = &host;
    for (const Row& row : rows) {
        host.allowMarked = row.allowMarked;
        EXPECT_EQ(sheet.IsFilterAvailable(row.id), row.available) << row.id << " " << row.allowMarked;
    }
    // The same id gave 1 in the first row, so the 0 now comes from the absent registry alone.
    host.registry = nullptr;
    EXPECT_EQ(sheet.IsFilterAvailable(900001), 0);
}

}  // namespace
}  // namespace FilterSheetTest_cpp
