// The calendar's pop-ups as a user meets them, on the test's own X server: the calendar menu that
// a right press on a month opens in a test month control of the least view, scrolled by holding
// the pointer above it and picked by the release, closed by Escape, kept on the screen at its
// right edge, with shots in the light and the dark scheme; and the hover info tip of a day with
// items and of an empty one, and the date tooltip's text.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <wx/display.h>
#include <wx/frame.h>
#include <wx/tooltip.h>

#include "BrowserCalendar/CalendarTexts.h"
#include "BrowserCalendarUI/CalendarBaseCtrl.h"
#include "BrowserCalendarUI/CalendarMenu.h"
#include "BrowserCalendarUI/CalendarView.h"
#include "CalendarTestControls.h"
#include "CalendarTestDates.h"
#include "ChromeUI/UiDrawing.h"
#include "Data/DirEntry.h"
#include "Data/ImageCache.h"
#include "FileListUI/ThumbnailInfoTips.h"
#include "Foundation/NumberFormat.h"
#include "ProgramTesting/Commands.h"
#include "ProgramTesting/FrameTesting.h"
#include "ProgramTesting/ToolkitWaits.h"

namespace CalendarMenuWindowTest_cpp {
namespace {

using calendar_test::WaitOnThread;

using namespace testing_frame;
using namespace std::chrono_literals;
using calendar_test::At;
using calendar_test::PlainCellsCtrl;
using testing_program::Output;

const std::wstring kKey = L"Software\\Vyk Systems\\CalendarMenuWindowTest";

std::string Screen(wxPoint p) { return std::to_string(p.x) + " " + std::to_string(p.y); }

// The info tip's calls, without its window.
class RecordingTips : public CThumbnailInfoTips {
public:
    int ShowTip(const std::wstring& text, const DirEntryRefCountPtr&, wxPoint, bool, bool, bool, bool, wxWindow*,
                const wxImage&) override {
        ++textTips;
        this->text = text;
        shown = true;
        return 1;
    }
    int ShowGroupTip(const std::wstring& title, const std::wstring& second, const CDirRefTable& items,
                     const std::vector<wxBitmap>&, wxPoint, bool, bool, wxWindow*) override {
        ++groupTips;
        this->title = title;
        line = second;
        samples = items.GetCount();
        shown = true;
        return 1;
    }
    void Hide() override {
        ++hides;
        shown = false;
    }
    int textTips = 0, groupTips = 0, hides = 0, samples = 0;
    bool shown = false;
    std::wstring title, line, text;
};

class TipFrame : public calendar_test::RecordingFrame {
public:
    using RecordingFrame::RecordingFrame;
    CImageCache* GetImageCache() override { return withCache ? &cache : nullptr; }
    bool withCache = true;
    CImageCache cache{nullptr};
};

// A month control whose right press on a month opens the calendar menu for that month (where the
// month control draws its title), and whose samples are found for the catalog's known IDs.
class MenuMonthCtrl : public PlainCellsCtrl {
public:
    MenuMonthCtrl(CCalendarView* view, IBrowser* browser, CCalendarCache* cache)
        : PlainCellsCtrl(view, browser, cache, kCalendarMonthCtrl) {}
    bool Create(wxWindow* parent, wxWindowID id) {
        if (!PlainCellsCtrl::Create(parent, id)) return false;
        Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& event) {
            CalDateTime hit;
            int kind = 0;
            HitTest(&hit, event.GetX(), event.GetY(), &kind, nullptr);
            if (kind != 5) return;
            picked = TrackCalendarMenu(event.GetPosition(), CalDateTime(hit.year, hit.month, 1, 0, 0, 0), 1);
            SetFirstDate(picked);
            ++menus;
        });
        return true;
    }
    RecordingTips* Tips() const { return static_cast<RecordingTips*>(GetInfoTips()); }
    void StoreDayCount(const CalDateTime& day, int ids) {
        auto records = std::make_unique<CDBDateCountRec[]>(1);
        FILETIME time{};
        day.ToFileTime(time);
        records[0].Date.Set(time);
        for (int i = 0; i < ids; ++i) records[0].AssetIDs.Add(100 + i);
        CalendarDateCountSetUT counts(kUpdateCalendarDayCounts, records.get(), 1);
        Update(nullptr, &counts);
    }

