/*
 * Shows a popup list of years, months or days around a point and returns the date picked from it.
 * Track does this in one blocking call: it fills the model, measures and places the window, takes
 * the pointer and the keyboard, and runs a nested event loop until End stops it. The handlers in
 * between scroll or pick in the model and leave the outcome in m_picked. After the loop Track
 * gives back what it took and returns either the model's date or the one it was given.
 */
#include "BrowserCalendarUI/CalendarMenu.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/settings.h>

#include <gtk/gtk.h>

#include "BrowserCalendar/CalendarTexts.h"
#include "BrowserCalendarUI/CalendarFonts.h"
#include "Foundation/TestEvents.h"

// Lets through, while the list runs, only its own window's events, painting and timers; Escape,
// wherever the keyboard sends it, ends the list.
class CCalendarMenu::LoopFilter : public wxEventFilter {
public:
    // The filter sees the events of the whole program, so it must not outlive the loop; the
    // destructor takes it out when Track's inner block ends.
    explicit LoopFilter(CCalendarMenu* menu) : m_menu(menu) { wxEvtHandler::AddFilter(this); }
    ~LoopFilter() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent& event) override {
        const wxEventType type = event.GetEventType();
        // Key events are consumed for whichever window they are meant, so typing does not reach
        // the controls behind the list.
        if (type == wxEVT_CHAR_HOOK || type == wxEVT_KEY_DOWN || type == wxEVT_CHAR) {
            if (static_cast<wxKeyEvent&>(event).GetKeyCode() == WXK_ESCAPE) m_menu->End(false);
            return Event_Processed;
        }
        if (type == wxEVT_PAINT || type == wxEVT_ERASE_BACKGROUND || type == wxEVT_TIMER) return Event_Skip;
        // Event_Ignore drops the event with no further handling, so a click aimed at another
        // window has no effect while the list is open.
        return event.GetEventObject() == m_menu ? Event_Skip : Event_Ignore;
    }

private:
    CCalendarMenu* const m_menu;
};

namespace {

// The keys while the list holds the keyboard: Escape ends it, the others are swallowed.
gboolean OnKeyPress(GtkWidget*, GdkEventKey* key, gpointer menu) {
    if (key->keyval == GDK_KEY_Escape) static_cast<CCalendarMenu*>(menu)->Cancel();
    // TRUE ends GTK's handling of the key press.
    return TRUE;
}

}  // namespace

void CCalendarMenu::Cancel() { End(false); }

// One record, made on first use and shared by the menus of the program; Track and OnTimer write
// the list's place and state into it.
CCalendarMenu::Watch& CCalendarMenu::Watched() {
    static Watch watch;
    return watch;
}

CCalendarMenu::CCalendarMenu(wxWindow* parent) : wxPopupWindow(parent, wxBORDER_NONE), m_timer(this, kScrollTimer) {
    m_font = MakeCalendarFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT),
                              CalendarMenuFontRow(ReadCalendarLocaleFacts()));
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CCalendarMenu::OnPaint, this);
    Bind(wxEVT_MOTION, &CCalendarMenu::OnMotion, this);
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) { OnRelease(event, CalendarMenuModel::kLeftButton); });
    Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& event) { OnRelease(event, CalendarMenuModel::kRightButton); });
    Bind(wxEVT_TIMER, &CCalendarMenu::OnTimer, this, kScrollTimer);
    // Without the capture a release outside the window would no longer arrive, so the list ends
    // with nothing picked.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { End(false); });
}

CCalendarMenu::~CCalendarMenu() { m_timer.Stop(); }

