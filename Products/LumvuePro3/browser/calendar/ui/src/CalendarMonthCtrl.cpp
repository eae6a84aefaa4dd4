/*
 * Shows a grid of months and holds the mouse, selection and scrolling behaviour that the day
 * control inherits. FirstDate fixes what the grid shows; after it moves, the window is repainted,
 * the scroll position synchronised and the counts of the new span requested. A press stores a drag
 * in DragKind, DragAnchor and DragEnd, motion moves its end, and painting combines it with the
 * selection through ShownSelected. The release settles the final end and then passes control to
 * the base class. HitTest, StartsDrag and FirstDateAfterPick are where the day control puts its
 * own rules.
 */
#include "BrowserCalendarUI/CalendarMonthCtrl.h"

#include <wx/control.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

#include "BrowserCalendar/CalendarCache.h"
#include "BrowserCalendar/CalendarGrid.h"
#include "BrowserCalendar/CalendarSelectionOps.h"
#include "BrowserCalendar/CalendarTexts.h"
#include "BrowserCalendarUI/CalendarView.h"
#include "Foundation/TestEvents.h"

namespace {

// A rectangle given by its edges, as the cell's lines are.
wxRect Edges(int left, int top, int right, int bottom) { return wxRect(left, top, right - left, bottom - top); }

// The transparent pen avoids an outline. The dc keeps this pen and brush afterwards, so code that
// draws lines next must set its own.
void Fill(wxDC& dc, const wxRect& rect, const wxColour& colour) {
    dc.SetBrush(wxBrush(colour));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
}

}  // namespace

CCalendarMonthCtrl::CCalendarMonthCtrl(CCalendarView* view, IBrowser* browser, CCalendarCache* cache)
    : CCalendarBaseCtrl(view, browser, cache) {
    SetKind(kCalendarMonthCtrl);
}

bool CCalendarMonthCtrl::Create(wxWindow* parent, wxWindowID id) {
    if (!CCalendarBaseCtrl::Create(parent, id)) return false;
    // Bound after the base: these run first, and a skipped motion reaches the base's tip.
    Bind(wxEVT_PAINT, &CCalendarMonthCtrl::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CCalendarMonthCtrl::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CCalendarMonthCtrl::OnLeftDoubleClick, this);
    Bind(wxEVT_RIGHT_DOWN, &CCalendarMonthCtrl::OnRightDown, this);
    Bind(wxEVT_MOTION, &CCalendarMonthCtrl::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CCalendarMonthCtrl::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CCalendarMonthCtrl::OnCaptureLost, this);
    return true;
}

// -- The five operations ------------------------------------------------------------------------

int CCalendarMonthCtrl::ScrollToPosition(int position) {
    const bool vertical = View && View->IsVerticalLayout();
    SetFirstDate(CalendarMonthScrollDate(position, UnitCount, Rows, Columns, vertical, EarliestDate, LatestDate));
    return 0;
}

void CCalendarMonthCtrl::RequestDateCounts() {
    // An unknown range or an empty grid returns before ClearDateCounts, so the counts at hand
    // survive.
    if (!IsRangeKnown() || Rows * Columns == 0) return;
    const CalendarRange range = CalendarMonthCountRange(FirstDate, Rows * Columns, LatestDate);
    ClearDateCounts();
    if (Cache) Cache->RequestRange(range.Start, range.End, 1);
}

CalDateTime* CCalendarMonthCtrl::HitTest(CalDateTime* out, int x, int y, int* kind, RECT* rect) {
    return AnswerHit(CalendarMonthHitTest(HitGrid(), x, y), out, kind, rect);
}

void CCalendarMonthCtrl::ClampFirstVisibleDate() {
    // The repaint and the request for counts are not done here; PositionSet is raised only if the
    // helper returns true.
    if (ClampCalendarMonthFirstDate(&FirstDate, Rows * Columns, EarliestDate, LatestDate)) PositionSet = 1;
}

void CCalendarMonthCtrl::EnsureSelectionVisible() {
    const CalendarRangeList* selection = Selection();
    CalDateTime moved;
    // While the grid has no cells the span is taken as one month rather than none.
    if (!selection || !CalendarMonthFirstDateForSelection(*selection, FirstDate, std::max(Rows * Columns, 1), &moved))
        return;
    MoveFirstDate(moved);
}

