// The calendar view in a frame of its own over a cache whose range thread the test plays: the
// month control paints the empty-range message until the collection's range arrives
// from another thread and its grid after, in the light and the dark scheme; the mode buttons of a
// year control; a notification after the control closed is dropped.
#include "BrowserCalendarUI/CalendarBaseCtrl.h"
#include "BrowserCalendarUI/CalendarView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include <wx/frame.h>

#include "Browser/IBrowser.h"
#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/IconButton.h"
#include "Notify/UpdateKinds.h"
#include "Options/Options.h"
#include "Options/TreeOptions.h"
#include "CalendarTestControls.h"
#include "ProgramTesting/FrameTesting.h"
#include "ProgramTesting/ToolkitWaits.h"

namespace CalendarViewWindowTest_cpp {
namespace {

using namespace testing_frame;

const std::wstring kKey = L"Software\\Vyk Systems\\CalendarViewWindowTest";

class FakeFrame : public IBrowser {
public:
    COptions* GetOptions() override { return &options; }
    wxWindow* GetFrameWnd() override { return window; }
    COptions options{kKey};
    wxWindow* window = nullptr;
};

// The cache without a catalog: its own range thread finds nothing, and the test sends the range
// from a thread of its own as the range thread would.
class FakeCache : public CCalendarCache {
public:
    FakeCache() : CCalendarCache(nullptr, nullptr) {}
    // Day counts of two days, as the worker notifies them.
    void SendDayCounts() {
        std::thread([&] {
            CDBDateCountRec records[2];
            for (int i = 0; i < 2; ++i) {
                FILETIME time{};
                CalDateTime(2008, 12, 3 + i, 0, 0, 0).ToFileTime(time);
                records[i].Date.Set(time);
                records[i].AssetIDs.Add(10 + i);
            }
            CalendarDateCountSetUT counts(kUpdateCalendarDayCounts, records, 2);
            NotifyObservers(&counts);
        }).join();
    }
    void SendRange(const CalDateTime& first, const CalDateTime& last) {
        std::thread([&] {
            CalendarDateRangeUT range(kUpdateCalendarCollectionRange, first, last);
            NotifyObservers(&range);
        }).join();
    }
};

// A year control of the test's own: the base's defaults and its mode buttons.
class YearTestCtrl : public CCalendarBaseCtrl {
public:
    YearTestCtrl(CCalendarView* view, IBrowser* browser, CCalendarCache* cache) : CCalendarBaseCtrl(view, browser, cache) {
        SetKind(kCalendarYearCtrl);
    }
};

using calendar_test::DistinctColours;
using calendar_test::Keep;

class CalendarViewWindow : public calendar_test::CalendarWindowHarness {
protected:
    CalendarViewWindow() : CalendarWindowHarness("calendar-view") {}
    void Open() {
        host_ = new wxFrame(nullptr, wxID_ANY, "calendar", wxPoint(0, 0), wxSize(420, 380));
        frame_.window = host_;
        view_ = new CCalendarView(&frame_, 1);
        ASSERT_TRUE(view_->Create(host_, wxID_ANY, &cache_));
        view_->SetMode(kCalendarMonthViewMode);  // the settings' default is the events list
        host_->Show();
        month_ = view_->GetControl(kCalendarMonthCtrl);
        ASSERT_NE(month_, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return month_->IsShownOnScreen() && month_->GetSize().y > 100; }));
    }
    // The control's look once it holds still with the wanted colour on it.
    wxImage ShotWith(CCalendarBaseCtrl::ColorIndex index) {
        wxImage shot;
        EXPECT_TRUE(PumpUntil([&] {
            shot = CaptureClient(month_);
            return shot.IsOk() && DistinctColours(shot, month_->GetColor(index)) > 100;
        }));
        return shot;
    }

    FakeFrame frame_;
    FakeCache cache_;
    CCalendarView* view_ = nullptr;
    CCalendarBaseCtrl* month_ = nullptr;
};

