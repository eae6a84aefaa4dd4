// The list window's own input with real pointer and keys (XTest): the type-ahead search and its
// pause, the group commands' enable rules, the click on a selected name that opens the editor
// after the layout's wait, the double click that opens instead, Escape and rebuilds during an
// edit, and Ctrl with the wheel.
#include <cstdlib>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include "Browser/IBrowser.h"
#include "BrowserNavigationUI/LabelEdit.h"
#include "ScreenCapture.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/ExtensionTable.h"
#include "Data/GroupTable.h"
#include "Data/ImageCache.h"
#include "Data/MetadataHandler.h"
#include "Data/MetadataValue.h"
#include "FileList/AdvancedFileListLayout.h"
#include "FileListUI/AdvancedFileListCtrl.h"
#include "FileListUI/FileListController.h"
#include "FileListUI/FileListWindows.h"
#include "FileListUI/ThumbnailInfoTips.h"
#include "FileListUI/ThumbSizeCtrl.h"
#include "FileListUI/WrapperWnd.h"
#include "Chrome/UiColorScheme.h"
#include "Controls/menus/MenuTemplate.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "Options/FileListOptions.h"
#include "Options/Options.h"
#include "Options/ThumbnailOptions.h"

namespace AdvancedFileListInputTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

int g_lists = 0;

class Frame : public IBrowser {
public:
    Frame() : options(L"Software\\LumvueTest\\Input" + std::to_wstring(++g_lists)), cache(nullptr, 64ull << 20) {}
    COptions* GetOptions() override { return &options; }
    CImageCache* GetImageCache() override { return &cache; }
    CDataManager* GetDataManager() override { return &manager; }
    void OpenViewer(CDirRefTable items, int, bool, int, int, int, int) override { opened += items.GetCount(); }
    COptions options;
    CImageCache cache;
    CDataManager manager;
    int opened = 0;
};

class Filter : public IFileListViewFilter {
public:
    void CopyGroupTable(CGroupTable& target) override {
        std::lock_guard guard(lock);
        target.CopyFrom(&table);
    }
    bool IsFolderShown(const DirEntryRefCountPtr&) override { return false; }
    void GetSourceFolders(CDirRefTable&) override {}
    bool IsCustomOrderAllowed() override { return false; }
    int32_t GetListMessage() override { return 1319; }
    int32_t GetState() override { return 0; }
    bool Sort(int32_t tag, BOOL reverse) override {
        sorts.emplace_back(tag, reverse);
        return true;
    }
    std::vector<std::pair<int32_t, BOOL>> sorts;
    void SetRefreshHandler(std::function<void()>) override {}
    std::recursive_mutex lock;
    CGroupTable table;
};

// The desktop's programs are not started: an open is counted.
class Controller : public CFileListController {
public:
    Controller(Frame& frame, Filter& filter) : CFileListController(&frame, nullptr, &filter), m_frame(frame) {}
    int RunShellVerbFor(const std::wstring&, const std::wstring&, const std::wstring&) override {
        ++m_frame.opened;
        return 0;
    }
    bool ChooseApplication(const std::wstring&) override { return false; }
    // The menus are recorded, not shown.
    void ShowListMenu(int menu, int submenu, wxPoint) override { menus.emplace_back(menu, submenu); }
    void OnHotItemChanged(int group, int position) override { hot.emplace_back(group, position); }
    Frame& m_frame;
    std::vector<std::pair<int, int>> menus;
    std::vector<std::pair<int, int>> hot;
};

// Counts the group tips instead of showing them.
class GroupTips : public CThumbnailInfoTips {
public:
    int ShowTip(const std::wstring& text, const DirEntryRefCountPtr&, wxPoint, bool, bool, bool, bool, wxWindow*,
                const wxImage&) override {
        ++itemTips;
        itemText = text;
        return 1;
    }
    int ShowGroupTip(const std::wstring&, const std::wstring& count, const CDirRefTable& items,
                     const std::vector<wxBitmap>&, wxPoint, bool, bool, wxWindow*) override {
        ++groupTips;
        countText = count;
        groupItems = items.GetCount();
        return 1;
    }
    int itemTips = 0, groupTips = 0, groupItems = 0;
    std::wstring countText, itemText;
};

