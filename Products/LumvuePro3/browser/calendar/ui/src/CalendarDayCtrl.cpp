/*
 * Shows days split into hours, one grid cell per day, on top of the month control. The mouse
 * handling, the selection change and the drag preview stay in that parent class and meet the day's
 * own rules through methods such as HitTest, StartsDrag and FirstDateAfterPick. FirstDate and the
 * grid size decide which days are visible; the date arithmetic is left to helper functions that
 * also get the collection's first and last dates. RequestDateCounts asks the cache for the visible
 * span, and painting later reads those counts hour by hour, drawing a day off screen before
 * copying it to the window.
 */
#include "BrowserCalendarUI/CalendarDayCtrl.h"

#include <wx/dcmemory.h>

#include "BrowserCalendar/CalendarCache.h"
#include "BrowserCalendar/CalendarSelectionOps.h"
#include "BrowserCalendar/CalendarTexts.h"
#include "BrowserCalendarUI/CalendarView.h"
#include "Foundation/NumberFormat.h"
#include "Foundation/TestEvents.h"

namespace {

// Right and bottom count as lying just outside the rectangle, so no one is added: left 1 and right
// 21 give a width of 20.
wxRect FromRect(const RECT& r) { return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

CalDateTime DayStart(const CalDateTime& date) { return CalDateTime(date.year, date.month, date.day, 0, 0, 0); }

}  // namespace

CCalendarDayCtrl::CCalendarDayCtrl(CCalendarView* view, IBrowser* browser, CCalendarCache* cache)
    : CCalendarMonthCtrl(view, browser, cache) {
    // Runs after the month constructor has set its own kind, so the day kind is the one that
    // stays.
    SetKind(kCalendarDayCtrl);
}

// Combines the user's setting with the locale's AM text. Hit testing and painting both ask here,
// which keeps the clicked hours and the drawn hours in the same layout.
bool CCalendarDayCtrl::UsesTwentyFourHours() const {
    return CalendarDayUses24Hours(Use24HourClock != 0, GetUserLocale().amSymbol);
}

// -- The five operations ------------------------------------------------------------------------

int CCalendarDayCtrl::ScrollToPosition(int position) {
    // With no view the layout counts as not vertical.
    const bool vertical = View && View->IsVerticalLayout();
    SetFirstDate(CalendarDayScrollDate(position, UnitCount, Rows, Columns, vertical, EarliestDate, LatestDate));
    return 0;
}

void CCalendarDayCtrl::RequestDateCounts() {
    // Leaves before the old counts are cleared, so an unknown range or an empty grid does not lose
    // them.
    if (!IsRangeKnown() || Rows * Columns == 0) return;
    const CalendarRange range = CalendarDayCountRange(FirstDate, Rows * Columns, LatestDate);
    // Cleared before the request; the other way round would wipe counts the request had already
    // delivered.
    ClearDateCounts();
    if (Cache) Cache->RequestRange(range.Start, range.End, 2);
}

CalDateTime* CCalendarDayCtrl::HitTest(CalDateTime* out, int x, int y, int* kind, RECT* rect) {
    return AnswerHit(CalendarDayHitTest(HitGrid(), UsesTwentyFourHours(), x, y), out, kind, rect);
}

void CCalendarDayCtrl::ClampFirstVisibleDate() {
    if (ClampCalendarDayFirstDate(&FirstDate, Rows * Columns, EarliestDate, LatestDate)) PositionSet = 1;
}

void CCalendarDayCtrl::EnsureSelectionVisible() {
    const CalendarRangeList* selection = Selection();
    CalDateTime moved;
    // The span is raised to one day while the grid has no cells. The value in moved counts only
    // when the helper returns true, which is why a false result returns without touching the first
    // date.
    if (!selection || !CalendarDayFirstDateForSelection(*selection, FirstDate, std::max(Rows * Columns, 1), &moved))
        return;
    MoveFirstDate(moved);
}

// Selects the whole day whatever time date carries: 5 March 14:30 becomes 5 March 00:00:00 to
// 23:59:59. The first date changes only if the helper finds that the day needs it; otherwise
// nullptr tells SelectRange to leave it alone.
void CCalendarDayCtrl::SelectDate(CalDateTime date) {
    CalDateTime moved;
    const bool move = CalendarFirstDateToShow(kCalendarDayCtrl, FirstDate, date, std::max(Rows * Columns, 1), &moved);
    SelectRange({DayStart(date), CalDateTime(date.year, date.month, date.day, 23, 59, 59)}, move ? &moved : nullptr);
}

// The parent's press, motion and release handlers ask this, so a kind left out here neither begins
// a drag nor extends one. The AM and PM labels take the place that the weekday header has in the
// month control.
bool CCalendarDayCtrl::StartsDrag(int kind) const {
    return kind == kCalendarHitTitle || kind == kCalendarHitAmLabel || kind == kCalendarHitPmLabel ||
           kind == kCalendarHitDay;
}

CalDateTime CCalendarDayCtrl::FirstDateAfterPick(const CalDateTime& chosen) const {
    return CalendarDayFirstDateAfterPick(chosen, PressedDate, FirstDate, Rows * Columns, EarliestDate, LatestDate);
}

// -- Painting -----------------------------------------------------------------------------------

void CCalendarDayCtrl::Draw(wxDC& dc) {
    const wxRect content = GetContentRect();
    FillRect(dc, content, GetColor(kMargin));
    if (Rows == 0 || Columns == 0) {
        DrawEmpty(dc, GetGridRect());
        return;
    }
    const bool twentyFour = UsesTwentyFourHours();
    CalDateTime day = DayStart(FirstDate);
    for (int row = 0; row < Rows; ++row) {
        for (int column = 0; column < Columns; ++column) {
            // Days of years outside the collection keep the margin's colour.
            if (day.year >= EarliestDate.year && day.year <= LatestDate.year)
                DrawDay(column, row, dc, day, twentyFour);
            // Advances for skipped days too, so a cell's day depends on its place alone: with
            // three columns, row 1, column 0 is the first date plus 3 days.
            day = CalendarAddDays(day, 1);
        }
    }
}

// Works in coordinates relative to the cell until the bitmap is copied to target at the end.
// Painting also sets HoverTitleDate, which the motion handler needs in order to notice that the
// pointer has left a framed title.
void CCalendarDayCtrl::DrawDay(int column, int row, wxDC& target, const CalDateTime& day, bool twentyFour) {
    const wxRect cell = GetCellRect(column, row);
    const int W = cell.width, H = cell.height;
    if (W <= 0 || H <= 0 || !View) return;
    // Kept between calls and made again only for another cell size. The check above keeps a zero
    // or negative size from reaching Create.
    if (!m_dayBitmap.IsOk() || m_dayBitmap.GetWidth() != W || m_dayBitmap.GetHeight() != H) m_dayBitmap.Create(W, H);
    wxMemoryDC dc(m_dayBitmap);
    const CCalendarFonts& fonts = View->GetFonts();
    const CalendarDayPaintLayout lines = CalendarDayPaintLines(W, H, twentyFour);
    const UserLocale& locale = GetUserLocale();

    // 1. The margins round the block.
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxColour margin = GetColor(kMargin);
    FillRect(dc, wxRect(0, 0, W, H), margin);

    // 2. The counts of the day's hours.
    int counts[24] = {};
    int total = 0;
    // Stores and sums in one step: 2 items at hour 9 and 3 at hour 14 give a total of 5.
    for (int h = 0; h < 24; ++h) total += counts[h] = GetDateCount(CalDateTime(day.year, day.month, day.day, h, 0, 0));

    // 3. The title: the short date, framed while the pointer is over it, and the day's count.
    const wxRect title = FromRect(lines.Title);
    FillRect(dc, title, GetColor(kTitleFill));
    // Made relative to the cell because the title is measured from the bitmap's corner: a pointer
    // at 110, 45 over a cell at 100, 40 becomes 10, 5.
    const wxPoint pointer = ScreenToClient(wxGetMousePosition()) - cell.GetTopLeft();
    if (title.Contains(pointer)) {
        DrawHoverFrame(dc, title);
        HoverTitleDate = CalDateTime(day.year, day.month, day.day, 12, 0, 0);
    }
    const wxString text = CalendarTipText(1, day, true, CalendarYearMonthPattern(), locale);
    DrawTitleText(dc, title, text, total);

    // 4. The AM and PM labels of the 12-hour layout, selected as their half days are.
    const bool focused = FindFocus() == this;
    const wxColour selectedFill = GetColor(focused ? kSelectionFocused : kSelectionUnfocused);
    const wxColour selectedText = GetColor(focused ? kSelectedTextFocused : kSelectedTextUnfocused);
    if (!twentyFour) {
        dc.SetFont(fonts.Normal);
        // Holds references into lines and locale, both of which outlive the loop.
        const struct {
            const RECT& rect;
            const std::wstring& name;
            int hour;
        } halves[] = {{lines.AmLabel, locale.amSymbol, 0}, {lines.PmLabel, locale.pmSymbol, 12}};
        for (const auto& half : halves) {
            const wxRect box = FromRect(half.rect);
            // Adding 11 hours reaches the end of the half day: 0 gives 00:00:00 to 11:59:59, and
            // 12 gives 12:00:00 to 23:59:59.
            const bool selected = ShownSelected(CalDateTime(day.year, day.month, day.day, half.hour, 0, 0),
                                                CalDateTime(day.year, day.month, day.day, half.hour + 11, 59, 59));
            FillRect(dc, box, selected ? selectedFill : GetColor(kTitleFill));
            dc.SetTextForeground(selected ? selectedText : GetColor(kWeekdayNames));
            dc.DrawLabel(half.name, box, wxALIGN_CENTER);
        }
    }

    // 5. The rule under the labels and 6. the frame.
    dc.SetPen(wxPen(GetColor(kGridPen)));
    dc.DrawLine(1, 2 * lines.LineHeight, lines.GridRight, 2 * lines.LineHeight);
    dc.SetPen(wxPen(GetColor(kFrameBrush)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, W - 5, H - 7);

    // 7.-9. The hours: the hour's text, its count in bold, the selection's colours.
    bool bold = false;
    dc.SetFont(fonts.Normal);
    for (int h = 0; h < 24; ++h) {
        const wxRect box = FromRect(lines.Hours[h]);
        // An hour without room in the layout gets neither text nor count.
        if (box.width <= 0 || box.height <= 0) continue;
        const bool withItems = counts[h] > 0;
        const bool selected = ShownSelected(CalDateTime(day.year, day.month, day.day, h, 0, 0),
                                            CalDateTime(day.year, day.month, day.day, h, 59, 59));
        FillRect(dc, box, selected ? selectedFill : GetColor(kCellFill));
        dc.SetTextForeground(selected ? selectedText : GetColor(withItems ? kNumberWithItems : kEmptyNumber));
        // Needed only after an hour with items, whose count left the bold font in the dc.
        if (bold) dc.SetFont(fonts.Normal), bold = false;
        // Takes 2 pixels off the left and 3 off the right: a box at x 10, 30 wide, leaves 25 from
        // x 12. The hour and its count share this space from opposite ends.
        const wxRect inner(box.x + 2, box.y, box.width - 5, box.height);
        dc.DrawLabel(CalendarDayHourText(h, twentyFour), inner, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
        if (withItems) {
            dc.SetFont(fonts.Bold);
            bold = true;
            dc.DrawLabel(wxString::Format("%d", counts[h]), inner, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        }
    }
    // A rule between the columns, so that a count is not read as the next column's hour.
    dc.SetPen(wxPen(GetColor(kGridPen)));
    // Three rules part four columns; the x comes from the first hour of column k, so it follows
    // the layout's order of hours.
    for (int k = 1; k < 4; ++k) {
        const int x = lines.Hours[CalendarDayHourAt(k, 0)].left;
        dc.DrawLine(x, lines.Hours[0].top, x, lines.GridBottom);
    }
    // The bitmap has to leave the memory dc before another dc draws it.
    dc.SelectObject(wxNullBitmap);
    target.DrawBitmap(m_dayBitmap, cell.GetTopLeft());

    if (test_events::Enabled()) {
        std::string drawn;
        for (int h = 0; h < 24; ++h) {
            // Lists just the hours with items, for example 9:2,14:3.
            if (counts[h] > 0) drawn += (drawn.empty() ? "" : ",") + std::to_string(h) + ":" + std::to_string(counts[h]);
        }
        const wxPoint screen = ClientToScreen(cell.GetTopLeft());
        test_events::Event("calendar day painted")
            .Add("year", day.year)
            .Add("month", day.month)
            .Add("day", day.day)
            .Add("count", total)
            .Add("hours", drawn)
            .Add("layout", twentyFour ? 24 : 12)
            .Add("x", screen.x)
            .Add("y", screen.y)
            .Add("width", W)
            .Add("height", H);
    }
}