TEST_F(CalendarViewWindow, TheMessageShowsUntilTheRangeArrivesAndTheGridAfter) {
    struct Scheme {
        int scheme;
        const char* name;
    } schemes[] = {{0, "light"}, {2, "dark"}};
    LetToolkitFollowUiColorScheme();
    for (const Scheme& scheme : schemes) {
        SCOPED_TRACE(scheme.name);
        ApplyUiColorScheme(scheme.scheme);
        Open();
        // Before the range: the margin colour with the message's text, no cells.
        const wxImage empty = ShotWith(CCalendarBaseCtrl::kMargin);
        EXPECT_FALSE(month_->IsRangeKnown());
        EXPECT_EQ(month_->GetRows(), 0);
        EXPECT_GT(DistinctColours(empty, month_->GetColor(CCalendarBaseCtrl::kTitleText)), 20) << "string 1162";
        // The grid's area, without the scroll bar and the buttons.
        const wxImage area = empty.GetSubImage(wxRect(0, 0, empty.GetWidth() - 40, empty.GetHeight() - 60));
        EXPECT_LT(DistinctColours(area, month_->GetColor(CCalendarBaseCtrl::kGridPen)), 50) << "no grid lines, only the text's edges";
        const wxScrollBar* bar = month_->GetGridScrollBar();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->GetId(), CCalendarBaseCtrl::kScrollBarId);
        EXPECT_EQ(bar->GetRange(), 1);
        Keep(empty, (std::string("calendar-empty-") + scheme.name + ".png").c_str());

        cache_.SendRange(CalDateTime(2007, 1, 1, 0, 0, 0), CalDateTime(2008, 12, 31, 23, 59, 59));
        ASSERT_TRUE(PumpUntil([&] { return month_->GetRows() > 0; }));
        EXPECT_EQ(month_->GetEarliestDate(), CalDateTime(2007, 1, 1, 0, 0, 0));
        EXPECT_EQ(month_->GetLatestDate(), CalDateTime(2008, 12, 31, 23, 59, 59));
        const wxImage grid = ShotWith(CCalendarBaseCtrl::kGridPen);
        Keep(grid, (std::string("calendar-grid-") + scheme.name + ".png").c_str());
        // Day numbers are drawn readable on the cells in either scheme.
        const double text = month_->GetColor(CCalendarBaseCtrl::kEmptyNumber).GetLuminance();
        const double cell = month_->GetColor(CCalendarBaseCtrl::kCellFill).GetLuminance();
        EXPECT_GT(DistinctColours(grid, month_->GetColor(CCalendarBaseCtrl::kEmptyNumber)), 20);
        if (scheme.scheme == 2) EXPECT_GT(text, cell) << "light text on dark cells";
        else EXPECT_LT(text, cell);

        host_->Destroy();
        host_ = nullptr;
        Pump();
    }
}

TEST_F(CalendarViewWindow, TheOwnModeButtonOnlyPressesAgain) {
    Open();
    auto* year = new YearTestCtrl(view_, &frame_, &cache_);
    ASSERT_TRUE(year->Create(view_, 1));
    view_->AdoptControl(year);
    view_->SetMode(kCalendarYearViewMode);
    ASSERT_TRUE(PumpUntil([&] { return year->IsShownOnScreen(); }));
    EXPECT_EQ(year->GetPressedButton(), CCalendarBaseCtrl::kYearButton);

    auto settings = frame_.options.GetCalendarViewOptions();
    auto press = [&](CCalendarBaseCtrl::ButtonIndex index) {
        wxCommandEvent click(wxEVT_BUTTON, CCalendarBaseCtrl::kButtonIds[size_t(index)]);
        click.SetEventObject(year->GetButton(index));
        year->GetButton(index)->GetEventHandler()->ProcessEvent(click);
    };
    // A marker the view's SetMode would overwrite.
    settings.Lock().Get()->m_viewMode = 99;
    const int pressed = year->GetPressCount();
    press(CCalendarBaseCtrl::kYearButton);
    EXPECT_EQ(year->GetPressCount(), pressed + 1);
    EXPECT_EQ(year->GetPressedButton(), CCalendarBaseCtrl::kYearButton);
    EXPECT_EQ(view_->GetMode(), kCalendarYearViewMode);
    EXPECT_EQ(settings.Lock().Get()->m_viewMode, 99) << "the view's mode was not set again";

    // "M" goes to the month control; the year control's pressed look stays its own.
    press(CCalendarBaseCtrl::kMonthButton);
    EXPECT_EQ(view_->GetMode(), kCalendarMonthViewMode);
    EXPECT_EQ(settings.Lock().Get()->m_viewMode, kCalendarMonthViewMode);
    EXPECT_EQ(year->GetPressedButton(), CCalendarBaseCtrl::kYearButton);
    EXPECT_TRUE(PumpUntil([&] { return month_->IsShownOnScreen() && !year->IsShown(); }));
}