// Real files, so that the names may be edited.
struct Folder {
    Folder() {
        char pattern[] = "/tmp/lumvue-flinput-XXXXXX";
        path = ::mkdtemp(pattern);
    }
    ~Folder() { fs::remove_all(path); }
    DirEntryRefCountPtr Item(const std::wstring& name, CDataManager& manager) {
        std::ofstream(path / name) << "x";
        return manager.GetDirEntry((path / name).wstring());
    }
    fs::path path;
};

// Lets the toolkit, the timers and the idle turn run for about `ms` milliseconds.
void RunFor(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
        wxTheApp->ProcessPendingEvents();
        wxYield();
        wxTheApp->ProcessIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < end);
}

struct Fixture {
    Fixture() {
        std::wstring error;
        EXPECT_TRUE(LoadResourceFiles(LUMVUE_RESOURCES, module, error));
        SetDefaultResourceModule(&module);
        // Names shown without the extensions of known types, so that a shown name hides one.
        CExtensionTable::Get().SetShowsAllExtensions(false);
        window = new wxFrame(nullptr, wxID_ANY, "file list input", wxPoint(0, 0), wxSize(800, 500));
        controller = std::make_unique<Controller>(frame, filter);
        CFileListController::WindowSetup setup;
        setup.keyPath = L"Software\\LumvueTest\\Input" + std::to_wstring(g_lists);
        EXPECT_TRUE(controller->CreateWindows(window, nullptr, std::move(setup)));
        window->Show();
        // The area fills the frame before the tests start, so no later layout resizes the list.
        window->SendSizeEvent();
        RunFor(150);
        list = static_cast<CAdvancedFileListCtrl*>(controller->GetWindows()->list);
    }
    ~Fixture() {
        RunFor(20);
        controller.reset();
        window->Destroy();
        wxTheApp->ProcessPendingEvents();
        CExtensionTable::Get().SetShowsAllExtensions(true);
        SetDefaultResourceModule(nullptr);
    }
    void List(std::initializer_list<const wchar_t*> names, bool grouped) {
        {
            std::lock_guard guard(filter.lock);
            filter.table.RemoveAll();
            if (grouped) filter.table.SetField(CDirEntry::kNameField);
            for (const wchar_t* name : names) filter.table.AddItem(folder.Item(name, frame.manager));
        }
        controller->RefreshFromGroupTable();
        RunFor(50);
    }
    // Two items grouped by name: row 0 is the first group's header, row 1 its item.
    void ListTwoGroups(RECT* header, RECT* item) {
        List({L"Apple.jpg", L"Banana.jpg"}, true);
        ASSERT_EQ(list->Model().Row(0).type, 2);
        ASSERT_TRUE(list->GetItemRect(0, header));
        ASSERT_TRUE(list->GetItemRect(1, item));
    }
    // The names in the details style with these columns.
    void ListInDetails(std::initializer_list<const wchar_t*> names, std::initializer_list<int32_t> tags) {
        {
            auto lock = frame.options.GetFileListOptions().Lock();
            ColumnInfoTable columns;
            for (int32_t tag : tags) columns.Add(new ColumnInfo{tag, 1, -1});
            lock->SetColumns(columns);
        }
        List(names, false);
        controller->SetViewStyle(CFileListControllerBase::kDetails, false);
        controller->ResetColumns(true);
        RunFor(100);
    }
    std::wstring NameOfRow(int row) {
        int group = 0, position = 0;
        std::wstring name;
        if (list->GetItemAtRow(row, &group, &position)) controller->AppendGroupItemName(group, position, name);
        return name;
    }
    wxPoint ScreenCentre(const RECT& r) { return list->ClientToScreen(wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2)); }
    void ClickAt(wxPoint screen) {
        wxUIActionSimulator sim;
        sim.MouseMove(screen);
        RunFor(30);
        sim.MouseClick();
    }
    void Type(const char* text) {
        wxUIActionSimulator sim;
        sim.Text(text);
    }
    bool EnabledCommand(int id) {
        wxUpdateUIEvent event(id);
        event.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(event);
        return event.GetEnabled();
    }

    ResourceModule module;
    Folder folder;
    Frame frame;
    Filter filter;
    wxFrame* window = nullptr;
    std::unique_ptr<Controller> controller;
    CAdvancedFileListCtrl* list = nullptr;
};

