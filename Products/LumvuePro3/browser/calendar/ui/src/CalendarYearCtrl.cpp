/*
 * Shows the collection as a grid of year blocks, each with a header and twelve months, and lets
 * the user select by dragging over either. The arithmetic of blocks, hits, scrolling and clamping
 * is left to shared calendar functions; this control applies their results to FirstDate, then
 * repaints, moves the scroll bar and asks for new counts. A press sets the drag's start, motion
 * moves its end and painting shows the outcome as a preview, until Release passes the drag to the
 * base class. A double click on a month hands it to the view's month control, and the release that
 * follows is then swallowed.
 */
#include "BrowserCalendarUI/CalendarYearCtrl.h"

#include <wx/dcbuffer.h>

#include "BrowserCalendar/CalendarCache.h"
#include "BrowserCalendar/CalendarGrid.h"
#include "BrowserCalendar/CalendarSelectionOps.h"
#include "BrowserCalendar/CalendarTexts.h"
#include "BrowserCalendarUI/CalendarView.h"
#include "Foundation/TestEvents.h"

namespace {

// Right and bottom are exclusive, as in a RECT: edges 10, 0, 30, 20 give a width of 20 and a
// height of 20.
wxRect Edges(int left, int top, int right, int bottom) { return wxRect(left, top, right - left, bottom - top); }
wxRect Edges(const RECT& r) { return Edges(r.left, r.top, r.right, r.bottom); }

void Fill(wxDC& dc, const wxRect& rect, const wxColour& colour) {
    dc.SetBrush(wxBrush(colour));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
}

// The two kinds of hit a drag can start from. In this control a day hit stands for a month and a
// title hit for a year's header.
bool IsDragOver(int kind) { return kind == kCalendarHitTitle || kind == kCalendarHitDay; }

}  // namespace

CCalendarYearCtrl::CCalendarYearCtrl(CCalendarView* view, IBrowser* browser, CCalendarCache* cache)
    : CCalendarBaseCtrl(view, browser, cache) {
    // The kind decides which slot of the view the control takes and which saved position it gets.
    SetKind(kCalendarYearCtrl);
}

bool CCalendarYearCtrl::Create(wxWindow* parent, wxWindowID id) {
    if (!CCalendarBaseCtrl::Create(parent, id)) return false;
    // Bound after the base: these run first, and a skipped motion reaches the base's tip.
    Bind(wxEVT_PAINT, &CCalendarYearCtrl::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CCalendarYearCtrl::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CCalendarYearCtrl::OnLeftDoubleClick, this);
    Bind(wxEVT_RIGHT_DOWN, &CCalendarYearCtrl::OnRightDown, this);
    Bind(wxEVT_MOTION, &CCalendarYearCtrl::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CCalendarYearCtrl::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CCalendarYearCtrl::OnCaptureLost, this);
    Bind(wxEVT_KILL_FOCUS, &CCalendarYearCtrl::OnKillFocus, this);
    return true;
}

// -- The five operations ------------------------------------------------------------------------

int CCalendarYearCtrl::ScrollToPosition(int position) {
    const bool vertical = View && View->IsVerticalLayout();
    // The direction of the layout goes into the calculation along with the grid's size, and the
    // date range bounds the result.
    SetFirstDate(CalendarYearScrollDate(position, UnitCount, Rows, Columns, vertical, EarliestDate, LatestDate));
    return 0;
}

// Does nothing until the range is known and the grid has at least one cell. The old counts are
// cleared before the request, so that those of the previous span aren't painted for the new one.
void CCalendarYearCtrl::RequestDateCounts() {
    if (!IsRangeKnown() || Rows * Columns == 0) return;
    const CalendarRange range = CalendarYearCountRange(FirstDate, Rows * Columns, LatestDate);
    ClearDateCounts();
    if (Cache) Cache->RequestRange(range.Start, range.End, 0);
}

CalDateTime* CCalendarYearCtrl::HitTest(CalDateTime* out, int x, int y, int* kind, RECT* rect) {
    return AnswerHit(CalendarYearHitTest(HitGrid(), x, y), out, kind, rect);
}

