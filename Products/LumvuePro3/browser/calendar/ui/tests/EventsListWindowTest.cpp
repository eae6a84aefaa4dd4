// The events list on the test's own X server over the data tests' fake catalog (its files find
// their records by path) with days of March and April 2009: the cards' texts in both schemes,
// the selection handed to the frame, the tips, the description written in place and read by a
// second frame, drops of files on a day, Enter and Ctrl + wheel.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <unistd.h>

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include "Browser/BrowserUpdates.h"
#include "Browser/DropFormats.h"
#include "BrowserCalendar/CalendarDateInfo.h"
#include "BrowserCalendarUI/CalendarView.h"
#include "BrowserCalendarUI/EventsListCtrl.h"
#include "BrowserNavigationUI/LabelEdit.h"
#include "CalendarCatalogFiles.h"
#include "CalendarCatalogFixtures.h"
#include "CalendarTestControls.h"
#include "CalendarTestDates.h"
#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/menus/TemplateMenu.h"
#include "Data/ImageCache.h"
#include "Foundation/ResourceBundle.h"
#include "ImageLib/DIBManager.h"
#include "ProgramTesting/FrameTesting.h"
#include "ProgramTesting/ToolkitWaits.h"
#include "Win/TextCodec.h"

namespace EventsListWindowTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace testing_frame;
using calendar_test::FileListSource;
using calendar_test::At;
using calendar_test::Keep;

const std::wstring kKey = L"Software\\Vyk Systems\\EventsListWindowTest";

class EventsFrame : public calendar_test::RecordingFrame {
public:
    EventsFrame() : RecordingFrame(kKey) {}
    CDataManager* GetDataManager() override { return manager; }
    CImageCache* GetImageCache() override { return images.get(); }
    void PostCalendarDescriptionSync(const CalendarDateRecord& date, const std::wstring& text) override {
        synced.push_back({date, text});
    }
    CDataManager* manager = nullptr;
    std::unique_ptr<CImageCache> images;
    std::vector<std::pair<CalendarDateRecord, std::wstring>> synced;
};

// The list over the test's day counts instead of the catalog's.
class CountedEventsList : public CEventsListCtrl {
public:
    CountedEventsList(CCalendarView* view, wxWindow* parent, std::map<int, int> counts)
        : CEventsListCtrl(view, parent, wxID_ANY), m_counts(std::move(counts)) {}

protected:
    std::vector<CalendarEventsDay> FetchDays(const CalDateTime&, const CalDateTime&) override {
        std::vector<CalendarEventsDay> days;
        for (const auto& [number, count] : m_counts) {
            CalDateTime day;
            DayNumberToCalDateTime(number, &day);
            days.push_back({CalDateTime(day.year, day.month, day.day, 0, 0, 0), count, 0, {}});
        }
        return days;
    }

private:
    const std::map<int, int> m_counts;  // by day number
};

int Number(int year, int month, int day) { return CalDateTimeToDayNumber(At(year, month, day)); }

// One side of the catalog: a frame with its host window, view and list.
struct Side {
    EventsFrame frame;
    wxFrame* host = nullptr;
    CCalendarView* view = nullptr;
    CountedEventsList* list = nullptr;
};