// FirstDate has to be set first, because RequestDateCounts works out its range from it.
void CCalendarMonthCtrl::MoveFirstDate(const CalDateTime& first) {
    FirstDate = first;
    PositionSet = 1;
    Refresh(false);
    SyncScrollPosition();
    RequestDateCounts();
}

// -- Selecting ----------------------------------------------------------------------------------

void CCalendarMonthCtrl::SelectDate(CalDateTime date) {
    CalDateTime moved;
    const bool move = CalendarMonthFirstDateShowing(FirstDate, std::max(Rows * Columns, 1), date, &moved);
    // The month's length takes care of leap years: 10 February 2024 selects 10 to 29 February, up
    // to 23:59:59.
    const int last = CalDateTime::GetDaysInMonth(date.year, date.month);
    SelectRange({CalDateTime(date.year, date.month, date.day, 0, 0, 0), CalDateTime(date.year, date.month, last, 23, 59, 59)},
                move ? &moved : nullptr);
}

// Replaces the whole selection by range and, when first is given, moves the first date in the same
// step, so that a single repaint and a single request for counts cover both changes.
void CCalendarMonthCtrl::SelectRange(const CalendarRange& range, const CalDateTime* first) {
    CalendarRangeList* selection = Selection();
    if (!selection) return;
    // Copied before RemoveAll, since the comparison at the end needs the selection as it was.
    View->GetPreviousSelection() = *selection;
    selection->RemoveAll();
    if (first) {
        FirstDate = *first;
        PositionSet = 1;
    }
    selection->Add(range);
    View->SetFocusDate(range.Start);
    Refresh(false);
    SyncScrollPosition();
    RequestDateCounts();
    if (*selection == View->GetPreviousSelection()) return;  // nothing new to list
    View->GetPreviousSelection() = *selection;
    StartBrowse();
}

// Acts only on a selection of exactly one range that begins and ends on the same date. 5 March
// 00:00:00 to 23:59:59 passes, while 5 to 6 March, or two separate days, does nothing.
void CCalendarMonthCtrl::OpenSelectedDay() {
    const CalendarRangeList* selection = Selection();
    if (!selection || selection->GetSize() != 1) return;
    const CalendarRange& range = selection->GetAt(0);
    if (range.Start.year != range.End.year || range.Start.month != range.End.month || range.Start.day != range.End.day)
        return;
    // The day is handed over before the switch, and without its time of day.
    View->ShowDayInDayView(CalDateTime(range.Start.year, range.Start.month, range.Start.day, 0, 0, 0));
    View->SwitchToDayView();
}

// -- Painting -----------------------------------------------------------------------------------

void CCalendarMonthCtrl::OnPaint(wxPaintEvent&) {
    LoadColors();  // the scheme may have changed since the last paint
    wxAutoBufferedPaintDC dc(this);
    Draw(dc);
}

void CCalendarMonthCtrl::Draw(wxDC& dc) {
    const wxRect content = GetContentRect();
    Fill(dc, content, GetColor(kMargin));
    if (Rows == 0 || Columns == 0) {
        DrawEmpty(dc, GetGridRect());
        return;
    }
    int year = FirstDate.year, month = FirstDate.month;
    for (int row = 0; row < Rows; ++row) {
        for (int column = 0; column < Columns; ++column) {
            // Months of years outside the collection keep the margin's colour.
            if (year >= EarliestDate.year && year <= LatestDate.year) DrawMonth(column, row, dc, year, month);
            // Steps on for months left blank as well, so the cells keep their places: after
            // December 2023 comes January 2024.
            if (++month > 12) month = 1, ++year;
        }
    }
}

void CCalendarMonthCtrl::FillRect(wxDC& dc, const wxRect& rect, const wxColour& colour) { Fill(dc, rect, colour); }

// Light lines at the left and top and dark ones at the right and bottom make the title look
// raised.
void CCalendarMonthCtrl::DrawHoverFrame(wxDC& dc, const wxRect& title) const {
    dc.SetPen(wxPen(GetColor(kHoverLight)));
    dc.DrawLine(title.GetLeft(), title.GetBottom(), title.GetLeft(), title.GetTop());
    dc.DrawLine(title.GetLeft(), title.GetTop(), title.GetRight(), title.GetTop());
    dc.SetPen(wxPen(GetColor(kHoverDark)));
    dc.DrawLine(title.GetRight(), title.GetTop(), title.GetRight(), title.GetBottom());
    // A wxDC line leaves out its end point, so it runs one pixel further to include the bottom
    // left corner.
    dc.DrawLine(title.GetRight(), title.GetBottom(), title.GetLeft() - 1, title.GetBottom());
}