TEST(AdvancedFileListInput, TypeAheadFindsThePrefixAndStartsAnewAfterAPause) {
    Fixture f;
    f.List({L"Apple.jpg", L"beach.jpg", L"ABBEY.jpg", L"abyss.jpg", L"Banana.jpg"}, false);
    ASSERT_EQ(f.list->GetItemCount(), 5);
    f.list->FocusRow(0);
    f.list->SetFocus();
    RunFor(50);
    f.Type("ab");
    RunFor(150);
    // Both characters arrive before the pause: the first item after the focus with "ab".
    EXPECT_EQ(f.list->TypeAheadText(), L"ab");
    EXPECT_EQ(f.NameOfRow(f.list->GetFocusedItem()).substr(0, 5), L"ABBEY");
    EXPECT_TRUE(f.list->IsRowSelected(f.list->GetFocusedItem()));
    EXPECT_EQ(f.list->GetSelectedCount(), 1);
    // After the pause a new search starts: "b" from after the focus, wrapping past the end.
    RunFor(700);
    EXPECT_TRUE(f.list->TypeAheadText().empty());
    f.Type("b");
    RunFor(100);
    EXPECT_EQ(f.NameOfRow(f.list->GetFocusedItem()).substr(0, 6), L"Banana");
    RunFor(700);
    f.Type("b");
    RunFor(100);
    EXPECT_EQ(f.NameOfRow(f.list->GetFocusedItem()).substr(0, 5), L"beach");
}

TEST(AdvancedFileListInput, OnAGroupHeaderTheSearchStartsAfterIt) {
    Fixture f;
    f.List({L"Cherry.jpg", L"Chive.jpg", L"Clove.jpg", L"Apple.jpg"}, true);
    // Rows: header A, Apple, header C, Cherry, Chive, Clove (grouped by name).
    int header = -1;
    for (int row = 0; row < f.list->GetItemCount(); ++row)
        if (f.list->Model().Row(row).type == 2 && f.list->Model().Row(row + 1).type == 1 &&
            f.NameOfRow(row + 1).substr(0, 2) == L"Ch")
            header = row;
    ASSERT_GE(header, 0);
    f.list->Model().SetFocusedRow(header);
    f.list->SetFocus();
    RunFor(50);
    // One character on a header: past the header and past the first item after it.
    f.Type("c");
    RunFor(100);
    EXPECT_EQ(f.NameOfRow(f.list->GetFocusedItem()).substr(0, 5), L"Chive");
}

TEST(AdvancedFileListInput, GroupCommandsFollowTheGroupsAndDoNothingUngrouped) {
    Fixture f;
    f.List({L"a.jpg", L"b.jpg"}, false);
    EXPECT_FALSE(f.EnabledCommand(CAdvancedFileListCtrl::kCollapseAllCommand));
    EXPECT_FALSE(f.EnabledCommand(CAdvancedFileListCtrl::kExpandAllCommand));

    f.List({L"Apple.jpg", L"Banana.jpg", L"Cherry.jpg"}, true);
    EXPECT_TRUE(f.EnabledCommand(CAdvancedFileListCtrl::kCollapseAllCommand));
    EXPECT_FALSE(f.EnabledCommand(CAdvancedFileListCtrl::kExpandAllCommand));
    wxCommandEvent collapse(wxEVT_MENU, CAdvancedFileListCtrl::kCollapseAllCommand);
    f.list->GetEventHandler()->ProcessEvent(collapse);
    EXPECT_FALSE(f.EnabledCommand(CAdvancedFileListCtrl::kCollapseAllCommand));
    EXPECT_TRUE(f.EnabledCommand(CAdvancedFileListCtrl::kExpandAllCommand));
    for (int row = 0; row < f.list->GetItemCount(); ++row) {
        const Item_Tag& t = f.list->Model().Row(row);
        EXPECT_TRUE(t.type != 2 || !t.expanded) << row;
    }
    wxCommandEvent expand(wxEVT_MENU, CAdvancedFileListCtrl::kExpandAllCommand);
    f.list->GetEventHandler()->ProcessEvent(expand);
    EXPECT_TRUE(f.EnabledCommand(CAdvancedFileListCtrl::kCollapseAllCommand));
    EXPECT_FALSE(f.EnabledCommand(CAdvancedFileListCtrl::kExpandAllCommand));
}