class EventsListWindow : public calendar_test::CalendarWindowHarness {
protected:
    EventsListWindow() : CalendarWindowHarness("events-list") {}
    void SetUp() override {
        CalendarWindowHarness::SetUp();
        InitDIBManager();
        ASSERT_TRUE(m_files.Open("events-list", {"a.jpg", "b.jpg"}));
        // April: 1 item on the 2nd, 5 on the 20th; March: three days.
        m_counts = {{Number(2009, 4, 2), 1}, {Number(2009, 4, 20), 5}, {Number(2009, 3, 3), 2},
                    {Number(2009, 3, 14), 1}, {Number(2009, 3, 15), 4}};
    }
    void TearDown() override {
        for (Side* side : {&m_second, &m_first}) Close(*side);
        Pump();
        m_first.frame.images.reset();
        m_second.frame.images.reset();
        m_files.Close();
        CalendarWindowHarness::TearDown();
        ShutdownDIBManager();
    }
    // The list leaves the view's caches first, as the view has it do when it owns the list.
    void Close(Side& side) {
        if (side.list) side.list->Detach();
        if (side.host) side.host->Destroy();
        side.host = nullptr;
        side.list = nullptr;
    }
    // A frame on the catalog with the list filling it, loaded.
    void Open(Side& side, wxPoint at = wxPoint(0, 0)) {
        side.frame.manager = m_manager.get();
        side.frame.images = std::make_unique<CImageCache>(nullptr, uint64_t(1) << 30);
        side.host = new wxFrame(nullptr, wxID_ANY, "events", at, wxSize(520, 420));
        side.frame.window = side.host;
        side.view = new CCalendarView(&side.frame, -1);
        ASSERT_TRUE(side.view->Create(side.host, wxID_ANY, &m_cache));
        side.view->Hide();
        side.list = new CountedEventsList(side.view, side.host, m_counts);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(side.list, 1, wxEXPAND);
        side.host->SetSizer(sizer);
        side.host->Show();
        ASSERT_TRUE(PumpUntil([&] { return side.list->IsShownOnScreen() && side.list->GetSize().y > 300; }));
        ASSERT_TRUE(side.list->StartLoad(At(2009, 1, 1), At(2009, 12, 31, 23, 59, 59)));
        // Headers of April and March, five days.
        ASSERT_TRUE(PumpUntil([&] { return side.list->GetRows().size() == 7 && side.list->GetLoadBusy() == 0; }));
    }
    int RowOf(Side& side, const CalDateTime& day) {
        const auto& rows = side.list->GetRows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].Kind == kEventsDayRow && rows[i].Date == day) return int(i);
        return -1;
    }
    // A click as the pointer makes it, through the list's own handlers.
    void Click(Side& side, wxPoint at, bool control = false) {
        for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
            wxMouseEvent event(type);
            event.SetPosition(at);
            event.SetControlDown(control);
            event.SetEventObject(side.list);
            side.list->ProcessWindowEvent(event);
        }
    }
    wxPoint CardCentre(Side& side, int row) {
        const wxRect card = side.list->CardRect(row);
        return {card.x + card.width / 2, card.y + 8};
    }
    wxPoint DescriptionPoint(Side& side, int row) {
        const wxRect line = side.list->DescriptionRect(row);
        return {line.x + 5, line.y + line.height / 2};
    }
    wxString Text(unsigned id, int a, int b = 0) {
        std::wstring format;
        m_bundle.LoadString(id, format);
        return b ? wxString::Format(wxString(format), a, b) : wxString::Format(wxString(format), a);
    }
    fs::path File(const char* name) const { return m_files.File(name); }
    int64_t Asset(const char* name) { return m_files.Asset(name); }
    const CDBDateInfoRec* Stored(const CalDateTime& day) {
        const auto found = m_catalog.records.find(CDBDate(calendar_test::Stamp(day)).GetValue());
        return found == m_catalog.records.end() ? nullptr : &found->second;
    }

    calendar_test::CatalogFiles m_files;
    calendar_test::InfoCatalog& m_catalog = m_files.catalog;
    std::unique_ptr<CDataManager>& m_manager = m_files.manager;
    const ResourceModule& m_bundle = m_files.bundle;
    calendar_test::CountingCache m_cache;
    std::map<int, int> m_counts;
    Side m_first, m_second;
};