// Returns current unchanged when the list is cancelled. A caller can therefore compare the result
// with what it passed in, as the month control does, but cannot tell a cancelled list from a pick
// of the same date.
CalDateTime CCalendarMenu::Track(int x, int y, const CalDateTime& current, int level, int mask,
                                 const CalDateTime& earliest, const CalDateTime& latest) {
    m_model.Begin(current, level, mask, earliest, latest);
    m_pointX = x;
    m_pointY = y;
    m_picked = false;
    // Needs the level and the point set above, and comes before Show so that the window appears at
    // its final place and size.
    Measure();
    Show();
    // The list holds the pointer and the keyboard, whichever window had the focus.
    CaptureMouse();
    auto* widget = static_cast<GtkWidget*>(GetHandle());
    const gulong keys = g_signal_connect(widget, "key-press-event", G_CALLBACK(OnKeyPress), this);
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(widget));
    // A grab needs a window that is already on the screen, hence after Show. It can fail, so the
    // result is kept and the seat is released later only if it was really held.
    const bool holdsKeys = gtk_widget_get_window(widget) &&
                           gdk_seat_grab(seat, gtk_widget_get_window(widget), GDK_SEAT_CAPABILITY_KEYBOARD, FALSE,
                                         nullptr, nullptr, nullptr, nullptr) == GDK_GRAB_SUCCESS;
    Watch& watch = Watched();
    const wxRect rect = GetScreenRect();
    watch.X = rect.x, watch.Y = rect.y, watch.Width = rect.width, watch.Height = rect.height;
    watch.RowHeight = m_rowHeight;
    watch.ScrollSteps = 0;
    const CalDateTime top = m_model.RowDate(0);
    test_events::Event("calendar menu opened")
        .Add("x", rect.x)
        .Add("y", rect.y)
        .Add("width", rect.width)
        .Add("height", rect.height)
        .Add("row", m_rowHeight)
        .Add("year", top.year)
        .Add("month", top.month);
    {
        // Messages queued to the controls wait for the list to end instead of running under it.
        if (wxTheApp) wxTheApp->SuspendProcessingOfPendingEvents();
        // The filter is destroyed before the loop, and both are gone before the grabs below are
        // undone.
        wxGUIEventLoop loop;
        LoopFilter filter(this);
        // Gives End its way to the loop; the pointer is null again once Run has returned.
        m_loop = &loop;
        watch.Open = 1;
        loop.Run();
        m_loop = nullptr;
        if (wxTheApp) wxTheApp->ResumeProcessingOfPendingEvents();
    }
    watch.Open = 0;
    m_timer.Stop();
    m_scrolling = 0;
    g_signal_handler_disconnect(widget, keys);
    // A release that ended the list has already given up the capture, while Escape leaves it held
    // until here.
    if (HasCapture()) ReleaseMouse();
    if (holdsKeys) gdk_seat_ungrab(seat);
    Hide();
    return m_picked ? m_model.Anchor : current;
}

// Sizes the window for the widest text over the ten digits and twelve months rather than for the
// rows now shown, so scrolling does not call for another width.
void CCalendarMenu::Measure() {
    wxClientDC dc(this);
    dc.SetFont(m_font);
    wxSize digit, yearMonth, longDate;
    auto widen = [&dc](wxSize& most, const wxString& text) {
        const wxSize size = dc.GetTextExtent(text);
        most.x = std::max(most.x, size.x);
        most.y = std::max(most.y, size.y);
    };
    for (wchar_t c = L'0'; c <= L'9'; ++c) widen(digit, wxString(c));
    for (int month = 1; month <= 12; ++month) {
        widen(yearMonth, FormatCalendarYearMonth(CalDateTime(2000, month, 1, 0, 0, 0), CalendarYearMonthPattern(),
                                                 GetUserLocale()));
        // Day 25 gives the sample a two-digit day.
        widen(longDate, FormatCalendarLongDate(CalDateTime(2000, month, 25, 0, 0, 0), GetUserLocale()));
    }
    m_width = CalendarMenuModel::Width(m_model.Level, digit.x, yearMonth.x, longDate.x);
    // At least 1, because the pointer's y is divided by it to find a row.
    m_rowHeight = std::max(1, CalendarMenuModel::RowHeight(m_model.Level, digit.y, yearMonth.y, longDate.y));
    // Centred on the point, then kept whole inside the work area of the display holding it.
    const int index = wxDisplay::GetFromPoint(wxPoint(m_pointX, m_pointY));
    // A point that lies on no display falls back to display 0.
    const wxRect area = wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetClientArea();
    const CalendarMenuRect placed = CalendarMenuModel::Place(m_pointX, m_pointY, m_width, m_rowHeight,
                                                            {area.x, area.y, area.width, area.height});
    SetSize(placed.x, placed.y, placed.width, placed.height);
}