    CalDateTime picked;
    int menus = 0;
    std::vector<int64_t> asked;

protected:
    std::unique_ptr<CThumbnailInfoTips> MakeInfoTips() override {
        if (!PlainCellsCtrl::MakeInfoTips()) return nullptr;
        return std::make_unique<RecordingTips>();
    }
    // Asset 104 left the catalog: three of the four sampled IDs give items.
    void LoadSampleItems(const CDBIDVector& ids, CDirRefTable& items) override {
        for (int i = 0; i < ids.GetCount(); ++i) {
            const int64_t id = ids.GetAt(i);
            asked.push_back(id);
            if (id == 104) continue;
            FindData data;
            data.name = L"IMG_" + std::to_wstring(id) + L".jpg";
            items.Add(DirEntryRefCountPtr(new CDirEntry(L"/pictures/" + data.name, data)));
        }
    }
};

class CalendarMenuWindow : public calendar_test::CalendarWindowHarness {
protected:
    CalendarMenuWindow() : CalendarWindowHarness("calendar-menu") {}
    void SetUp() override {
        CalendarWindowHarness::SetUp();
        SetUserLocale(UserLocale{});
        if (Output("command -v xdotool").empty()) GTEST_SKIP() << "xdotool is missing";
    }
    void Open(wxPoint at = wxPoint(0, 0)) {
        calendar_test::OpenMonthView<MenuMonthCtrl>(
            host_, view_, month_, frame_, cache_,
            [&](CCalendarView* view) {
                auto* month = new MenuMonthCtrl(view, &frame_, &cache_);
                return month->Create(view, 2) ? month : nullptr;
            },
            at, wxSize(460, 400), 1);
    }
    CalDateTime First() const {
        CalDateTime first;
        month_->GetFirstDate(&first);
        return first;
    }
    // Runs `steps` on a thread of its own while the menu's loop (under the press's handler) goes
    // on, until the menu has closed and the handler returned.
    void Drive(const std::function<void()>& steps) {
        const int before = month_->menus;
        std::atomic<bool> done{false};
        std::thread driver([&] {
            steps();
            done = true;
        });
        EXPECT_TRUE(PumpUntil([&] { return done.load() && month_->menus == before + 1; }, 30s));
        driver.join();
    }
    static wxRect MenuRect() {
        const CCalendarMenu::Watch& w = CCalendarMenu::Watched();
        return {w.X.load(), w.Y.load(), w.Width.load(), w.Height.load()};
    }
    static void Shoot(const char* name) {
        const wxRect r = MenuRect();
        const char* dir = std::getenv("LUMVUE_SHOT_DIR");
        Output("import -window root -crop " + std::to_string(r.width + 8) + "x" + std::to_string(r.height + 8) + "+" +
               std::to_string(std::max(0, r.x - 4)) + "+" + std::to_string(std::max(0, r.y - 4)) + " " +
               (dir ? dir : "/tmp") + "/" + name);
    }

    TipFrame frame_{kKey};
    calendar_test::AnsweringCache cache_;
    CCalendarView* view_ = nullptr;
    MenuMonthCtrl* month_ = nullptr;
};