TEST_F(EventsListWindow, CardsShowTheirCountsAndMonthsTheirSelectedDays) {
    LetToolkitFollowUiColorScheme();
    for (const calendar_test::ShotScheme& scheme : calendar_test::kShotSchemes) {
        SCOPED_TRACE(scheme.name);
        ApplyUiColorScheme(scheme.scheme);
        Open(m_first);
        CEventsListCtrl* list = m_first.list;
        // Newest first: April, its 20th and 2nd, then March.
        const auto& rows = list->GetRows();
        ASSERT_EQ(rows[0].Kind, kEventsMonthRow);
        EXPECT_EQ(rows[1].Date, At(2009, 4, 20));
        // The full load focuses the newest day.
        CalDateTime focused;
        ASSERT_TRUE(list->GetFocusedDate(&focused));
        EXPECT_EQ(focused, At(2009, 4, 20));
        EXPECT_EQ(list->CountText(RowOf(m_first, At(2009, 4, 2))), Text(CEventsListCtrl::kItemText, 1));
        EXPECT_EQ(list->CountText(RowOf(m_first, At(2009, 4, 20))), Text(CEventsListCtrl::kItemsText, 5));
        // Two of March's three days, the second with Ctrl.
        const int march = 3;
        Click(m_first, CardCentre(m_first, RowOf(m_first, At(2009, 3, 15))));
        Click(m_first, CardCentre(m_first, RowOf(m_first, At(2009, 3, 3))), true);
        ASSERT_TRUE(PumpUntil([&] { return list->Model().GetSelectedCount() == 2; }));
        EXPECT_EQ(list->CountText(march), Text(CEventsListCtrl::kDaysSelectedText, 3, 2));
        EXPECT_EQ(list->CountText(0), Text(CEventsListCtrl::kDaysText, 2));
        wxImage shot;
        ASSERT_TRUE(PumpUntil([&] { return (shot = CaptureClient(list)).IsOk(); }));
        Keep(shot, (std::string("events-list-") + scheme.name + ".png").c_str());
        Close(m_first);
        Pump();
    }
}

TEST_F(EventsListWindow, SelectedRowsAreHandedToTheFrameAsMergedDayRanges) {
    Open(m_first);
    const int fourteenth = RowOf(m_first, At(2009, 3, 14)), fifteenth = RowOf(m_first, At(2009, 3, 15));
    Click(m_first, CardCentre(m_first, fifteenth));
    Click(m_first, CardCentre(m_first, fourteenth), true);
    const std::string merged = "[2009-03-14 00:00:00..2009-03-15 23:59:59]";
    ASSERT_TRUE(PumpUntil([&] {
        return !m_first.frame.browsed.empty() && calendar_test::Text(calendar_test::Handed(m_first.frame.browsed.back())) == merged;
    }));
    EXPECT_EQ(calendar_test::Text(m_first.view->GetCalendarSelection()), merged);

    // The same rows again: handed over unless the frame already shows date ranges.
    Pump();
    const size_t handed = m_first.frame.browsed.size();
    m_first.frame.filtering = 1;
    m_first.list->BrowseSelection();
    EXPECT_EQ(m_first.frame.browsed.size(), handed);
    m_first.frame.filtering = 0;
    m_first.list->BrowseSelection();
    EXPECT_EQ(m_first.frame.browsed.size(), handed + 1);

    // The view's selection comes back into the rows: day rows only.
    m_first.view->GetCalendarSelection() = CalendarRangeList{{At(2009, 3, 15), At(2009, 4, 10, 23, 59, 59)}};
    m_first.list->SelectFromRanges(true);
    const std::set<int> expected{RowOf(m_first, At(2009, 4, 2)), fifteenth};
    EXPECT_EQ(m_first.list->Model().SelectedRows(), expected);
}

TEST_F(EventsListWindow, TipsShowTheDescriptionAsWrittenOrThePrompt) {
    Open(m_first);
    CEventsListCtrl* list = m_first.list;
    const int row = RowOf(m_first, At(2009, 4, 2));
    Click(m_first, CardCentre(m_first, row));
    ASSERT_TRUE(PumpUntil([&] { return list->Model().GetSelectedCount() == 1; }));
    std::wstring prompt;
    m_bundle.LoadString(CEventsListCtrl::kAddDescriptionText, prompt);
    // The pointer over the line: the window's tip.
    auto hover = [&](wxPoint at) {
        wxMouseEvent motion(wxEVT_MOTION);
        motion.SetPosition(at);
        motion.SetEventObject(list);
        list->ProcessWindowEvent(motion);
        return list->GetToolTipText();
    };
    EXPECT_EQ(hover(DescriptionPoint(m_first, row)), wxString(prompt));
    EXPECT_EQ(list->TipAt(wxPoint(list->ThumbnailRect(row).x + 3, list->ThumbnailRect(row).y + 3)), wxString());
    m_catalog.failWrites = false;
    ASSERT_TRUE(list->SetDescription(At(2009, 4, 2), L"Tom & Ann\ton the\r\nlake"));
    // As written: a toolkit tip shows no mnemonics, so a doubled "&" would show.
    EXPECT_EQ(hover(DescriptionPoint(m_first, row)), wxString(L"Tom & Ann on the lake"));
    // Rows outside the list have no parts, texts or editor.
    for (int outside : {-1, 7, 99}) {
        EXPECT_TRUE(list->CardRect(outside).IsEmpty()) << outside;
        EXPECT_TRUE(list->DescriptionRect(outside).IsEmpty()) << outside;
        EXPECT_EQ(list->CountText(outside), wxString()) << outside;
    }
    EXPECT_FALSE(list->FocusDate(At(2009, 5, 1)));
}