TEST(AdvancedFileListInput, AClickOnASelectedNameOpensTheEditorAfterTheLayoutsWait) {
    Fixture f;
    f.List({L"photo.jpg", L"other.jpg"}, false);
    ASSERT_EQ(f.controller->GetViewStyle(), CFileListControllerBase::kThumbnails);
    const RECT zone = f.list->LabelZoneOfRow(0);
    ASSERT_LT(zone.left, zone.right);
    // The first click selects; only a click on the name that is then selected renames.
    f.ClickAt(f.ScreenCentre(zone));
    RunFor(150);
    EXPECT_TRUE(f.list->IsRowSelected(0));
    EXPECT_EQ(f.list->GetLabelEditor(), nullptr);
    RunFor(600);  // no double click
    f.ClickAt(f.ScreenCentre(zone));
    RunFor(150);  // thumbnails wait 50 ms
    ASSERT_NE(f.list->GetLabelEditor(), nullptr);
    EXPECT_EQ(f.list->GetLabelEditor()->GetId(), CAdvancedFileListCtrl::kLabelEditId);
    EXPECT_TRUE(f.list->IsEditingLabel());
    EXPECT_EQ(f.list->GetLabelEditor()->GetValue().ToStdWstring().substr(0, 5), L"photo");
    // Escape closes it and renames nothing.
    wxUIActionSimulator sim;
    sim.Char(WXK_ESCAPE);
    RunFor(150);
    EXPECT_EQ(f.list->GetLabelEditor(), nullptr);
    EXPECT_TRUE(fs::exists(f.folder.path / "photo.jpg"));
    // Enter without a change opens the editor again.
    f.list->BeginLabelEdit(0);
    RunFor(50);
    ASSERT_NE(f.list->GetLabelEditor(), nullptr);
    sim.Char(WXK_RETURN);
    RunFor(150);
    EXPECT_NE(f.list->GetLabelEditor(), nullptr);
    // The new name keeps the extension the shown name hides (typed in the list's one-line editor).
    f.list->EndLabelEdit(true);
    f.controller->SetViewStyle(CFileListControllerBase::kList, false);
    RunFor(100);
    ASSERT_TRUE(f.list->BeginLabelEdit(0));
    RunFor(100);
    f.Type("trip");
    RunFor(100);
    ASSERT_NE(f.list->GetLabelEditor(), nullptr);
    EXPECT_EQ(f.list->GetLabelEditor()->GetValue(), "trip");
    sim.Char(WXK_RETURN);
    RunFor(150);
    EXPECT_EQ(f.list->GetLabelEditor(), nullptr);
    EXPECT_TRUE(fs::exists(f.folder.path / "trip.jpg"));
    EXPECT_FALSE(fs::exists(f.folder.path / "photo.jpg"));
    // A rebuild of the rows commits the edit before the rows go.
    f.list->FocusRow(1);
    RunFor(50);
    ASSERT_TRUE(f.list->BeginLabelEdit(1));
    RunFor(50);
    f.Type("sea");
    RunFor(100);
    f.controller->RefreshFromGroupTable();
    RunFor(100);
    EXPECT_EQ(f.list->GetLabelEditor(), nullptr);
    EXPECT_TRUE(fs::exists(f.folder.path / "sea.jpg"));
    EXPECT_FALSE(fs::exists(f.folder.path / "other.jpg"));
}

TEST(AdvancedFileListInput, InTheRowLayoutsADoubleClickWithinTheWaitOpensInstead) {
    Fixture f;
    f.List({L"photo.jpg", L"other.jpg"}, false);
    f.controller->SetViewStyle(CFileListControllerBase::kList, false);
    RunFor(100);
    f.list->FocusRow(0);
    RunFor(50);
    const RECT zone = f.list->LabelZoneOfRow(0);
    ASSERT_LT(zone.left, zone.right);
    f.ClickAt(f.ScreenCentre(zone));
    RunFor(200);
    EXPECT_TRUE(f.list->IsRenameTimerRunning());  // the row layouts wait 700 ms
    EXPECT_EQ(f.list->GetLabelEditor(), nullptr);
    RunFor(700);
    ASSERT_NE(f.list->GetLabelEditor(), nullptr);
    f.list->EndLabelEdit(true);
    RunFor(600);

    const int opened = f.frame.opened;
    wxUIActionSimulator sim;
    sim.MouseMove(f.ScreenCentre(zone));
    RunFor(30);
    sim.MouseDblClick();
    RunFor(900);
    EXPECT_EQ(f.list->GetLabelEditor(), nullptr);
    EXPECT_GT(f.frame.opened, opened);

    // Without click-to-rename no click opens the editor.
    f.frame.options.GetFileListOptions().Lock()->m_clickToRename = 0;
    RunFor(600);
    f.ClickAt(f.ScreenCentre(zone));
    RunFor(900);
    EXPECT_EQ(f.list->GetLabelEditor(), nullptr);
}