TEST_F(CalendarMenuWindow, HoldingThePointerAboveScrollsAndTheReleasePicksTheMonth) {
    Open();
    const CalDateTime shown = First();
    const wxPoint press = month_->ClientToScreen(month_->PointOf(At(shown.year, shown.month, 10)));
    std::atomic<int> steps{0};
    Drive([&] {
        Output("xdotool mousemove " + Screen(press) + " mousedown 3");
        ASSERT_TRUE(WaitOnThread([] { return CCalendarMenu::Watched().Open.load() == 1; }));
        Shoot("calendar-menu-light.png");
        const wxRect menu = MenuRect();
        Output("xdotool mousemove " + Screen({menu.x + menu.width / 2, menu.y - 50}));
        // Half a second there scrolls about three rows; the list is seen to move at least once.
        std::this_thread::sleep_for(500ms);
        EXPECT_TRUE(WaitOnThread([] { return CCalendarMenu::Watched().ScrollSteps.load() >= 1; }));
        const int row = CCalendarMenu::Watched().RowHeight.load();
        Output("xdotool mousemove " + Screen({menu.x + menu.width / 2, menu.y + row * 2 + row / 2}));
        Output("xdotool mouseup 3");
    });
    steps = CCalendarMenu::Watched().ScrollSteps.load();
    ASSERT_GE(steps.load(), 1);
    // Row 2 of a list that began four months back and moved up `steps` months.
    const CalDateTime expected = CalendarAddMonths(CalDateTime(shown.year, shown.month, 1, 0, 0, 0), -2 - steps);
    EXPECT_EQ(month_->picked.year, expected.year);
    EXPECT_EQ(month_->picked.month, expected.month);
    EXPECT_EQ(First().year, expected.year);
    EXPECT_EQ(First().month, expected.month);
    EXPECT_FALSE(view_->IsMenuOpen());
}

TEST_F(CalendarMenuWindow, EscapeClosesTheMenuAndTheMonthStays) {
    LetToolkitFollowUiColorScheme();
    ApplyUiColorScheme(2);
    Open();
    const CalDateTime shown = First();
    const wxPoint press = month_->ClientToScreen(month_->PointOf(At(shown.year, shown.month, 10)));
    Drive([&] {
        Output("xdotool mousemove " + Screen(press) + " mousedown 3");
        ASSERT_TRUE(WaitOnThread([] { return CCalendarMenu::Watched().Open.load() == 1; }));
        Shoot("calendar-menu-dark.png");
        Output("xdotool key Escape");
        EXPECT_TRUE(WaitOnThread([] { return CCalendarMenu::Watched().Open.load() == 0; })) << "Escape ends the list";
        // Over the list, where a release would pick: the list is gone, so nothing is.
        Output("xdotool mouseup 3");
    });
    EXPECT_EQ(month_->picked, CalDateTime(shown.year, shown.month, 1, 0, 0, 0));
    EXPECT_EQ(First(), shown);
}

// Nothing runs under the list's loop: counts posted to the control meanwhile wait and arrive
// after it, and a mode change asked meanwhile waits for it to end.
TEST_F(CalendarMenuWindow, WhileTheMenuRunsTheControlsMessagesAndModeChangesWait) {
    Open();
    const CalDateTime shown = First();
    const CalDateTime day(shown.year, shown.month, 12, 0, 0, 0);
    const wxPoint press = month_->ClientToScreen(month_->PointOf(At(shown.year, shown.month, 10)));
    std::atomic<int> countUnderMenu{-1};
    Drive([&] {
        Output("xdotool mousemove " + Screen(press) + " mousedown 3");
        ASSERT_TRUE(WaitOnThread([] { return CCalendarMenu::Watched().Open.load() == 1; }));
        month_->StoreDayCount(day, 5);  // as the cache's worker would
        // The list's loop has run on since (a scroll step of its timer) and left the count waiting.
        const wxRect menu = MenuRect();
        Output("xdotool mousemove " + Screen({menu.x + menu.width / 2, menu.y - 100}));
        EXPECT_TRUE(WaitOnThread([] { return CCalendarMenu::Watched().ScrollSteps.load() >= 1; }));
        countUnderMenu = month_->GetDateCount(day);
        Output("xdotool key Escape");
        EXPECT_TRUE(WaitOnThread([] { return CCalendarMenu::Watched().Open.load() == 0; }));
        Output("xdotool mouseup 3");
    });
    EXPECT_EQ(countUnderMenu.load(), 0);
    EXPECT_TRUE(PumpUntil([&] { return month_->GetDateCount(day) == 5; }));

    view_->SetMenuOpen(true);
    view_->SetMode(kCalendarDayViewMode);
    EXPECT_EQ(view_->GetMode(), kCalendarMonthViewMode);
    view_->SetMenuOpen(false);
    EXPECT_EQ(view_->GetMode(), kCalendarDayViewMode);
}