// PositionSet changes only when the clamp reports that it moved the date. The view saves no
// position for a control that reports none set, so an untouched date doesn't overwrite the saved
// one.
void CCalendarYearCtrl::ClampFirstVisibleDate() {
    if (ClampCalendarYearFirstDate(&FirstDate, Rows * Columns, EarliestDate, LatestDate)) PositionSet = 1;
}

void CCalendarYearCtrl::EnsureSelectionVisible() {
    const CalendarRangeList* selection = Selection();
    CalDateTime moved;
    // Without a selection, or when no move is called for, nothing is repainted or requested. The
    // max lets a grid that has no size yet count as one year.
    if (!selection || !CalendarYearFirstDateForSelection(*selection, FirstDate, std::max(Rows * Columns, 1), &moved))
        return;
    FirstDate = moved;
    PositionSet = 1;
    // Refresh only marks the window for painting, so the scroll position and the counts for the
    // new span are dealt with before the next paint.
    Refresh(false);
    SyncScrollPosition();
    RequestDateCounts();
}

// -- Painting -----------------------------------------------------------------------------------

void CCalendarYearCtrl::OnPaint(wxPaintEvent&) {
    LoadColors();  // the scheme may have changed since the last paint
    wxAutoBufferedPaintDC dc(this);
    Draw(dc);
}

void CCalendarYearCtrl::Draw(wxDC& dc) {
    Fill(dc, GetContentRect(), GetColor(kMargin));
    // A grid with neither rows nor columns has no room for a single year block.
    if (Rows == 0 && Columns == 0) {
        DrawEmpty(dc, GetGridRect());
        return;
    }
    for (int row = 0; row < Rows; ++row) {
        for (int column = 0; column < Columns; ++column) {
            // Years run along the rows: with 2010 first and 3 columns, row 1 and column 2 hold
            // 2010 + 3 + 2 = 2015.
            const int year = FirstDate.year + row * Columns + column;
            // Years outside the collection keep the background.
            if (year >= EarliestDate.year && year <= LatestDate.year) DrawYear(column, row, dc, year);
        }
    }
}

// Answers for the painting how a month would look if the drag ended now. The drag is laid over the
// selection as a preview and the selection itself isn't changed, so nothing has to be undone while
// the pointer moves.
bool CCalendarYearCtrl::ShownSelected(const CalDateTime& start, const CalDateTime& end) const {
    CalendarDragPreview preview;
    const CalendarDragPreview* drag = nullptr;
    if (ButtonDown && IsDragOver(DragKind)) {
        preview = CalendarDragPreview{DragKind, DragAnchor, DragEnd, Adding != 0, (KeyFlags & kControlKey) != 0};
        preview.ControlKind = kCalendarYearCtrl;
        drag = &preview;
    }
    const CalendarRangeList* selection = Selection();
    // The shared function takes a reference, so a missing selection is replaced by an empty list.
    static const CalendarRangeList none;
    return CalendarYearShownSelected(selection ? *selection : none, drag, start, end);
}