TEST(AdvancedFileListInput, AGroupHeaderHasTheGroupsMenuAndAnItemTheListsMenu) {
    Fixture f;
    RECT header{}, item{};
    ASSERT_NO_FATAL_FAILURE(f.ListTwoGroups(&header, &item));
    wxUIActionSimulator sim;
    for (const RECT& r : {header, item}) {
        sim.MouseMove(f.ScreenCentre(r));
        RunFor(30);
        sim.MouseClick(wxMOUSE_BTN_RIGHT);
        RunFor(100);
    }
    ASSERT_EQ(f.controller->menus.size(), size_t(2));
    EXPECT_EQ(f.controller->menus[0], std::make_pair(410, 5));
    EXPECT_EQ(f.controller->menus[1].first, 410);
    EXPECT_NE(f.controller->menus[1].second, 5);
    // The sixth submenu holds the two group commands.
    const auto items = LoadMenuTemplate(GetDefaultResourceModule(), 410);
    ASSERT_TRUE(items);
    std::vector<uint32_t> commands;
    int submenu = -1;
    for (const MenuTemplateItem& entry : *items) {
        if (entry.level == 0) ++submenu;
        else if (submenu == 5) commands.push_back(entry.command);
    }
    EXPECT_EQ(commands, (std::vector<uint32_t>{CAdvancedFileListCtrl::kCollapseAllCommand,
                                               CAdvancedFileListCtrl::kExpandAllCommand}));
}

TEST(AdvancedFileListInput, AClickOnAHeaderColumnSortsByItAndASecondTurnsTheOrder) {
    Fixture f;
    f.ListInDetails({L"a.jpg", L"b.jpg"}, {4, 9, 10});
    CGroupingListHeaderCtrl* header = f.list->Header();
    ASSERT_TRUE(header && header->IsShown());
    ASSERT_GE(header->GetColumnCount(), 2);
    int32_t tag = -1;
    ASSERT_TRUE(f.controller->GetColumnTag(1, &tag));
    const wxRect column = header->ColumnRect(1);
    wxUIActionSimulator sim;
    const auto click = [&] {
        sim.MouseMove(header->ClientToScreen(column.GetPosition() + wxPoint(column.width / 2, column.height / 2)));
        RunFor(30);
        sim.MouseClick();
        RunFor(100);
    };
    f.filter.sorts.clear();
    click();
    ASSERT_FALSE(f.filter.sorts.empty());
    EXPECT_EQ(f.filter.sorts.back().first, tag);
    int sorted = -1;
    ASSERT_TRUE(f.controller->GetSortColumn(&sorted));
    EXPECT_EQ(sorted, 1);
    const BOOL reverse = f.controller->GetSortReverse();
    RunFor(700);  // past the double-click time: a second click, not a double click
    click();
    EXPECT_NE(f.controller->GetSortReverse(), reverse);
}

TEST(AdvancedFileListInput, RestingOnACollapsedHeaderShowsItsGroupTipAndOnAnExpandedOneNothing) {
    Fixture f;
    f.frame.options.GetFileListOptions().Lock()->m_showInfoTips = 1;
    GroupTips tips;
    f.controller->SetInfoTips(&tips);
    f.List({L"Apple.jpg", L"Apricot.jpg", L"Banana.jpg"}, true);
    ASSERT_EQ(f.list->Model().Row(0).type, 2);
    RECT header{};
    ASSERT_TRUE(f.list->GetItemRect(0, &header));
    const wxPoint onHeader = f.list->ClientToScreen(wxPoint(header.left + 40, (header.top + header.bottom) / 2));
    wxUIActionSimulator sim;
    // Expanded: nothing after the rest.
    sim.MouseMove(onHeader + wxPoint(0, 1));
    RunFor(30);
    sim.MouseMove(onHeader);
    RunFor(600);
    EXPECT_EQ(tips.groupTips, 0);
    // Collapsed: the group's tip with its count after 400 ms of rest.
    f.list->SetAllGroupsExpanded(false);
    RunFor(50);
    ASSERT_TRUE(f.list->GetItemRect(0, &header));
    sim.MouseMove(f.list->ClientToScreen(wxPoint(header.right - 60, header.bottom + 200)));
    RunFor(50);
    sim.MouseMove(f.list->ClientToScreen(wxPoint(header.left + 40, (header.top + header.bottom) / 2)));
    RunFor(250);
    EXPECT_EQ(tips.groupTips, 0);  // not before the rest is over
    RunFor(400);
    EXPECT_EQ(tips.groupTips, 1);
    EXPECT_EQ(tips.groupItems, 2);
    // The header's count wording (string 190 for several items) with the group's two.
    EXPECT_EQ(tips.countText, AdvancedFileList::GroupCountText(2, 0));
    EXPECT_NE(tips.countText.find(L"2 items"), std::wstring::npos);
    EXPECT_EQ(tips.itemTips, 0);
    f.controller->SetInfoTips(nullptr);
}