TEST_F(EventsListWindow, EnterEditsTheSingleSelectedDayAndASecondFrameReadsIt) {
    Open(m_first);
    CEventsListCtrl* list = m_first.list;
    const int third = RowOf(m_first, At(2009, 3, 3)), fourteenth = RowOf(m_first, At(2009, 3, 14));
    list->SetFocus();
    auto enter = [&] {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = WXK_RETURN;
        key.SetEventObject(list);
        list->ProcessWindowEvent(key);
    };
    // Two rows: Enter does nothing.
    Click(m_first, CardCentre(m_first, third));
    Click(m_first, CardCentre(m_first, fourteenth), true);
    ASSERT_TRUE(PumpUntil([&] { return list->Model().GetSelectedCount() == 2; }));
    enter();
    Pump();
    EXPECT_EQ(list->GetEditor(), nullptr);

    // One row: the editor opens over its description with the prompt; the text typed is kept.
    Click(m_first, CardCentre(m_first, third));
    ASSERT_TRUE(PumpUntil([&] { return list->Model().GetSelectedCount() == 1; }));
    enter();
    ASSERT_TRUE(PumpUntil([&] { return list->GetEditor() && list->GetEditor()->IsShownOnScreen(); }));
    CLabelEdit* editor = list->GetEditor();
    EXPECT_TRUE(list->DescriptionRect(third).Intersects(editor->GetRect()));
    editor->SetValue("Carnival");
    editor->SetUnchanged(false);
    editor->EndEdit();
    ASSERT_TRUE(PumpUntil([&] { return list->GetEditor() == nullptr; }));
    const CDBDateInfoRec* stored = Stored(At(2009, 3, 3));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Description, L"Carnival");
    ASSERT_EQ(m_first.frame.synced.size(), 1u);
    EXPECT_EQ(m_first.frame.synced[0].first, (CalendarDateRecord{2009, 3, 3, 1}));
    wxImage shot;
    ASSERT_TRUE(PumpUntil([&] { return (shot = CaptureClient(list)).IsOk(); }));
    Keep(shot, "events-list-described.png");

    // A second frame on the catalog reads it; the sync of the first frame reaches it too.
    Open(m_second, wxPoint(540, 0));
    EXPECT_EQ(m_second.list->GetDescription(At(2009, 3, 3)), L"Carnival");
    CalendarDescriptionSyncUT sync(&m_first.frame, {2009, 3, 14, 1}, L"Pi day");
    m_second.list->Update(nullptr, &sync);
    ASSERT_TRUE(PumpUntil([&] { return m_second.list->GetDescription(At(2009, 3, 14)) == L"Pi day"; }));
    // Its own frame's sync is ignored.
    CalendarDescriptionSyncUT own(&m_second.frame, {2009, 3, 15, 1}, L"echo");
    m_second.list->Update(nullptr, &own);
    Pump();
    EXPECT_EQ(m_second.list->GetDescription(At(2009, 3, 15)), L"");

    // A refused write keeps the text in the store and tells nobody.
    m_catalog.failWrites = true;
    EXPECT_FALSE(list->SetDescription(At(2009, 3, 14), L"lost"));
    m_catalog.failWrites = false;
    EXPECT_EQ(m_first.frame.synced.size(), 1u);
    EXPECT_EQ(list->GetDescription(At(2009, 3, 14)), L"lost");
}