// Puts the count at the right in bold and gives the text the room that is left, shortened with an
// ellipsis if need be. A total of 0 shows no number, and the text gets the whole width in the
// plain title font.
void CCalendarMonthCtrl::DrawTitleText(wxDC& dc, const wxRect& title, const wxString& text, int total) const {
    const CCalendarFonts& fonts = View->GetFonts();
    const wxRect tt = title.Deflate(2, 0);
    dc.SetTextForeground(GetColor(kTitleText));
    if (total > 0) {
        dc.SetFont(fonts.Bold);
        dc.SetTextForeground(GetColor(kCountText));
        const wxString count = wxString::Format("%d", total);
        const int cw = dc.GetTextExtent(count).x;
        dc.DrawLabel(count, Edges(tt.GetRight() + 1 - cw - 1, tt.y, tt.GetRight(), tt.GetBottom() + 1),
                     wxALIGN_CENTER_VERTICAL);
        // Set before the text is shortened, because Ellipsize measures with the font the dc holds
        // at that moment.
        dc.SetFont(fonts.BoldTitle);
        dc.SetTextForeground(GetColor(kTitleText));
        // A title of 96 pixels with a count 12 wide leaves 96 - 12 + 1 = 85 for the text.
        const int room = tt.width - cw + 1;
        dc.DrawLabel(wxControl::Ellipsize(text, dc, wxELLIPSIZE_END, room), wxRect(tt.x, tt.y, room, tt.height),
                     wxALIGN_CENTER_VERTICAL);
    } else {
        dc.SetFont(fonts.Title);
        dc.DrawLabel(wxControl::Ellipsize(text, dc, wxELLIPSIZE_END, tt.width), tt, wxALIGN_CENTER_VERTICAL);
    }
    // DrawMonth draws its weekday header without setting a font and so relies on this one.
    dc.SetFont(fonts.Title);
}

// With East Asian fonts the formatter builds the text and fullName plays no part. Otherwise the
// name comes from a table counted from 0, so month must be 1 to 12: March is entry 2.
wxString CCalendarMonthCtrl::MonthTitle(int year, int month, bool fullName) const {
    if (View && View->GetFonts().IsEastAsian()) {
        wchar_t buffer[kCalendarMonthNameSize];
        FormatYearMonth(CalDateTime(year, month, 1, 0, 0, 0), buffer, kCalendarMonthNameSize);
        return buffer;
    }
    const CalendarNameTables& names = CalendarNames();
    const auto& table = fullName ? names.MonthNames : names.ShortMonthNames;
    return wxString::Format("%s %d", wxString(table[size_t(month - 1)]), year);
}

// Returns null unless the button is down on a kind that can be dragged, and leaves out alone in
// that case. Otherwise the result points at out, so it is valid as long as the caller's object is.
const CalendarDragPreview* CCalendarMonthCtrl::DragPreview(CalendarDragPreview& out) const {
    if (!ButtonDown || !StartsDrag(DragKind)) return nullptr;
    out = CalendarDragPreview{DragKind, DragAnchor, DragEnd, Adding != 0, (KeyFlags & kControlKey) != 0, StartOfWeek,
                              Kind == kCalendarDayCtrl ? kCalendarDayCtrl : kCalendarMonthCtrl};
    return &out;
}

bool CCalendarMonthCtrl::StartsDrag(int kind) const {
    return kind == kCalendarHitTitle || kind == kCalendarHitWeekdays || kind == kCalendarHitDay;
}

// A title stands for its month, so a press on March 2024 puts the end at 1 March 2024, 00:00:00;
// other kinds keep the pressed date.
CalDateTime CCalendarMonthCtrl::DragEndAtPress(int kind, const CalDateTime& pressed) const {
    return kind == kCalendarHitTitle ? CalDateTime(pressed.year, pressed.month, 1, 0, 0, 0) : pressed;
}

CalDateTime CCalendarMonthCtrl::FirstDateAfterPick(const CalDateTime& chosen) const {
    return CalendarMonthFirstDateAfterPick(chosen, PressedDate, FirstDate, Rows * Columns, EarliestDate, LatestDate);
}