TEST_F(CalendarMenuWindow, AMenuOpenedAtTheScreensRightEdgeLiesOnTheScreen) {
    const wxRect area = wxDisplay(0u).GetClientArea();
    Open(wxPoint(area.GetRight() - 200, 0));
    const CalDateTime shown = First();
    // The rightmost day of the month that is still on the screen.
    wxPoint press(-1, -1);
    for (int day = 1; day <= 28; ++day) {
        const wxPoint p = month_->ClientToScreen(month_->PointOf(At(shown.year, shown.month, day)));
        if (p.x < area.GetRight() - 2 && p.x > press.x) press = p;
    }
    ASSERT_GE(press.x, 0);
    wxRect menu;
    Drive([&] {
        Output("xdotool mousemove " + Screen(press) + " mousedown 3");
        ASSERT_TRUE(WaitOnThread([] { return CCalendarMenu::Watched().Open.load() == 1; }));
        menu = MenuRect();
        Output("xdotool mousemove " + Screen({area.GetRight(), area.GetBottom()}) + " mouseup 3");
    });
    EXPECT_TRUE(area.Contains(menu)) << menu.x << "," << menu.y << " " << menu.width << "x" << menu.height;
    EXPECT_GT(press.x + menu.width / 2, area.GetRight()) << "centred on the point it would reach past the edge";
    EXPECT_EQ(First(), shown) << "a release outside the list picks nothing";
}

TEST_F(CalendarMenuWindow, RestingOnADayWithItemsShowsItsSamplesAndAnEmptyDayHidesThem) {
    Open();
    const CalDateTime shown = First();
    const CalDateTime busy(shown.year, shown.month, 10, 0, 0, 0), empty(shown.year, shown.month, 11, 0, 0, 0);
    month_->StoreDayCount(busy, 10);
    ASSERT_TRUE(PumpUntil([&] { return month_->GetDateCount(busy) == 10; }));
    Output("xdotool mousemove " + Screen(month_->ClientToScreen(month_->PointOf(busy))));
    ASSERT_TRUE(PumpUntil([&] { return month_->Tips() && month_->Tips()->groupTips == 1; }));
    RecordingTips* tips = month_->Tips();
    EXPECT_EQ(tips->samples, 3);
    EXPECT_EQ(month_->asked, (std::vector<int64_t>{100, 102, 104, 106}));
    EXPECT_EQ(tips->title, CalendarInfoTipTitle(kCalendarMonthCtrl, busy, GetUserLocale()));
    EXPECT_EQ(tips->line.rfind(L"- 10 ", 0), 0u) << std::string(tips->line.begin(), tips->line.end());
    EXPECT_EQ(month_->GetTipText(), wxString(CalendarTipText(kCalendarMonthCtrl, busy, false, L"", GetUserLocale())));
    EXPECT_EQ(month_->GetToolTip()->GetTip(), month_->GetTipText());

    Output("xdotool mousemove " + Screen(month_->ClientToScreen(month_->PointOf(empty))));
    EXPECT_TRUE(PumpUntil([&] { return !tips->shown && tips->hides >= 1; }));
    EXPECT_EQ(tips->groupTips, 1);
}

TEST_F(CalendarMenuWindow, AFrameWithoutAnImageCacheShowsNoInfoTip) {
    frame_.withCache = false;
    Open();

    const CalDateTime shown = First();
    const CalDateTime busy(shown.year, shown.month, 10, 0, 0, 0);
    month_->StoreDayCount(busy, 10);
    ASSERT_TRUE(PumpUntil([&] { return month_->GetDateCount(busy) == 10; }));
    Output("xdotool mousemove " + Screen(month_->ClientToScreen(month_->PointOf(busy))));
    // The motion set the date tip's text and armed the hover, which has run when it stops.
    const wxString tip = CalendarTipText(kCalendarMonthCtrl, busy, false, L"", GetUserLocale());
    ASSERT_TRUE(PumpUntil([&] { return month_->GetTipText() == tip && !month_->IsHoverTimerRunning(); }));
    EXPECT_EQ(month_->GetInfoTips(), nullptr);
}

}  // namespace
}  // namespace CalendarMenuWindowTest_cpp