// Every way out of the list comes through here. With no running loop it just records the outcome
// and stops the scrolling.
void CCalendarMenu::End(bool picked) {
    m_picked = picked;
    m_timer.Stop();
    m_scrolling = 0;
    if (m_loop && m_loop->IsRunning()) m_loop->Exit(0);
}

int CCalendarMenu::RowAtPointer() const {
    const wxPoint at = ScreenToClient(wxGetMousePosition());
    // A result of -1 equals no row, so nothing is highlighted while the pointer is outside.
    // Inside, y 45 with rows of 20 pixels is row 2.
    if (!GetClientRect().Contains(at) || m_rowHeight <= 0) return -1;
    return at.y / m_rowHeight;
}

void CCalendarMenu::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetFont(m_font);
    const int hovered = RowAtPointer();
    for (int row = 0; row < CalendarMenuModel::kRows; ++row) {
        const wxRect rect(0, row * m_rowHeight, m_width, m_rowHeight);
        const bool inverted = row == hovered;
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(inverted ? *wxBLACK_BRUSH : *wxWHITE_BRUSH);
        dc.DrawRectangle(rect);
        // A blank row has its background by now, inverted under the pointer like the others, and
        // gets no text.
        if (m_model.IsRowBlank(row)) continue;
        const CalDateTime date = m_model.RowDate(row);
        wxString text;
        switch (m_model.Level) {
            case CalendarMenuModel::kYears: text = wxString::Format("%d", date.year); break;
            case CalendarMenuModel::kMonths:
                text = FormatCalendarYearMonth(CalDateTime(date.year, date.month, 1, 0, 0, 0), CalendarYearMonthPattern(),
                                               GetUserLocale());
                break;
            default: text = FormatCalendarLongDate(CalDateTime(date.year, date.month, date.day, 0, 0, 0), GetUserLocale());
        }
        dc.SetTextForeground(inverted ? *wxWHITE : *wxBLACK);
        dc.DrawLabel(text, rect, wxALIGN_CENTER);
    }
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(GetClientRect());
}

void CCalendarMenu::OnMotion(wxMouseEvent& event) {
    const wxRect client = GetClientRect();
    if (event.GetY() < client.GetTop() || event.GetY() > client.GetBottom()) {
        // Further motion outside does not restart the one-shot timer; otherwise a moving pointer
        // would keep putting off the first step.
        if (!m_scrolling) m_timer.StartOnce(kFirstScrollMs);
        m_scrolling = 1;
    } else if (m_scrolling) {
        m_timer.Stop();
        m_scrolling = 0;
    }
    Refresh(false);  // the highlight follows the pointer
}

void CCalendarMenu::OnRelease(wxMouseEvent& event, int button) {
    // A button the model turns down leaves the list open.
    if (!m_model.MayPick(button)) {
        event.Skip();
        return;
    }
    if (HasCapture()) ReleaseMouse();
    const bool inside = GetClientRect().Contains(event.GetPosition()) && m_rowHeight > 0;
    // The row is worked out only for a release inside with a usable row height, so there is no
    // division by zero; a release outside ends the list with nothing picked.
    End(inside && m_model.Pick(event.GetY() / m_rowHeight));
}

void CCalendarMenu::OnTimer(wxTimerEvent&) {
    const wxPoint cursor = wxGetMousePosition();
    const wxRect window = GetScreenRect();
    int distance = 0;
    bool moved = false;
    if (cursor.y < window.GetTop()) {
        moved = m_model.ScrollUp();
        distance = window.GetTop() - cursor.y;
    } else if (cursor.y > window.GetBottom()) {
        moved = m_model.ScrollDown();
        // With the bottom at 199, a cursor at 210 gives 10, and the first pixel below the list
        // gives 0.
        distance = cursor.y - window.GetBottom() - 1;
    } else {
        return;  // back over the list: the motion stops the scrolling
    }
    if (moved) {
        ++Watched().ScrollSteps;
        Refresh(false);
    }
    // Set again after each step, since the interval depends on the current distance. It goes on
    // even when the model could not move, until the pointer is back over the list.
    m_timer.StartOnce(CalendarMenuModel::ScrollInterval(distance));
}