// The worker's day counts reach both controls as posted copies: the month control keeps them,
// the year control frees its copy unread.
TEST_F(CalendarViewWindow, DayCountsAreKeptByTheMonthControlOnly) {
    Open();
    auto* year = new YearTestCtrl(view_, &frame_, &cache_);
    ASSERT_TRUE(year->Create(view_, 1));
    view_->AdoptControl(year);
    cache_.SendDayCounts();
    ASSERT_TRUE(PumpUntil([&] { return month_->GetDateCounts().GetSize() == 2; }));
    EXPECT_EQ(month_->GetDateCount(CalDateTime(2008, 12, 4, 0, 0, 0)), 1);
    EXPECT_EQ(year->GetDateCounts().GetSize(), 0u);
}

// Keys of the steps are the control's commands; every other key goes to the frame.
TEST_F(CalendarViewWindow, KeysWithoutAStepGoToTheFrame) {
    Open();
    int frameKeys = 0;
    host_->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent&) { ++frameKeys; });
    int steps = 0;
    month_->Bind(wxEVT_MENU, [&](wxCommandEvent& event) {
        if (event.GetId() == CCalendarBaseCtrl::kStepLeftCommand) ++steps;
        event.Skip();
    });
    auto press = [&](int code) {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = code;
        key.SetEventObject(month_);
        month_->GetEventHandler()->ProcessEvent(key);
    };
    press(WXK_LEFT);
    EXPECT_EQ(steps, 1);
    press('A');
    EXPECT_TRUE(PumpUntil([&] { return frameKeys == 1; }));
    EXPECT_EQ(steps, 1);
}

// A catalog change of the counted field restarts the refresh timer; while the view is hidden
// the refresh waits for its next showing.
TEST_F(CalendarViewWindow, TheCountedFieldsChangeStartsTheRefresh) {
    Open();
    struct Row {
        uintptr_t mask;
        bool starts;
    } rows[] = {{0x01, false}, {0x06, false}, {0x08, true}, {0x0f, true}};  // the default field is (8, 76): bit 3
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mask);
        // A marker message queued behind the one checked tells that it was handled.
        bool handled = false;
        view_->PostViewMessage(ICalendarView::kDateFieldsChangedMessage, row.mask, 0);
        view_->CallAfter([&] { handled = true; });
        ASSERT_TRUE(PumpUntil([&] { return handled; }));
        EXPECT_EQ(view_->IsRefreshTimerRunning(), row.starts);
    }
    view_->Hide();
    month_->GetEventHandler()->ProcessEvent(*std::make_unique<CCalendarMessageEvent>(kCalendarDataChangedMessage));
    EXPECT_TRUE(view_->IsRefreshDue());
    view_->Show();
    EXPECT_TRUE(PumpUntil([&] { return !view_->IsRefreshDue(); }));
}

// The view's date infos go with the counts when the refresh timer fires; the records stay.
TEST_F(CalendarViewWindow, TheRefreshClearsTheDateInfos) {
    Open();
    CCalendarDateInfoCache* infos = view_->GetDateInfoCache();
    ASSERT_NE(infos, nullptr);
    CCalendarDateInfo info;
    info.Date = CDBDate(CDBTimestamp(SYSTEMTIME{2008, 12, 0, 3, 0, 0, 0, 0}));
    info.Description = L"Party";
    ASSERT_TRUE(infos->SetDateInfo(info));
    view_->PostViewMessage(ICalendarView::kDateFieldsChangedMessage, 0x08, 0);
    ASSERT_TRUE(PumpUntil([&] { return view_->IsRefreshTimerRunning(); }));
    EXPECT_TRUE(infos->GetDateInfo(info.Date, nullptr));
    EXPECT_TRUE(PumpUntil([&] { return !infos->GetDateInfo(info.Date, nullptr); }));
}

TEST_F(CalendarViewWindow, ANotificationAfterTheControlClosedIsDropped) {
    Open();
    const int observers = cache_.CountObservers();  // the month and the expanded month
    month_->Detach();
    cache_.SendRange(CalDateTime(2007, 1, 1, 0, 0, 0), CalDateTime(2008, 12, 31, 23, 59, 59));
    // Nothing is queued for it: a repaint posted after the range would be handled after it.
    CalendarDateRangeUT range(kUpdateCalendarCollectionRange, CalDateTime(2001, 1, 1, 0, 0, 0),
                              CalDateTime(2001, 12, 31, 23, 59, 59));
    month_->Update(&cache_, &range);
    Pump();
    EXPECT_FALSE(month_->IsRangeKnown());
    EXPECT_EQ(cache_.CountObservers(), observers - 1);
}

}  // namespace
}  // namespace CalendarViewWindowTest_cpp