TEST_F(EventsListWindow, OneDroppedImageBecomesTheDaysPicture) {
    Open(m_first);
    CEventsListCtrl* list = m_first.list;
    const wxPoint day = CardCentre(m_first, RowOf(m_first, At(2009, 4, 20)));
    const wxPoint header(40, list->CardRect(1).y - 10);
    struct Row {
        const char* what;
        std::vector<const char*> files;
        wxPoint at;
        uint32_t effect;
        int64_t stored;
    } rows[] = {
        {"two files", {"a.jpg", "b.jpg"}, day, kDropEffectNone, 0},
        {"one image on a header", {"a.jpg"}, header, kDropEffectNone, 0},
        {"one image on a day", {"b.jpg"}, day, kDropEffectLink, Asset("b.jpg")},
    };
    for (const Row& r : rows) {
        std::vector<fs::path> files;
        for (const char* name : r.files) files.push_back(File(name));
        FileListSource source(files);
        EXPECT_EQ(list->OnDragOver(list, &source, 0, r.at), r.effect) << r.what;
        EXPECT_EQ(list->OnDrop(list, &source, kDropEffectLink, r.at), r.effect != kDropEffectNone) << r.what;
        const CDBDateInfoRec* stored = Stored(At(2009, 4, 20));
        EXPECT_EQ(stored ? stored->AssetID : 0, r.stored) << r.what;
    }

    // The day's menu takes the selected days' pictures off, once there is one among them.
    auto enabled = [&](int command) {
        wxUpdateUIEvent update(command);
        update.SetEventObject(list);
        list->ProcessWindowEvent(update);
        return update.GetEnabled();
    };
    Click(m_first, CardCentre(m_first, RowOf(m_first, At(2009, 4, 2))));
    ASSERT_TRUE(PumpUntil([&] { return list->Model().GetSelectedCount() == 1; }));
    EXPECT_FALSE(enabled(CEventsListCtrl::kClearPicturesCommand));
    Click(m_first, day, true);
    ASSERT_TRUE(PumpUntil([&] { return list->Model().GetSelectedCount() == 2; }));
    EXPECT_TRUE(enabled(CEventsListCtrl::kClearPicturesCommand));
    wxCommandEvent clear(wxEVT_MENU, CEventsListCtrl::kClearPicturesCommand);
    list->ProcessWindowEvent(clear);
    const CDBDateInfoRec* stored = Stored(At(2009, 4, 20));
    EXPECT_EQ(stored ? stored->AssetID : 0, 0);
    EXPECT_FALSE(enabled(CEventsListCtrl::kClearPicturesCommand));
    const std::unique_ptr<wxMenu> menu = PopupMenuFromTemplate(nullptr, CEventsListCtrl::kDayMenu, 0);
    ASSERT_TRUE(menu);
    for (int command : {CEventsListCtrl::kClearPicturesCommand, CEventsListCtrl::kExpandAllCommand,
                        CEventsListCtrl::kCollapseAllCommand})
        EXPECT_NE(menu->FindItem(command), nullptr) << command;
}

