// The calendar view's five modes under its mode box: the stored mode at creation, the box's
// choices and what they ask of the target control, the orientation that follows the size, the
// refresh that waits while hidden, the first dates kept in the settings, the state captured
// and restored into a new view, the date-field menu, commands offered to the shown control, and
// the box's look normal, lit and open in the light and the dark scheme.
#include "BrowserCalendarUI/CalendarView.h"

#include <gtest/gtest.h>

#include <memory>

#include <wx/frame.h>
#include <wx/menu.h>

#include "BrowserCalendarUI/CalendarBaseCtrl.h"
#include "BrowserCalendarUI/CalendarModeCombo.h"
#include "Chrome/UiColorScheme.h"
#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/ButtonST.h"
#include "Options/Options.h"
#include "Options/TreeOptions.h"
#include "CalendarTestControls.h"
#include "ProgramTesting/FrameTesting.h"
#include "ProgramTesting/ToolkitWaits.h"

namespace CalendarViewModesWindowTest_cpp {
namespace {

using namespace testing_frame;
using calendar_test::Keep;

// Drives a real CCalendarView in a frame of its own and checks its mode, layout, timers, settings
// and saved state from outside. The tests share one path: StoreMode writes the settings, Open
// builds a view that reads them, and Close destroys it, which is also when the view writes its
// first dates back. Settings live in the recording frame and outlast each view, so a test can
// close one view and see what the next one picks up. Mode changes come either from Choose, which
// imitates the user at the box, or from the view's own methods, and the tests tell the two apart.
const std::wstring kKey = L"Software\\Vyk Systems\\CalendarViewModesWindowTest";

// A date control of the test's own that counts how often it is asked to show the selection.
class CountingCtrl : public calendar_test::PlainCellsCtrl {
public:
    using PlainCellsCtrl::PlainCellsCtrl;
    // Counts without calling the base, so a request leaves its mark here and scrolls nothing.
    void EnsureSelectionVisible() override { ++shown; }
    int shown = 0;
};

class CalendarViewModes : public calendar_test::CalendarWindowHarness {
protected:
    CalendarViewModes() : CalendarWindowHarness("calendar-view-modes") {}
    // The bundle's icons and strings, as the program has them.
    void SetUp() override {
        CalendarWindowHarness::SetUp();
        // Saved after the harness's set-up and put back in TearDown once the window is gone. The
        // default points at bundle_ in between, and must not do so after the fixture is destroyed.
        saved_ = GetDefaultResourceModule();
        calendar_test::LoadBundle(bundle_);
        SetDefaultResourceModule(&bundle_);
    }
    void TearDown() override {
        CalendarWindowHarness::TearDown();
        SetDefaultResourceModule(saved_);
    }
    // Writes through the same options the view uses. An open view does not follow by itself: the
    // mode counts at the next Open or at a mode check.
    void StoreMode(int mode) {
        WithCalendarSettings(&frame_, [mode](CCalendarViewOptions& settings) { settings.m_viewMode = mode; });
    }
    int StoredMode() {
        // Stays -1 if the settings callback does not run, which matches no mode.
        int mode = -1;
        WithCalendarSettings(&frame_, [&](CCalendarViewOptions& settings) { mode = settings.m_viewMode; });
        return mode;
    }
    // A layout of 1 is vertical whatever the size, and -1 lets the size decide.
    CCalendarView* Open(int layout = 1, wxSize size = wxSize(420, 380)) {
        host_ = new wxFrame(nullptr, wxID_ANY, "calendar", wxPoint(40, 40), size);
        // Set before the view is constructed, because GetFrameWnd hands out this pointer.
        frame_.window = host_;
        view_ = new CCalendarView(&frame_, layout);
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(view_->Create(host_, wxID_ANY, &cache_));
        host_->Show();
        EXPECT_TRUE(PumpUntil([&] { return view_->IsShownOnScreen() && view_->GetModeBox()->IsShownOnScreen(); }));
        return view_;
    }
    // The box's choice as the user makes it: the selection and its notification.
    void Choose(int mode) {
        CCVComboBoxEx* box = view_->GetModeBox();
        // Looked up by the mode stored with the item, so the choice does not depend on the order
        // of the list.
        const int item = box->FindItemData(mode);
        ASSERT_GE(item, 0);
        // Setting the selection from code sends no event, so the notification is built and sent by
        // hand; without it the view would not learn of the choice.
        box->SetSelection(item);
        wxCommandEvent chosen(wxEVT_COMBOBOX, box->GetId());
        chosen.SetInt(item);
        chosen.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(chosen);
    }
    wxWindow* ShownChild() {
        if (view_->GetMode() == kCalendarEventsMode) return view_->GetEventsList();
        // Indexed by mode, so it relies on events, year, month, day and expanded being numbered 0
        // to 4. The -1 only fills the events place, which the line above has already dealt with.
        static constexpr int kKindOfMode[] = {-1, kCalendarYearCtrl, kCalendarMonthCtrl, kCalendarDayCtrl,
                                              kCalendarExpandedCtrl};
        return view_->GetControl(kKindOfMode[view_->GetMode()]);
    }
    void Close() {
        // The view goes with its frame. Pump runs the deferred deletion, so whatever the view
        // saves on its way out is in the settings when Close returns.
        host_->Destroy();
        host_ = nullptr;
        Pump();
    }