void CCalendarYearCtrl::DrawYear(int column, int row, wxDC& dc, int year) {
    const wxRect cell = GetCellRect(column, row);
    // The view is needed below for its fonts, so without it nothing is drawn.
    if (cell.width <= 0 || cell.height <= 0 || !View) return;
    const RECT r{cell.x, cell.y, cell.x + cell.width, cell.y + cell.height};
    const CalendarYearBlock b = CalendarYearBlockIn(r);
    const int u = b.Unit;
    const wxColour background = GetColor(kMargin);
    // The four fills cover the strips around the block, which is 8 units high. With Top 5 and Unit
    // 10, the line under the header lies at 25 and the block ends at 85.
    Fill(dc, Edges(r.left, r.top, b.Left, r.bottom), background);
    Fill(dc, Edges(b.Right, r.top, r.right, r.bottom), background);
    Fill(dc, Edges(r.left, r.top, r.right, b.Top), background);
    Fill(dc, Edges(r.left, b.Top + 8 * u, r.right, r.bottom), background);

    // The header, framed while the pointer is over it.
    const wxRect header = Edges(b.Header);
    Fill(dc, header, GetColor(kTitleFill));
    // Asks for the pointer's position at the time of painting. The year noted here is what
    // OnMotion compares with to tell whether the frame has to move.
    if (header.Contains(ScreenToClient(wxGetMousePosition()))) {
        DrawHoverFrame(dc, header);
        HoverTitleDate = CalDateTime(year, 1, 1, 12, 0, 0);
    }
    // Indexed by month number, so slot 0 stays unused.
    int counts[13] = {};
    int total = 0;
    // Each month's count is looked up under its first day, kept in counts and added to the total
    // in the same step.
    for (int m = 1; m <= 12; ++m) total += counts[m] = GetDateCount(CalDateTime(year, m, 1, 0, 0, 0));

    const CCalendarFonts& fonts = View->GetFonts();
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxRect text = header.Deflate(2, 0);
    const wxString label = wxString::Format("%d", year);
    if (total > 0) {
        dc.SetFont(fonts.Bold);
        dc.SetTextForeground(GetColor(kCountText));
        const wxString count = wxString::Format("%d", total);
        // The width has to be measured with the bold font set just before. The count is placed at
        // the right edge and the year's label gets the width that is left.
        const int cw = dc.GetTextExtent(count).x;
        dc.DrawLabel(count, Edges(text.GetRight() - cw, text.y, text.GetRight(), text.GetBottom() + 1),
                     wxALIGN_CENTER_VERTICAL);
        dc.SetFont(fonts.BoldTitle);
        dc.SetTextForeground(GetColor(kTitleText));
        dc.DrawLabel(label, wxRect(text.x, text.y, text.width - cw + 1, text.height), wxALIGN_CENTER_VERTICAL);
    } else {
        dc.SetFont(fonts.BoldTitle);
        dc.SetTextForeground(GetColor(kTitleText));
        dc.DrawLabel(label, text, wxALIGN_CENTER_VERTICAL);
    }
    dc.SetPen(wxPen(GetColor(kGridPen)));
    dc.DrawLine(b.Left, b.Top + 2 * u, b.Right, b.Top + 2 * u);

    // The months.
    const bool focused = FindFocus() == this;
    const CalendarNameTables& names = CalendarNames();
    // Lists of month numbers such as "1,3", gathered only for the test event at the end.
    std::string selected, bold;
    for (int m = 1; m <= 12; ++m) {
        const wxRect box = Edges(CalendarYearMonthRect(b, m));
        const bool withItems = counts[m] > 0;
        dc.SetFont(withItems ? fonts.BoldTitle : fonts.Title);
        if (withItems) bold += (bold.empty() ? "" : ",") + std::to_string(m);
        const CalDateTime start(year, m, 1, 0, 0, 0);
        // The span runs to the last second of the month; for February 2024 that is the 29th at
        // 23:59:59.
        const CalDateTime end(year, m, CalDateTime::GetDaysInMonth(year, m), 23, 59, 59);
        if (ShownSelected(start, end)) {
            // A selected month's colours depend on whether this control has the focus, and not on
            // whether it has items; its font still tells that.
            Fill(dc, box, GetColor(focused ? kSelectionFocused : kSelectionUnfocused));
            dc.SetTextForeground(GetColor(focused ? kSelectedTextFocused : kSelectedTextUnfocused));
            selected += (selected.empty() ? "" : ",") + std::to_string(m);
        } else {
            Fill(dc, box, GetColor(kCellFill));
            dc.SetTextForeground(GetColor(withItems ? kNumberWithItems : kEmptyNumber));
        }
        const std::wstring shown = CalendarYearMonthLabel(fonts.GetFacts(), names.MonthNames, names.ShortMonthNames, m);
        dc.DrawLabel(wxString(shown), box, wxALIGN_CENTER);
    }
    dc.SetPen(wxPen(GetColor(kFrameBrush)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(Edges(r.left, r.top, r.right - 5, r.bottom - 7));

    // Only reports what was painted, and skips the work when test events are off.
    if (test_events::Enabled()) {
        const wxPoint screen = ClientToScreen(cell.GetTopLeft());
        test_events::Event("calendar year painted")
            .Add("year", year)
            .Add("count", total)
            .Add("selected", selected)
            .Add("bold", bold)
            .Add("january", std::string(wxString(CalendarYearMonthLabel(fonts.GetFacts(), names.MonthNames,
                                                                        names.ShortMonthNames, 1))
                                            .utf8_str()))
            .Add("x", screen.x)
            .Add("y", screen.y)
            .Add("width", cell.width)
            .Add("height", cell.height);
    }
}

// -- The mouse ----------------------------------------------------------------------------------

void CCalendarYearCtrl::OnLeftDown(wxMouseEvent& event) {
    SetFocus();
    // Set before the hit is known, so that a press on an empty spot also reaches Release, which
    // then clears the selection.
    ButtonDown = 1;
    // Drops a mark left by an earlier double click, which would otherwise swallow this press's
    // release.
    m_releaseOpensMonth = false;
    int kind = 0;
    HitTest(&PressedDate, event.GetX(), event.GetY(), &kind, nullptr);
    if (IsDragOver(kind)) {
        // A press on a header covers the whole year, so the drag's end is put in December: for
        // 2015, 1 December 2015. A press on a month starts and ends at that month.
        BeginDrag(event, kind, PressedDate,
                  kind == kCalendarHitTitle ? CalDateTime(PressedDate.year, 12, 1, 0, 0, 0) : PressedDate);
    } else if (kind == kCalendarHitStrip) {
        // Recorded without starting a drag: Release then sees neither an empty hit, which would
        // clear the selection, nor a drag to finish.
        DragKind = kind;
    }
    // Passes this control's focus date on to all the date controls, so that the other views
    // follow.
    if (kind != kCalendarHitNothing && View) View->SetFocusDate(FocusDate);
    event.Skip();
}

void CCalendarYearCtrl::OnMotion(wxMouseEvent& event) {
    CalDateTime date;
    int kind = 0;
    HitTest(&date, event.GetX(), event.GetY(), &kind, nullptr);
    if (ButtonDown && IsDragOver(DragKind)) {
        // Only hits of the kind the drag began with move its end. A drag from a header goes from
        // year to year and ignores the months it crosses.
        if (kind == DragKind && date != DragEnd) {
            DragEnd = date;
            Refresh(false);
        }
        const int flags = MouseKeyFlags(event);
        if (flags != KeyFlags) Refresh(false);  // Ctrl pressed or let go turns the preview
        KeyFlags = flags;
    } else if (!ButtonDown) {
        // The framed header follows the pointer; painting sets the year of the framed one.
        const bool onHeader = kind == kCalendarHitTitle;
        // The pointer has left the framed header: the noted year is unset and the repaint removes
        // the frame.
        if (IsCalendarDateSet(HoverTitleDate) && !onHeader) {
            HoverTitleDate = CalDateTime(0, 0, 0, 12, 0, 0);
            Refresh(false);
        } else if (onHeader && (!IsCalendarDateSet(HoverTitleDate) || date.year != HoverTitleDate.year)) {
            // Either no header was framed or the pointer went from one year to another, such as
            // 2015 to 2016. The noted year is not set here, since DrawYear does that when it draws
            // the frame.
            Refresh(false);
        }
    }
    event.Skip();
}

void CCalendarYearCtrl::OnLeftUp(wxMouseEvent& event) {
    Release(event.GetPosition(), event.ControlDown());
    event.Skip();
}

void CCalendarYearCtrl::OnCaptureLost(wxMouseCaptureLostEvent&) {
    // The toolkit took the pointer away: the drag ends where it had got to.
    Release(ScreenToClient(wxGetMousePosition()), wxGetKeyState(WXK_CONTROL));
}

void CCalendarYearCtrl::OnKillFocus(wxFocusEvent& event) {
    // A drag whose window loses the keyboard ends there, so that the pointer is not kept.
    if (ButtonDown && HasCapture()) Release(ScreenToClient(wxGetMousePosition()), wxGetKeyState(WXK_CONTROL));
    event.Skip();
}

// The common end of a press, reached from the button's release, a lost capture or a lost focus.
void CCalendarYearCtrl::Release(const wxPoint& at, bool control) {
    // With neither a press nor a double click pending there is nothing to end, so a second call
    // for the same gesture returns here.
    if (!ButtonDown && !DoubleClicked) return;
    if (m_releaseOpensMonth) {
        // The month view has the month: this release neither clears nor changes the selection.
        m_releaseOpensMonth = false;
        // The flags are cleared before the pointer is given up, so that a call caused by
        // ReleaseMouse ends at the test above.
        ButtonDown = DoubleClicked = DragKind = 0;
        if (HasCapture()) ReleaseMouse();
        return;
    }
    if (DragKind == kCalendarHitNothing) {
        // A click on no header or month clears the selection.
        EmptySelectionOnRelease();
    } else if (IsDragOver(DragKind)) {
        CalDateTime date;
        int kind = 0;
        HitTest(&date, at.x, at.y, &kind, nullptr);
        // The pointer may have moved since the last motion event, so the end is brought up to
        // date. A release over another kind of hit keeps the last end.
        if (kind == DragKind && date != DragEnd) DragEnd = date;
    }
    CCalendarBaseCtrl::OnLButtonUp(control);
}

void CCalendarYearCtrl::OnLeftDoubleClick(wxMouseEvent& event) {
    SetFocus();
    // Stands in for ButtonDown, which this handler leaves alone: Release accepts either flag, so
    // the release after a double click is still handled.
    DoubleClicked = 1;
    int kind = 0;
    HitTest(&PressedDate, event.GetX(), event.GetY(), &kind, nullptr);
    // The toolkit sends no press before the double click: its release ends the first click's drag
    // again (which changes nothing), where a drag kind of 0 would empty the selection.
    if (kind != kCalendarHitNothing) DragKind = kind;
    const CalendarRangeList* selection = Selection();
    if (kind == kCalendarHitDay && selection) {
        // The first click's hand-over is dropped: the month view lists the month.
        CancelBrowse();
        const CalendarRange* only = selection->GetSize() == 1 ? &selection->GetAt(0) : nullptr;
        // Opens the month view only if the selection is one range within one month. March 2015
        // alone qualifies; March to April, or two separate months, does not.
        if (only && only->Start.year == only->End.year && only->Start.month == only->End.month) {
            // The month control is moved before it is shown, because ShowMonthFromYear doesn't
            // scroll it.
            View->GoToMonth(CalDateTime(only->Start.year, only->Start.month, 1, 0, 0, 0));
            View->ShowMonthFromYear();
            // The change may not have happened, for instance when the mode box has no month item.
            // The coming release is swallowed only if the month view is really in front.
            m_releaseOpensMonth = View->GetMode() == kCalendarMonthViewMode;
        }
    }
    event.Skip();
}

void CCalendarYearCtrl::OnRightDown(wxMouseEvent& event) {
    SetFocus();
    int kind = 0;
    HitTest(&PressedDate, event.GetX(), event.GetY(), &kind, nullptr);
    // Only the header has the year menu; other right clicks are passed on.
    if (kind != kCalendarHitTitle) {
        event.Skip();
        return;
    }
    const CalDateTime chosen = TrackCalendarMenu(event.GetPosition(), PressedDate, 0);
    // The same year means that there is nothing to move.
    if (chosen.year == PressedDate.year) return;
    FirstDate = CalendarYearFirstDateAfterPick(chosen, PressedDate, FirstDate, Rows * Columns, EarliestDate,
                                               LatestDate);
    // The position now counts as set. As after scrolling to the selection, the repaint, the scroll
    // bar and new counts have to follow the change of FirstDate.
    PositionSet = 1;
    Refresh(false);
    SyncScrollPosition();
    RequestDateCounts();
}