// A group header lights under the pointer (its expand button on its own); an item row, or the
// pointer leaving the list, puts the light out.
TEST(AdvancedFileListInput, AHeaderLightsUnderThePointerUntilItLeaves) {
    Fixture f;
    RECT header{}, item{};
    ASSERT_NO_FATAL_FAILURE(f.ListTwoGroups(&header, &item));
    const int middle = (header.top + header.bottom) / 2;
    wxUIActionSimulator sim;
    const auto moveTo = [&](wxPoint client) {
        sim.MouseMove(f.list->ClientToScreen(client));
        RunFor(60);
    };
    moveTo(wxPoint(header.left + 80, middle));
    EXPECT_EQ(f.list->GetHotHeaderRow(), 0);
    EXPECT_FALSE(f.list->IsHotOnHeaderButton());
    moveTo(wxPoint(header.left + 20, middle));  // the expand button, 10 pixels in
    EXPECT_EQ(f.list->GetHotHeaderRow(), 0);
    EXPECT_TRUE(f.list->IsHotOnHeaderButton());
    // Pictures to look at, in the light and the dark scheme (the test process sets none first).
    const auto inScheme = [&](int scheme) {
        SetUiColorScheme(scheme);
        f.list->ApplySchemeColors();
        f.list->ColorsChanged();
        f.list->Refresh();
        RunFor(80);
    };
    inScheme(0);
    const auto keep = [&](const char* name) {
        if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
            CaptureFromScreen(f.list).SaveFile(std::string(dir) + "/" + name, wxBITMAP_TYPE_PNG);
    };
    keep("hot-group-header-button.png");
    moveTo(wxPoint(header.left + 80, middle));
    keep("hot-group-header-light.png");
    inScheme(2);
    keep("hot-group-header-dark.png");
    inScheme(0);
    moveTo(wxPoint((item.left + item.right) / 2, (item.top + item.bottom) / 2));
    EXPECT_EQ(f.list->GetHotHeaderRow(), -1) << "an item row";
    moveTo(wxPoint(header.left + 80, middle));
    ASSERT_EQ(f.list->GetHotHeaderRow(), 0);
    sim.MouseMove(f.window->GetScreenPosition() + wxPoint(f.window->GetSize().x + 40, 40));
    RunFor(80);
    EXPECT_EQ(f.list->GetHotHeaderRow(), -1) << "the pointer left the list";
}

// With tips off, "show with Shift" opens them only while Shift is held; an item's tip text holds
// at most 1000 characters however many lines the options ask for.
TEST(AdvancedFileListInput, ShiftOpensTipsWhenTheOptionSaysAndTheirTextStaysWithinItsLimit) {
    constexpr int32_t kLongField = 6;
    Fixture f;
    {
        auto lock = f.frame.options.GetFileListOptions().Lock();
        lock->m_showInfoTips = 0;
        CTilesInfoTable lines;
        for (int i = 0; i < 20; ++i) lines.Add(new CTilesInfo{kLongField, 0, 1});
        lock->SetInfoTips(lines);
    }
    GroupTips tips;
    f.controller->SetInfoTips(&tips);
    f.List({L"a.jpg", L"b.jpg"}, false);
    // Twenty lines of a value of 150 characters, each cut to 120 and marked.
    CMetadataHandler fields;
    fields.Load();
    const DirEntryRefCountPtr item = f.frame.manager.GetDirEntry((f.folder.path / "a.jpg").wstring());
    ASSERT_TRUE(item->SetMetadataValue(kLongField, MetadataValue(fields.GetField(kLongField), std::wstring(150, L'n')), 0, true));
    RECT first{}, second{};
    ASSERT_TRUE(f.list->GetItemRect(0, &first));
    ASSERT_TRUE(f.list->GetItemRect(1, &second));
    wxUIActionSimulator sim;
    const auto restOn = [&](const RECT& r, bool shift) {
        sim.MouseMove(f.ScreenCentre(second));  // away first, so that the rest starts anew
        RunFor(50);
        if (shift) sim.KeyDown(WXK_SHIFT);
        RunFor(30);
        sim.MouseMove(f.ScreenCentre(r));
        RunFor(600);
        if (shift) sim.KeyUp(WXK_SHIFT);
        RunFor(30);
    };
    const struct Case {
        const char* what;
        int withShift;  // the option
        bool shift;     // the key held
        int tips;       // item tips shown so far
    } cases[] = {
        {"tips off, no Shift", 1, false, 0},
        {"tips off, Shift held, the option off", 0, true, 0},
        {"tips off, Shift held, the option on", 1, true, 1},
    };
    for (const Case& c : cases) {
        f.frame.options.GetFileListOptions().Lock()->m_showPopupsWithShift = c.withShift;
        restOn(first, c.shift);
        EXPECT_EQ(tips.itemTips, c.tips) << c.what;
    }
    EXPECT_GT(tips.itemText.size(), 900u) << "twenty long lines fill the tip";
    EXPECT_LE(tips.itemText.size(), 1000u);
    f.controller->SetInfoTips(nullptr);
}