// Tells whether a span is to be painted as selected, with a running drag taken into account. The
// day control asks it for hours and half days, this one for days.
bool CCalendarMonthCtrl::ShownSelected(const CalDateTime& start, const CalDateTime& end) const {
    CalendarDragPreview preview;
    const CalendarDragPreview* drag = DragPreview(preview);
    const CalendarRangeList* selection = Selection();
    // Stands in for a missing selection, so that a drag can still be shown.
    static const CalendarRangeList none;
    return CalendarShownSelected(selection ? *selection : none, drag, start, end);
}

void CCalendarMonthCtrl::DrawMonth(int column, int row, wxDC& target, int year, int month) {
    const wxRect cell = GetCellRect(column, row);
    const int W = cell.width, H = cell.height;
    if (W <= 0 || H <= 0 || !View) return;
    if (!m_monthBitmap.IsOk() || m_monthBitmap.GetWidth() != W || m_monthBitmap.GetHeight() != H)
        m_monthBitmap.Create(W, H);
    wxMemoryDC dc(m_monthBitmap);
    const CCalendarFonts& fonts = View->GetFonts();
    const CalendarMonthLines lines = CalendarMonthPaintLines(W, H);
    const int w = lines.ColumnWidth, h = lines.LineHeight;

    dc.SetFont(fonts.Title);
    dc.SetTextForeground(GetColor(kTitleText));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxColour margin = GetColor(kMargin);
    // The four strips leave out a block of 7 columns by 8 lines, which the title, the header and
    // the six weeks fill themselves. With w 20 and h 15 that block covers x 1 to 140 and y 1 to
    // 120.
    Fill(dc, Edges(0, 0, 1, H), margin);
    Fill(dc, Edges(1 + 7 * w, 0, W, H), margin);
    Fill(dc, Edges(0, 0, W, 1), margin);
    Fill(dc, Edges(0, 1 + 8 * h, W, H), margin);

    // The title, framed while the pointer is over it.
    const wxRect title = Edges(1, 1, 1 + 7 * w, 1 + h);
    Fill(dc, title, GetColor(kTitleFill));
    // The frame depends on where the pointer is at painting time, so OnMotion only has to ask for
    // a repaint.
    const wxPoint pointer = ScreenToClient(wxGetMousePosition()) - cell.GetTopLeft();
    if (title.Contains(pointer)) {
        DrawHoverFrame(dc, title);
        HoverTitleDate = CalDateTime(year, month, 1, 12, 0, 0);
    }
    const CalendarNameTables& names = CalendarNames();
    const wxString text = MonthTitle(year, month, false);

    const int days = CalDateTime::GetDaysInMonth(year, month);
    // Sized so that the day itself is the index, 1 to 31; entry 0 is unused.
    int counts[32] = {};
    int total = 0;
    for (int d = 1; d <= days; ++d) total += counts[d] = GetDateCount(CalDateTime(year, month, d, 0, 0, 0));
    DrawTitleText(dc, title, text, total);

    // The weekday header: one letter, or the whole name where the names are one character.
    dc.SetTextForeground(GetColor(kWeekdayNames));
    for (int i = 0; i < 7; ++i) {
        const wxRect box = Edges(1 + i * w, 1 + h, 1 + (i + 1) * w, 1 + 2 * h);
        Fill(dc, box, GetColor(kTitleFill));
        // Turns the table so that the week begins at StartOfWeek: with 1, column 0 shows entry 1
        // and column 6 wraps round to entry 0.
        const std::wstring& name = names.WeekdayNames[size_t((i + StartOfWeek) % 7)];
        const wxString shown = fonts.IsEastAsian() ? wxString(name) : wxString(name.substr(0, 1));
        dc.DrawLabel(shown, box, wxALIGN_CENTER);
    }
    dc.SetPen(wxPen(GetColor(kGridPen)));
    dc.DrawLine(1, 2 * h, 1 + 7 * w, 2 * h);
    dc.SetPen(wxPen(GetColor(kFrameBrush)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, W - 5, H - 7);

    // The days.
    const bool focused = FindFocus() == this;
    const int d0 = CalendarMonthFirstCellDay(year, month, StartOfWeek);
    dc.SetFont(fonts.Normal);
    bool bold = false;
    // Six weeks are enough for the longest case: 31 days starting in the last column need 6 + 31 =
    // 37 of the 42 cells.
    for (int r = 0; r < 6; ++r) {
        for (int i = 0; i < 7; ++i) {
            // The first cell may stand for a day before the 1st. With d0 at -2, three cells stay
            // blank, the 1st falls in the fourth column, and the second row begins with the 5th.
            const int d = d0 + 7 * r + i;
            const wxRect box = Edges(1 + i * w, 1 + (2 + r) * h, 1 + (i + 1) * w, 1 + (3 + r) * h);
            if (d < 1 || d > days) {
                Fill(dc, box, GetColor(kCellFill));
                continue;
            }
            const bool withItems = counts[d] > 0;
            // Changes the font only when it differs from the last day's; bold must keep matching
            // what the dc holds, starting from Normal above.
            if (withItems != bold) {
                dc.SetFont(withItems ? fonts.Bold : fonts.Normal);
                bold = withItems;
            }
            const CalDateTime start(year, month, d, 0, 0, 0), end(year, month, d, 23, 59, 59);
            const wxString number = wxString::Format("%d", d);
            if (ShownSelected(start, end)) {
                Fill(dc, box, GetColor(focused ? kSelectionFocused : kSelectionUnfocused));
                dc.SetTextForeground(GetColor(focused ? kSelectedTextFocused : kSelectedTextUnfocused));
            } else {
                Fill(dc, box, GetColor(kCellFill));
                dc.SetTextForeground(GetColor(withItems ? kNumberWithItems : kEmptyNumber));
            }
            dc.DrawLabel(number, box, wxALIGN_CENTER);
        }
    }
    // Taken out of the memory dc first, because target draws the bitmap next.
    dc.SelectObject(wxNullBitmap);
    target.DrawBitmap(m_monthBitmap, cell.GetTopLeft());

    if (test_events::Enabled()) {
        std::string drawn;
        for (int d = 1; d <= days; ++d) {
            // Names the days with items and their counts, for example 3:2,17:5.
            if (counts[d] > 0) drawn += (drawn.empty() ? "" : ",") + std::to_string(d) + ":" + std::to_string(counts[d]);
        }
        const wxPoint screen = ClientToScreen(cell.GetTopLeft());
        test_events::Event("calendar month painted")
            .Add("year", year)
            .Add("month", month)
            .Add("count", total)
            .Add("days", drawn)
            .Add("x", screen.x)
            .Add("y", screen.y)
            .Add("width", W)
            .Add("height", H);
    }
}

// -- The mouse ----------------------------------------------------------------------------------

void CCalendarMonthCtrl::OnLeftDown(wxMouseEvent& event) {
    SetFocus();
    ButtonDown = 1;
    // A new press drops the mark of an earlier double click, which would otherwise swallow this
    // press's release.
    m_releaseOpensDay = false;
    int kind = 0;
    HitTest(&PressedDate, event.GetX(), event.GetY(), &kind, nullptr);
    // The strip starts no drag, but storing its kind keeps Release from taking the press for a
    // click on nothing and clearing the selection.
    if (kind == kCalendarHitStrip) DragKind = kCalendarHitStrip;
    if (StartsDrag(kind)) {
        BeginDrag(event, kind, PressedDate, DragEndAtPress(kind, PressedDate));
        if (View) View->SetFocusDate(FocusDate);
    } else if (kind != kCalendarHitNothing && View) {
        View->SetFocusDate(FocusDate);
    }
    event.Skip();
}

void CCalendarMonthCtrl::OnMotion(wxMouseEvent& event) {
    CalDateTime date;
    int kind = 0;
    HitTest(&date, event.GetX(), event.GetY(), &kind, nullptr);
    if (ButtonDown && DragKind != 0) {
        // The end moves only over a kind that the drag follows and to a date other than the last,
        // so motion within one day repaints nothing.
        if (StartsDrag(DragKind) && DragFollows(DragKind, kind) && date != DragEnd) {
            DragEnd = date;
            Refresh(false);
        }
        const int flags = MouseKeyFlags(event);
        // Refresh just marks the window for painting, so the preview drawn later already reads the
        // flags stored on the next line.
        if (flags != KeyFlags) Refresh(false);  // Ctrl pressed or let go turns the preview
        KeyFlags = flags;
    } else if (!ButtonDown) {
        // The framed title follows the pointer; painting sets the date of the framed one.
        const bool onTitle = kind == kCalendarHitTitle;
        // A repaint is asked for in three cases: the pointer left the framed title, went straight
        // to another one, or came onto a title with none framed. Motion within one title costs no
        // painting.
        if (IsCalendarDateSet(HoverTitleDate) && !onTitle) {
            HoverTitleDate = CalDateTime(0, 0, 0, 12, 0, 0);
            Refresh(false);
        } else if (IsCalendarDateSet(HoverTitleDate) && onTitle && !SameTitle(date, HoverTitleDate)) {
            Refresh(false);
        } else if (!IsCalendarDateSet(HoverTitleDate) && onTitle) {
            Refresh(false);
        }
    }
    event.Skip();
}

void CCalendarMonthCtrl::OnLeftUp(wxMouseEvent& event) {
    Release(event.GetPosition(), event.ControlDown());
    event.Skip();
}

void CCalendarMonthCtrl::OnCaptureLost(wxMouseCaptureLostEvent&) {
    // The toolkit took the pointer away: the drag ends where it had got to.
    Release(ScreenToClient(wxGetMousePosition()), wxGetKeyState(WXK_CONTROL));
}

void CCalendarMonthCtrl::ReleaseCapture() {
    // ReleaseMouse may be called only by the window that holds the capture.
    if (HasCapture()) ReleaseMouse();
}

// Ends a press for OnLeftUp and OnCaptureLost alike. A release with no press or double click
// behind it returns at once, so one that began in another window changes nothing here.
void CCalendarMonthCtrl::Release(const wxPoint& at, bool control) {
    if (!ButtonDown && !DoubleClicked) return;
    if (m_releaseOpensDay) {
        // The day view has the day: this release neither clears nor changes the selection.
        m_releaseOpensDay = false;
        // The flags are cleared before the capture is given up, so a further Release caused by
        // that would return at its first line.
        ButtonDown = DoubleClicked = DragKind = 0;
        ReleaseCapture();
        return;
    }
    CalendarRangeList* selection = Selection();
    if (DragKind == kCalendarHitNothing) {
        // A click on no day, header or title clears the selection.
        EmptySelectionOnRelease();
    } else if (StartsDrag(DragKind)) {
        CalDateTime date;
        int kind = 0;
        HitTest(&date, at.x, at.y, &kind, nullptr);
        // The button can come up at a place that no motion event reported, so the end is brought
        // up to date before the weekday columns are completed from it.
        if (DragFollows(DragKind, kind) && date != DragEnd) DragEnd = date;
        if (DragKind == kCalendarHitWeekdays && selection) {
            CompleteCalendarWeekdayColumns(*selection, DragAnchor, DragEnd, StartOfWeek, control && !Adding);
        }
    }
    // Comes last, when DragEnd is final and whole weekday columns are in the selection.
    CCalendarBaseCtrl::OnLButtonUp(control);
}

void CCalendarMonthCtrl::OnLeftDoubleClick(wxMouseEvent& event) {
    SetFocus();
    // The toolkit sends a double click in place of the second press, so ButtonDown is not set
    // here; this flag is what lets the following release through.
    DoubleClicked = 1;
    int kind = 0;
    HitTest(&PressedDate, event.GetX(), event.GetY(), &kind, nullptr);
    if (kind == kCalendarHitTitle || kind == kCalendarHitWeekdays || kind == kCalendarHitStrip) DragKind = kind;
    // The day control inherits this handler, and the test of Kind keeps it from opening a day from
    // within itself.
    if (kind == kCalendarHitDay && Kind != kCalendarDayCtrl) {
        // The first click's hand-over is dropped: the day view lists the day.
        CancelBrowse();
        const int mode = View ? View->GetMode() : -1;
        OpenSelectedDay();
        // OpenSelectedDay may decline, for instance with two ranges selected. Comparing the mode
        // before and after shows whether the view really changed, and the next release is
        // swallowed only then.
        m_releaseOpensDay = View && View->GetMode() != mode;
    }
    event.Skip();
}

void CCalendarMonthCtrl::OnRightDown(wxMouseEvent& event) {
    SetFocus();
    int kind = 0;
    HitTest(&PressedDate, event.GetX(), event.GetY(), &kind, nullptr);
    if (kind != kCalendarHitTitle) {
        event.Skip();  // the toolkit then asks for the context menu (the expanded month's day menu)
        return;
    }
    // Waits here until the list has closed. An unchanged date means a cancelled list or a pick of
    // the same date, and the grid stays put in either case.
    const CalDateTime chosen = TrackCalendarMenu(event.GetPosition(), PressedDate, TitleMenuLevel());
    if (chosen == PressedDate) return;
    // Set before the calls below, since the request for counts starts from it.
    FirstDate = FirstDateAfterPick(chosen);
    Refresh(false);
    SyncScrollPosition();
    RequestDateCounts();
}