TEST_F(EventsListWindow, MonthsCollapseAndExpandAllAtOnce) {
    Open(m_first);
    CEventsListCtrl* list = m_first.list;
    auto enabled = [&](int command) {
        wxUpdateUIEvent update(command);
        update.SetEventObject(list);
        list->ProcessWindowEvent(update);
        return update.GetEnabled();
    };
    EXPECT_TRUE(enabled(CEventsListCtrl::kCollapseAllCommand));
    EXPECT_FALSE(enabled(CEventsListCtrl::kExpandAllCommand));
    wxCommandEvent collapse(wxEVT_MENU, CEventsListCtrl::kCollapseAllCommand);
    list->ProcessWindowEvent(collapse);
    // The pane keeps them as the months' first days.
    auto collapsed = [&] {
        std::vector<CDBDate> months;
        list->AppendCollapsedMonths(&months);
        std::set<std::string> texts;
        for (const CDBDate& month : months) {
            const SYSTEMTIME time = month.GetSystemTime();
            texts.insert(std::to_string(time.wYear) + "-" + std::to_string(time.wMonth) + "-" + std::to_string(time.wDay));
        }
        return texts;
    };
    EXPECT_EQ(collapsed(), (std::set<std::string>{"2009-3-1", "2009-4-1"}));
    // The days stay rows but are laid out of sight: March's header follows April's.
    EXPECT_EQ(list->Model().Row(3).top, list->Model().Row(0).bottom);
    EXPECT_FALSE(enabled(CEventsListCtrl::kCollapseAllCommand));
    EXPECT_TRUE(enabled(CEventsListCtrl::kExpandAllCommand));
    wxCommandEvent expand(wxEVT_MENU, CEventsListCtrl::kExpandAllCommand);
    list->ProcessWindowEvent(expand);
    EXPECT_TRUE(collapsed().empty());
    EXPECT_GT(list->Model().Row(3).top, list->Model().Row(2).top);

    // The button at a header's left closes its month alone; a state given back closes others.
    const wxRect april = wxRect(list->CardRect(0)).Inflate(20, 3);
    Click(m_first, wxPoint(april.x + 10, april.y + april.height / 2));
    ASSERT_TRUE(PumpUntil([&] { return !collapsed().empty(); }));
    EXPECT_EQ(collapsed(), std::set<std::string>{"2009-4-1"});
    std::vector<CDBDate> march;
    SYSTEMTIME time{};
    time.wYear = 2009, time.wMonth = 3, time.wDay = 1;
    march.push_back(CDBDate(time));
    list->ApplyCollapsedMonths(march);
    EXPECT_EQ(collapsed(), std::set<std::string>{"2009-3-1"});
    EXPECT_EQ(list->Model().Row(3).expanded, 0);
    EXPECT_EQ(list->Model().Row(0).expanded, 1);
}

TEST_F(EventsListWindow, LoadsInQuickSuccessionWhileRowsAreSelectedAndTheListGoesDuringOne) {
    Open(m_first);
    CEventsListCtrl* list = m_first.list;
    const int days[] = {1, 2, 4};  // the 20th and 2nd of April, 15 March
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(list->StartLoad(At(2009, 1, 1), At(2009, 12, 31, 23, 59, 59)));
        Click(m_first, CardCentre(m_first, days[round]), round > 0);
    }
    // Whichever load ends last, the rows are the same days and keep what was selected.
    ASSERT_TRUE(PumpUntil([&] { return list->GetLoadBusy() == 0; }));
    Pump();
    EXPECT_EQ(list->GetRows().size(), 7u);
    EXPECT_EQ(list->Model().SelectedRows(), (std::set<int>{1, 2, 4}));
    // Both of April's days: the whole month.
    EXPECT_EQ(calendar_test::Text(m_first.view->GetCalendarSelection()),
              "[2009-03-15 00:00:00..2009-03-15 23:59:59][2009-04-01 00:00:00..2009-04-30 23:59:59]");
    // Gone while a load may still run: the destructor waits for the worker, whose posts go
    // with the window.
    ASSERT_TRUE(list->StartLoad(At(2009, 1, 1), At(2009, 12, 31, 23, 59, 59)));
    Close(m_first);
    Pump();
    SUCCEED();
}

TEST_F(EventsListWindow, ControlWheelDownShowsTheExpandedMonth) {
    Open(m_first);
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.m_wheelRotation = -120;
    wheel.m_wheelDelta = 120;
    wheel.m_linesPerAction = 3;
    wheel.SetControlDown(true);
    wheel.SetEventObject(m_first.list);
    m_first.list->ProcessWindowEvent(wheel);
    EXPECT_EQ(m_first.view->GetMode(), kCalendarExpandedViewMode);
    wheel.m_wheelRotation = 120;
    m_first.list->ProcessWindowEvent(wheel);
    EXPECT_EQ(m_first.view->GetMode(), kCalendarYearViewMode);
}

}  // namespace
}  // namespace EventsListWindowTest_cpp