TEST(AdvancedFileListInput, AnItemInTwoGroupsIsSelectedAndDeselectedInBothRows) {
    Fixture f;
    FindData folderData, aData, bData;
    folderData.name = L"sub";
    folderData.attributes = kAttrDirectory;
    aData.name = L"a.jpg";
    bData.name = L"b.jpg";
    const DirEntryRefCountPtr folder(new CDirEntry(L"/photos/sub", folderData)), a(new CDirEntry(L"/photos/a.jpg", aData)),
        b(new CDirEntry(L"/photos/b.jpg", bData));
    {
        std::lock_guard guard(f.filter.lock);
        f.filter.table.SetField(CDirEntry::kNameField);
        CDirRefTable items;
        for (const auto& item : {folder, a, b}) items.Add(item);
        // Folders and files without a value fall into two groups; `a` is put into the first too.
        f.filter.table.AddItemsWithoutValues(items);
        f.filter.table.InsertItem(0, 1, a);
    }
    f.controller->RefreshFromGroupTable();
    RunFor(50);
    std::vector<int32_t> rows;
    ASSERT_TRUE(f.controller->GetRowsOfItem(a->GetUniqueID(), rows));
    ASSERT_EQ(rows.size(), 2u);
    auto notify = [&](long row, long selectOthers) {
        CControlEvent event(WM_GL_SELCHANGED, f.list);
        event.WithInts(row, selectOthers);
        f.list->GetEventHandler()->ProcessEvent(event);
    };
    // A click selected one row of `a`: its other row follows, focus and anchor stay.
    f.list->Model().DeselectAll();
    f.list->Model().SelectRow(rows[1], true, true);
    const int focus = f.list->GetFocusedItem(), anchor = f.list->GetSelectionAnchor();
    notify(-1, 1);
    EXPECT_TRUE(f.list->IsRowSelected(rows[0]));
    EXPECT_TRUE(f.list->IsRowSelected(rows[1]));
    EXPECT_EQ(f.list->GetSelectedCount(), 2);
    EXPECT_EQ(f.list->GetFocusedItem(), focus);
    EXPECT_EQ(f.list->GetSelectionAnchor(), anchor);
    // Ctrl+click took one row away: the other goes too.
    f.list->Model().DeselectRow(rows[0]);
    notify(rows[0], 0);
    EXPECT_FALSE(f.list->IsRowSelected(rows[1]));
    EXPECT_EQ(f.list->GetSelectedCount(), 0);
    // A row of an older layout does nothing.
    f.list->Model().SelectRow(rows[1], false, false);
    notify(f.list->GetItemCount() + 5, 0);
    EXPECT_TRUE(f.list->IsRowSelected(rows[1]));
}

TEST(AdvancedFileListInput, CtrlWheelAwayFromTheUserMakesTheThumbnailsLarger) {
    Fixture f;
    f.List({L"photo.jpg"}, false);
    CThumbSliderCtrl* slider = f.controller->GetWindows()->thumbSize->GetSlider();
    const int before = slider->Model().GetPos();
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.m_wheelRotation = 120;
    wheel.m_wheelDelta = 120;
    wheel.m_controlDown = true;
    wheel.SetEventObject(f.list);
    f.list->GetEventHandler()->ProcessEvent(wheel);
    RunFor(100);
    EXPECT_GT(slider->Model().GetPos(), before);
}

}  // namespace