    const ResourceModule* saved_ = nullptr;
    ResourceModule bundle_;
    // The view holds pointers to this frame and to the cache. Both outlive it, because TearDown
    // destroys the window before the fixture's members go.
    calendar_test::RecordingFrame frame_{kKey};
    calendar_test::AnsweringCache cache_;
    CCalendarView* view_ = nullptr;
};

TEST_F(CalendarViewModes, TheStoredModeShowsItsControlAndSelectsItsItem) {
    struct Case {
        int mode;
        // The month and the expanded control share id 2, so the id alone does not tell them apart;
        // ShownChild finds the control by its kind.
        int child;  // the shown child's id
    } cases[] = {{kCalendarEventsMode, 143}, {kCalendarYearViewMode, 1}, {kCalendarMonthViewMode, 2},
                 {kCalendarDayViewMode, 3}, {kCalendarExpandedViewMode, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        StoreMode(c.mode);
        Open();
        EXPECT_EQ(view_->GetMode(), c.mode);
        EXPECT_EQ(view_->GetModeBox()->GetSelection(), c.mode) << "the items run in mode order";
        EXPECT_EQ(view_->GetModeBox()->GetItemDataAt(view_->GetModeBox()->GetSelection()), c.mode);
        wxWindow* shown = ShownChild();
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(PumpUntil([&] { return shown->IsShownOnScreen(); }));
        EXPECT_EQ(shown->GetId(), c.child);
        // Below the row of the box and the button, the whole width.
        EXPECT_EQ(shown->GetRect(), wxRect(0, 22, view_->GetClientSize().x, view_->GetClientSize().y - 22));
        // In a client area of 400 × 300 the box is 378 × 22, the button starts at x 378, and the
        // child gets 400 × 278 from y 22 down.
        EXPECT_EQ(view_->GetModeBox()->GetRect(), wxRect(0, 0, view_->GetClientSize().x - 22, 22));
        EXPECT_EQ(view_->GetOptionsButton()->GetRect(), wxRect(view_->GetClientSize().x - 22, 0, 22, 22));
        // Counts the visible children apart from the box and the button, so a control left showing
        // under another one is noticed even when the right one is on top.
        int showing = 0;
        for (wxWindow* child : view_->GetChildren()) {
            if (child != view_->GetModeBox() && child != static_cast<wxWindow*>(view_->GetOptionsButton()) && child->IsShown()) ++showing;
        }
        EXPECT_EQ(showing, 1);
        Close();
    }
}

// The box's choice of a date mode has the target show the selection first; the events list and
// the double click's openings do not.
TEST_F(CalendarViewModes, OnlyADateModeChosenInTheBoxShowsTheSelection) {
    StoreMode(kCalendarMonthViewMode);
    Open();
    std::array<CountingCtrl*, 4> controls{};
    for (int kind = 0; kind < 4; ++kind) {
        // The index is the control's kind: 0 year, 1 month, 2 day, 3 expanded. Adopting these puts
        // the counters where the view looks for its controls, so the mode changes below reach
        // them.
        controls[size_t(kind)] = new CountingCtrl(view_, &frame_, &cache_, kind);
        ASSERT_TRUE(controls[size_t(kind)]->Create(view_, 1 + kind));
        view_->AdoptControl(controls[size_t(kind)]);
    }
    // The counts are never reset, so each expectation is a running total.
    auto shownCounts = [&] {
        std::array<int, 4> counts{};
        for (int kind = 0; kind < 4; ++kind) counts[size_t(kind)] = controls[size_t(kind)]->shown;
        return counts;
    };
    Choose(kCalendarEventsMode);
    EXPECT_EQ(view_->GetMode(), kCalendarEventsMode);
    EXPECT_EQ(StoredMode(), kCalendarEventsMode);
    EXPECT_EQ(shownCounts(), (std::array<int, 4>{0, 0, 0, 0}));
    Choose(kCalendarYearViewMode);
    EXPECT_EQ(view_->GetMode(), kCalendarYearViewMode);
    EXPECT_EQ(shownCounts(), (std::array<int, 4>{1, 0, 0, 0}));
    // Opening a month or a day this way moves the mode and the box's item but asks nothing of the
    // target, so the totals stay at {1, 0, 0, 0}.
    view_->ShowMonthFromYear();
    EXPECT_EQ(view_->GetMode(), kCalendarMonthViewMode);
    EXPECT_EQ(view_->GetModeBox()->GetSelection(), view_->GetModeBox()->FindItemData(kCalendarMonthViewMode));
    view_->ShowDayFromMonth();
    EXPECT_EQ(view_->GetMode(), kCalendarDayViewMode);
    EXPECT_EQ(shownCounts(), (std::array<int, 4>{1, 0, 0, 0}));
    // From a date mode the shown control's mode button switches: the target shows the selection.
    view_->ShowExpandedMonth();
    EXPECT_EQ(view_->GetMode(), kCalendarExpandedViewMode);
    EXPECT_EQ(view_->GetModeBox()->GetSelection(), view_->GetModeBox()->FindItemData(kCalendarExpandedViewMode));
    // The 1 for the year is still the one from the box; the new 1 is the expanded control's.
    EXPECT_EQ(shownCounts(), (std::array<int, 4>{1, 0, 0, 1}));
    view_->ShowEventsList();
    EXPECT_EQ(view_->GetMode(), kCalendarEventsMode);
    EXPECT_EQ(view_->GetModeBox()->GetSelection(), 0);
    EXPECT_TRUE(PumpUntil([&] { return view_->GetEventsList()->IsShownOnScreen(); }));
}

TEST_F(CalendarViewModes, OnlyTheAutomaticOrientationFollowsTheSize) {
    struct Case {
        int layout;
        // Expected IsVerticalLayout at 300 × 200 and then at 200 × 300: the automatic layout goes
        // from 0 to 1, the fixed one stays at 1.
        int before, after;
    } cases[] = {{-1, 0, 1}, {1, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        StoreMode(kCalendarMonthViewMode);
        Open(c.layout, wxSize(300, 200));
        // Open sized the frame with its decorations. The client size is what the view fills, so it
        // is set exactly and waited for before the orientation is read.
        host_->SetClientSize(300, 200);
        ASSERT_TRUE(PumpUntil([&] { return view_->GetClientSize() == wxSize(300, 200); }));
        EXPECT_EQ(view_->IsVerticalLayout(), c.before);
        host_->SetClientSize(200, 300);
        ASSERT_TRUE(PumpUntil([&] { return view_->GetClientSize() == wxSize(200, 300); }));
        EXPECT_EQ(view_->IsVerticalLayout(), c.after);
        // Hidden controls are checked too: all four bars must have turned, or a later mode change
        // would show one lying the wrong way.
        for (int kind = 0; kind < 4; ++kind) {
            SCOPED_TRACE(kind);
            wxScrollBar* bar = view_->GetControl(kind)->GetGridScrollBar();
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ(bar->IsVertical(), c.after == 1);
        }
        // Another tall size makes no bar anew.
        wxScrollBar* bar = view_->GetControl(0)->GetGridScrollBar();
        host_->SetClientSize(210, 320);
        ASSERT_TRUE(PumpUntil([&] { return view_->GetClientSize() == wxSize(210, 320); }));
        EXPECT_EQ(view_->GetControl(0)->GetGridScrollBar(), bar);
        Close();
    }
}

// Timer 7 while hidden leaves the refresh pending; the next showing performs it once, as does
// the mode check.
TEST_F(CalendarViewModes, TheRefreshWaitsWhileHiddenAndRunsOnceOnShowing) {
    StoreMode(kCalendarMonthViewMode);
    Open();
    int loading = 0;
    // A clear-selection message with an extra value of 1 marks the start of a refresh. It is a
    // command event, so it climbs from the view to the frame, where it can be counted without
    // touching the view.
    host_->Bind(EVT_CALENDAR_VIEW_MESSAGE, [&](wxCommandEvent& event) {
        if (event.GetId() == int(ICalendarView::kClearSelectionMessage) && event.GetExtraLong() == 1) ++loading;
    });
    // Hidden before the timer starts, so that the timer is sure to fire while nothing is shown.
    view_->Hide();
    view_->StartRefreshTimer();
    ASSERT_TRUE(PumpUntil([&] { return !view_->IsRefreshTimerRunning() && view_->IsRefreshDue(); }));
    // Delivers anything already posted; otherwise a count of 0 could merely mean that the message
    // had not arrived yet.
    Pump();
    EXPECT_EQ(loading, 0);
    view_->Show();
    ASSERT_TRUE(PumpUntil([&] { return loading == 1; }));
    EXPECT_FALSE(view_->IsRefreshDue());
    bool handled = false;
    view_->PostModeCheck();
    // Queued on the view behind the mode check, so once it has run the check has been handled.
    // Waiting for it gives the unchanged count below its meaning.
    view_->CallAfter([&] { handled = true; });
    ASSERT_TRUE(PumpUntil([&] { return handled; }));
    EXPECT_EQ(loading, 1) << "nothing was pending";
    // The mode check performs a pending refresh and switches to a stored mode that differs.
    view_->SetRefreshPending(true);
    StoreMode(kCalendarDayViewMode);
    handled = false;
    view_->PostModeCheck();
    view_->CallAfter([&] { handled = true; });
    // The total is 2: one refresh from the showing and one from this mode check.
    ASSERT_TRUE(PumpUntil([&] { return handled && loading == 2; }));
    EXPECT_EQ(view_->GetMode(), kCalendarDayViewMode);
    EXPECT_EQ(view_->GetModeBox()->GetSelection(), view_->GetModeBox()->FindItemData(kCalendarDayViewMode));
}

// Each date control's first date is saved as 14 digits when the view goes, and given back at the
// next creation; a text that is no date shows the span up to today.
TEST_F(CalendarViewModes, TheFirstDatesAreKeptInTheSettings) {
    StoreMode(kCalendarYearViewMode);
    Open();
    // Neither date starts its unit, which shows the rounding: for the year control 15 June 1998
    // becomes 1 January 1998, for the month control 9 March 2005 becomes 1 March 2005.
    view_->GetControl(kCalendarYearCtrl)->ShowDate(CalDateTime(1998, 6, 15, 10, 0, 0), 0);
    view_->GetControl(kCalendarMonthCtrl)->ShowDate(CalDateTime(2005, 3, 9, 0, 0, 0), 0);
    view_->SetMode(kCalendarDayViewMode);
    // The view has to be gone before the settings are read, since that is when it writes the
    // dates.
    Close();
    struct Saved {
        // A pointer to the getter lets one loop read a different setting for each row.
        std::wstring (CCalendarViewOptions::*get)() const;
        const wchar_t* text;
    } saved[] = {{&CCalendarViewOptions::GetYearTime, L"19980101000000"},
                 {&CCalendarViewOptions::GetMonthTime, L"20050301000000"}};
    for (const Saved& s : saved) {
        std::wstring text;
        WithCalendarSettings(&frame_, [&](CCalendarViewOptions& settings) { text = (settings.*s.get)(); });
        EXPECT_EQ(text, s.text);
    }
    EXPECT_EQ(StoredMode(), kCalendarDayViewMode);

    // Written between the two views: a view still open would replace these texts with its own
    // dates when it closes.
    WithCalendarSettings(&frame_, [](CCalendarViewOptions& settings) {
        settings.SetDayTime(L"2005031");  // 13 digits
        settings.SetMonthExpandedTime(L"20070801000000");
    });
    Open();
    CalDateTime first;
    view_->GetControl(kCalendarYearCtrl)->GetFirstDate(&first);
    EXPECT_EQ(first, CalDateTime(1998, 1, 1, 0, 0, 0));
    view_->GetControl(kCalendarMonthCtrl)->GetFirstDate(&first);
    EXPECT_EQ(first, CalDateTime(2005, 3, 1, 0, 0, 0));
    view_->GetControl(kCalendarExpandedCtrl)->GetFirstDate(&first);
    EXPECT_EQ(first, CalDateTime(2007, 8, 1, 0, 0, 0));
    // Both sides must agree: a day control that has rows must have its position set, and one that
    // is not laid out yet must have neither. The check therefore holds whether or not layout has
    // reached the hidden control.
    EXPECT_EQ(view_->GetControl(kCalendarDayCtrl)->GetPositionSet() == 1 ? 1 : 0,
              view_->GetControl(kCalendarDayCtrl)->GetRows() > 0 ? 1 : 0)
        << "today, at the end, once laid out";
}

TEST_F(CalendarViewModes, AStateCapturedAndCopiedRestoresIntoANewView) {
    StoreMode(kCalendarMonthViewMode);
    Open();
    // Range ends are inclusive and run to the last second of the day, so this one covers 2, 3 and
    // 4 March 2008 in full.
    view_->GetCalendarSelection().Add(CalendarRange{CalDateTime(2008, 3, 2, 0, 0, 0), CalDateTime(2008, 3, 4, 23, 59, 59)});
    view_->GetCalendarSelection().Add(CalendarRange{CalDateTime(2009, 1, 1, 0, 0, 0), CalDateTime(2009, 1, 31, 23, 59, 59)});
    view_->SetFocusDate(CalDateTime(2008, 3, 3, 0, 0, 0));
    SYSTEMTIME st{};
    st.wYear = 2007;
    st.wMonth = 5;
    st.wDay = 1;
    CalendarViewState given;
    given.valid = true;
    // Only the part named here is applied. The selection in this state is empty, and restoring it
    // as well would wipe out the two ranges added above.
    given.parts = CalendarViewState::kCollapsedMonthsPart;
    given.collapsedMonths = {CDBDate(st)};
    view_->Restore(given);
    view_->SetMode(kCalendarDayViewMode);
    CalendarViewState captured;
    view_->Capture(captured, CalendarViewState::kAllParts);
    // Goes through the copy constructor and then through assignment, and the result is used after
    // the view it came from is gone, so a state must own all it holds.
    const CalendarViewState copy = captured;
    CalendarViewState assigned;
    assigned = copy;
    Close();

    // A different mode is stored, so the new view opens on the year and can reach the day only
    // through the restored state.
    StoreMode(kCalendarYearViewMode);
    Open();
    view_->Restore(assigned);
    CalendarViewState again;
    view_->Capture(again, CalendarViewState::kAllParts);
    EXPECT_TRUE(again.valid);
    EXPECT_EQ(again.mode, kCalendarDayViewMode);
    EXPECT_EQ(view_->GetMode(), kCalendarDayViewMode);
    // Fatal, because the loop below indexes both ranges.
    ASSERT_EQ(again.selection.size(), 2u);
    EXPECT_EQ(view_->GetCalendarSelection().GetSize(), 2);
    EXPECT_EQ(view_->GetCalendarSelection().GetAt(1).End, CalDateTime(2009, 1, 31, 23, 59, 59));
    for (size_t i = 0; i < 2; ++i) {
        // Each side gets a timestamp of its own to fill, so reading one cannot disturb the other
        // before they are compared.
        CDBTimestamp a, b;
        EXPECT_EQ(again.selection[i].GetStartDate(a), captured.selection[i].GetStartDate(b));
        EXPECT_EQ(again.selection[i].GetEndDate(a), captured.selection[i].GetEndDate(b));
    }
    EXPECT_EQ(again.collapsedMonths, given.collapsedMonths);
    // The day of the focus date set in the first view, 3 March 2008.
    EXPECT_EQ(again.focusedDate.GetSystemTime().wDay, 3);
    EXPECT_EQ(again.focusedDate, captured.focusedDate);
    // A capture of one part holds that part only.
    CalendarViewState mode;
    view_->Capture(mode, CalendarViewState::kModePart);
    EXPECT_TRUE(mode.valid);
    EXPECT_TRUE(mode.selection.empty());
    EXPECT_TRUE(mode.collapsedMonths.empty());
    EXPECT_EQ(mode.parts, CalendarViewState::kModePart);
}

// The button's menu is the frame's date-field popup with the counted field checked.
TEST_F(CalendarViewModes, TheDateFieldMenuChecksTheCountedField) {
    StoreMode(kCalendarMonthViewMode);
    Open();
    // The host has no menu bar yet, so there is no popup to build from.
    EXPECT_EQ(view_->BuildDateFieldMenu(), nullptr) << "a frame without the commands";
    auto* dates = new wxMenu;
    for (int id = 12231; id <= 12234; ++id) dates->AppendCheckItem(id, wxString::Format("field %d", id));
    dates->AppendSeparator();
    dates->Append(12235, "options");
    auto* view = new wxMenu;
    view->AppendSubMenu(dates, "Calendar Dates");
    auto* bar = new wxMenuBar;
    bar->Append(view, "View");
    // The frame takes over the bar, and with it both menus, so none of them is deleted here.
    host_->SetMenuBar(bar);
    struct Case {
        int group, tag;
        // The last case names a field that none of the four items stands for, so every item must
        // come out unchecked.
        int checked;  // 0 for none
    } cases[] = {{2, 18, 12231}, {8, 76, 12232}, {1, 10, 12233}, {1, 11, 12234}, {3, 3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.checked);
        WithCalendarSettings(&frame_, [&](CCalendarViewOptions& settings) {
            settings.m_group = c.group;
            settings.m_field = c.tag;
        });
        // The caller deletes the returned menu, so it has to be a copy: the popup itself belongs
        // to the frame's bar and is needed again for the next case.
        std::unique_ptr<wxMenu> menu(view_->BuildDateFieldMenu());
        ASSERT_NE(menu, nullptr);
        // Four fields, the separator and the options item.
        EXPECT_EQ(menu->GetMenuItemCount(), 6u);
        for (int id = 12231; id <= 12234; ++id) EXPECT_EQ(menu->IsChecked(id), id == c.checked) << id;
        EXPECT_EQ(menu->FindItem(12231)->GetItemLabel(), "field 12231");
    }
}

// A command from outside goes to the shown control before the view.
TEST_F(CalendarViewModes, CommandsGoToTheShownControlFirst) {
    StoreMode(kCalendarMonthViewMode);
    Open();
    int month = 0, view = 0;
    view_->GetControl(kCalendarMonthCtrl)->Bind(wxEVT_MENU, [&](wxCommandEvent& e) {
        if (e.GetId() == 4711) ++month;
        // Skipping lets the command travel on to the view. The control is also the view's child,
        // so the count of exactly 1 below shows that the view does not handle it a second time.
        e.Skip();
    });
    view_->Bind(wxEVT_MENU, [&](wxCommandEvent& e) {
        if (e.GetId() == 4711) ++view;
    });
    wxCommandEvent command(wxEVT_MENU, 4711);
    command.SetEventObject(host_);
    // Given to the view and not to the control, so the control can see it first only if the view
    // offers it.
    view_->GetEventHandler()->ProcessEvent(command);
    EXPECT_EQ(month, 1);
    EXPECT_EQ(view, 1) << "skipped by the control, handled by the view";
}

// The box lights up under the pointer and goes back within the timer once the pointer leaves;
// the open list keeps the field's last look. Shots in the light and the dark scheme.
TEST_F(CalendarViewModes, TheModeBoxLightsUnderThePointerAndKeepsItsLookWhileOpen) {
    LetToolkitFollowUiColorScheme();
    for (const calendar_test::ShotScheme& scheme : calendar_test::kShotSchemes) {
        SCOPED_TRACE(scheme.name);
        // Applied before Open, so the box is drawn in this scheme from its first paint.
        ApplyUiColorScheme(scheme.scheme);
        StoreMode(kCalendarYearViewMode);
        Open();
        CCVComboBoxEx* box = view_->GetModeBox();
        ASSERT_TRUE(box->HasItemIcon(1));
        EXPECT_EQ(box->GetString(1), "Year");
        // Parks the pointer in the far corner, since it may still be over the place where the box
        // appears.
        host_->WarpPointer(host_->GetClientSize().x - 5, host_->GetClientSize().y - 5);
        ASSERT_TRUE(PumpUntil([&] { return box->GetLastField().IsOk() && !box->IsHot(); }));
        const wxImage normal = CaptureClient(box);
        Keep(normal, (std::string("calendar-mode-box-normal-") + scheme.name + ".png").c_str());

        // The pointer really moves there, and the motion event is sent as well so that the box
        // turns hot at once. The event alone would not do, because the box goes back to normal
        // when the pointer is elsewhere.
        box->WarpPointer(20, 10);
        wxMouseEvent motion(wxEVT_MOTION);
        motion.SetPosition(wxPoint(20, 10));
        motion.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(motion);
        EXPECT_TRUE(box->IsHot());
        EXPECT_TRUE(box->IsHotTimerRunning());
        wxImage hot;
        // The hot flag is set before the paint, so the screen is polled until more than 20 pixels
        // have the highlight colour.
        ASSERT_TRUE(PumpUntil([&] {
            hot = CaptureClient(box);
            return hot.IsOk() && calendar_test::DistinctColours(hot, UiColour(GetUiColorEntry(120))) > 20;
        }));
        Keep(hot, (std::string("calendar-mode-box-hot-") + scheme.name + ".png").c_str());

        box->Popup();
        ASSERT_TRUE(PumpUntil([&] { return box->IsPopupShown(); }));
        const wxBitmap before = box->GetLastField();
        const wxRect popup = box->GetPopupWindow()->GetScreenRect();
        // The list is a window of its own, outside the box's client area, so the shot is taken
        // from the screen over both rectangles.
        const wxRect both = box->GetScreenRect().Union(popup);
        wxImage open;
        ASSERT_TRUE(PumpUntil([&] {
            open = CaptureScreenArea(both);
            return open.IsOk() && popup.height > 40;
        }));
        Keep(open, (std::string("calendar-mode-box-open-") + scheme.name + ".png").c_str());
        // Refresh only marks the box for painting; Update makes the paint happen now, before the
        // comparison.
        box->Refresh();
        box->Update();
        // IsSameAs compares the shared bitmap data and not the pixels, so even a redraw with the
        // same look would be noticed.
        EXPECT_TRUE(box->GetLastField().IsSameAs(before)) << "nothing drawn anew while open";
        box->Dismiss();
        ASSERT_TRUE(PumpUntil([&] { return !box->IsPopupShown(); }));

        host_->WarpPointer(host_->GetClientSize().x - 5, host_->GetClientSize().y - 5);
        // The timer must stop as well as the light go out, or it would keep running with nothing
        // to watch.
        EXPECT_TRUE(PumpUntil([&] { return !box->IsHot() && !box->IsHotTimerRunning(); }));
        Close();
    }
}

}  // namespace
}  // namespace CalendarViewModesWindowTest_cpp