// Without whole-row selection a details row is hit in its first column only, past the divider
// zone at its left; a double click on a header divider fits that column to its widest text.
TEST(AdvancedFileListInput, DetailsRowsAreHitInTheFirstColumnAndADividerDoubleClickFitsItsColumn) {
    Fixture f;
    f.frame.options.GetFileListOptions().Lock()->m_fullRowSelect = 0;
    f.ListInDetails({L"a-rather-long-name-for-the-first-column.jpg", L"b.jpg"}, {4, 9});
    CGroupingListHeaderCtrl* header = f.list->Header();
    ASSERT_TRUE(header && header->IsShown());
    ASSERT_GE(header->GetColumnCount(), 2);
    RECT r{};
    ASSERT_TRUE(f.list->GetItemRect(0, &r));
    const int firstRight = header->ColumnRect(0).GetRight();
    const int y = (r.top + r.bottom) / 2;
    const struct Case {
        int x;
        int row;
    } cases[] = {{r.left + 1, -1}, {r.left + 20, 0}, {firstRight + 20, -1}};
    for (const Case& c : cases) {
        POINT pt{c.x, y};
        int row = 7, type = 7, part = 7;
        f.list->HitTest(pt, &row, &type, &part, false);
        EXPECT_EQ(row, c.row) << c.x;
    }
    f.frame.options.GetFileListOptions().Lock()->m_fullRowSelect = 1;
    POINT second{firstRight + 20, y};
    int row = -1, type = 0, part = 0;
    f.list->HitTest(second, &row, &type, &part, false);
    EXPECT_EQ(row, 0) << "whole rows select";

    header->SetColumnWidth(0, 40);
    f.list->ApplyColumnWidths();
    RunFor(50);
    wxUIActionSimulator sim;
    sim.MouseMove(header->ClientToScreen(wxPoint(header->ColumnRect(0).GetRight(), header->GetSize().y / 2)));
    RunFor(30);
    sim.MouseDblClick();
    RunFor(200);
    const int fitted = header->GetColumnWidth(0);
    EXPECT_NE(fitted, 40) << "fitted to its texts";
    EXPECT_EQ(f.controller->GetColumnWidth(0), fitted) << "and kept";
    f.list->AutoFitColumns();
    EXPECT_EQ(header->GetColumnWidth(0), fitted) << "the width a fit of every column gives it";
}

// The controller hears of the item under the pointer only while hot tracking is on and Ctrl is
// held; releasing Ctrl ends it. The table of contents takes the list's texts.
TEST(AdvancedFileListInput, HotTrackingReportsItemsWhileCtrlIsHeld) {
    Fixture f;
    f.List({L"a.jpg", L"b.jpg", L"c.jpg"}, false);
    RECT first{}, second{};
    ASSERT_TRUE(f.list->GetItemRect(0, &first));
    ASSERT_TRUE(f.list->GetItemRect(1, &second));
    wxUIActionSimulator sim;
    const auto moveOver = [&](const RECT& r) {
        sim.MouseMove(f.ScreenCentre(r));
        RunFor(60);
    };
    moveOver(first);
    moveOver(second);
    EXPECT_TRUE(f.controller->hot.empty()) << "hot tracking is off";

    f.frame.options.GetBrowserOptions().Lock()->m_hotTracking = 1;
    moveOver(first);
    EXPECT_TRUE(f.controller->hot.empty()) << "Ctrl is not held";
    f.list->SetFocus();
    sim.KeyDown(WXK_CONTROL);
    RunFor(50);
    moveOver(second);
    sim.KeyUp(WXK_CONTROL);
    RunFor(100);
    ASSERT_EQ(f.controller->hot.size(), 2u);
    EXPECT_EQ(f.controller->hot[0].first, 0);
    EXPECT_EQ(f.controller->hot[0].second, 1);
    EXPECT_EQ(f.controller->hot[1], std::make_pair(-1, -1));

    std::wstring plural, singular, error;
    ASSERT_TRUE(LoadStringTableFile(fs::path(LUMVUE_RESOURCES) / "strings.txt", f.module, error));
    f.list->GetTocCountFormats(plural, singular);
    EXPECT_EQ(plural, L"(%d items)");
    EXPECT_EQ(singular, L"(%d item)");
    EXPECT_EQ(f.list->GetTocEmptyText(), L"No items");
}

}  // namespace
}  // namespace AdvancedFileListInputTest_cpp
