/*
 * Shows one month as a large sheet: a title with two arrows, a weekday header and day cells that
 * carry a picture, and lets the user step months, drop a picture on a day or remove it. Painting
 * also sets the geometry: DrawSheet stores the layout and the widest title, and Sheet hands both
 * to the hit test, so mouse, menu and drop positions are judged against the last paint. Pictures
 * come from the date-info cache, which answers at once or queues the day and notifies the control
 * later. The context menu records the day under it in PressedDate, and the remove command acts on
 * that date.
 */
#include "BrowserCalendarUI/CalendarMonthExpandedCtrl.h"

#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/menu.h>

#include "BrowserCalendar/CalendarDateInfo.h"
#include "BrowserCalendar/CalendarGrid.h"
#include "BrowserCalendar/CalendarSelectionOps.h"
#include "BrowserCalendar/CalendarTexts.h"
#include "BrowserCalendarUI/CalendarView.h"
#include "ControlsUI/AlphaBitmap.h"
#include "ControlsUI/ResourceImages.h"
#include "ControlsUI/menus/TemplateMenu.h"
#include "Foundation/TestEvents.h"
#include "ImageLibUI/DrawDIB.h"

namespace {

constexpr int kShadowDepth = 3;
// Out of 255, so the label covers the picture at about 53 percent.
constexpr uint8_t kLabelAlpha = 135;

// RECT's right and bottom lie just outside the area, so left 10 and right 50 give a width of 40.
wxRect ToWx(const RECT& r) { return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// Leaves its brush and the transparent pen selected in the DC. A caller that draws lines
// afterwards must set its own pen first, as DrawSheet does before the grid.
void Fill(wxDC& dc, const wxRect& rect, const wxColour& colour) {
    dc.SetBrush(wxBrush(colour));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
}

// The catalog's key of a day.
CDBDate DayKey(const CalDateTime& day) {
    // The time of day stays zero, so 08:00 and 22:00 of one date make the same key.
    SYSTEMTIME time{};
    time.wYear = WORD(day.year);
    time.wMonth = WORD(day.month);
    time.wDay = WORD(day.day);
    CDBDate date;
    date.SetSystemTime(time);
    return date;
}

}  // namespace

// A null view leaves DateInfoCache null too. The methods below test that pointer before they use
// it, and the sheet then shows placeholders instead of stored pictures.
CCalendarMonthExpandedCtrl::CCalendarMonthExpandedCtrl(CCalendarView* view, IBrowser* browser, CCalendarCache* cache)
    : CCalendarMonthCtrl(view, browser, cache),
      CMyDropTargetHandler(view ? view->GetDataManager() : nullptr),
      DateInfoCache(view ? view->GetDateInfoCache() : nullptr) {
    SetKind(kCalendarExpandedCtrl);
}

CCalendarMonthExpandedCtrl::~CCalendarMonthExpandedCtrl() {
    m_dropTarget.Revoke();
    Detach();
}

bool CCalendarMonthExpandedCtrl::Create(wxWindow* parent, wxWindowID id) {
    if (!CCalendarMonthCtrl::Create(parent, id)) return false;
    // Bound after the month control's: the arrows are taken here, every other press goes on.
    Bind(wxEVT_LEFT_DOWN, &CCalendarMonthExpandedCtrl::OnLeftDownExpanded, this);
    // wxWidgets tries the handler bound last first, and Skip passes the event to the earlier one.
    // Binding these before the base's Create would let the month control see an arrow press first.
    Bind(wxEVT_LEFT_DCLICK, &CCalendarMonthExpandedCtrl::OnLeftDoubleClickExpanded, this);
    Bind(wxEVT_CONTEXT_MENU, &CCalendarMonthExpandedCtrl::OnContextMenu, this);
    Bind(wxEVT_MENU, &CCalendarMonthExpandedCtrl::OnRemoveDateThumbnail, this, kRemoveDateThumbnailCommand);
    Bind(wxEVT_UPDATE_UI, &CCalendarMonthExpandedCtrl::OnUpdateRemoveDateThumbnail, this, kRemoveDateThumbnailCommand);
    // Without a cache there is nowhere to store a dropped picture, so the window is not registered
    // as a drop target either.
    if (DateInfoCache) {
        // A day's own picture is found by the field the calendar counts by.
        DateInfoCache->SetDateTag(DateTag.tag);
        // Kind 28 (a day's picture is ready) reaches the base's Update, which posts a repaint.
        DateInfoCache->AddObserver(this);
        m_observingInfo = true;
        m_dropTarget.Register(this, this);
    }
    return true;
}

void CCalendarMonthExpandedCtrl::Detach() {
    // The view deletes the date-info cache after detaching its controls, before their windows go.
    if (m_observingInfo && DateInfoCache) DateInfoCache->RemoveObserver(this);
    // DateInfoCache keeps its value here, so this flag is what stops a second call, such as the
    // destructor's, from reaching a cache that the view has already deleted.
    m_observingInfo = false;
    CCalendarMonthCtrl::Detach();
}

// -- Months and hits ----------------------------------------------------------------------------

void CCalendarMonthExpandedCtrl::NextMonth() {
    // Counting from day 1 keeps the step independent of the day in FirstDate: any date in December
    // 2023 leads to 1 January 2024.
    const CalDateTime next = CalendarAddMonths(CalDateTime(FirstDate.year, FirstDate.month, 1, 0, 0, 0), 1);
    // The first of the new month is what gets compared. With a latest date of 10 May 2024, April
    // steps to 1 May, but May stays put because 1 June is past the limit.
    if (next > LatestDate) return;
    SetFirstDate(next);
    Refresh(false);
}

void CCalendarMonthExpandedCtrl::PreviousMonth() {
    const CalDateTime previous = CalendarAddMonths(CalDateTime(FirstDate.year, FirstDate.month, 1, 0, 0, 0), -1);
    if (previous < EarliestDate) return;
    SetFirstDate(previous);
    Refresh(false);
}

// Collects what the hit test needs. The layout and title width are those of the last DrawSheet, so
// a point is matched to what is on screen; the strip is worked out from the current client size.
CalendarExpandedSheet CCalendarMonthExpandedCtrl::Sheet() const {
    CalendarExpandedSheet s;
    s.Layout = m_layout;
    s.WidestTitle = LayoutRect.width;
    s.StartOfWeek = StartOfWeek;
    s.First = FirstDate;
    s.Earliest = EarliestDate;
    s.Latest = LatestDate;
    // An unset date gives zero days, so no month length is asked for and no day is counted.
    // Otherwise the loop ends at the first day that has items.
    const int days = IsCalendarDateSet(FirstDate) ? CalDateTime::GetDaysInMonth(FirstDate.year, FirstDate.month) : 0;
    for (int d = 1; d <= days && !s.MonthHasItems; ++d)
        s.MonthHasItems = GetDateCount(CalDateTime(FirstDate.year, FirstDate.month, d, 0, 0, 0)) > 0;
    const wxSize client = GetClientSize();
    // The strip's vertical form, whatever the view's layout.
    s.Strip = CalendarMonthStripRect(client.x, client.y, true, GetStripSize() - 3);
    return s;
}

CalDateTime* CCalendarMonthExpandedCtrl::HitTest(CalDateTime* out, int x, int y, int* kind, RECT* rect) {
    return AnswerHit(CalendarExpandedHitTest(Sheet(), x, y), out, kind, rect);
}

// -- Painting -----------------------------------------------------------------------------------

void CCalendarMonthExpandedCtrl::Draw(wxDC& dc) {
    const wxRect content = GetContentRect();
    if (content.width <= 0 || content.height <= 0) return;
    // The bitmap is kept between paints and made anew only when the content size changes. Drawing
    // the whole sheet off screen and copying it once avoids flicker.
    if (!m_sheetBitmap.IsOk() || m_sheetBitmap.GetSize() != content.GetSize()) m_sheetBitmap.Create(content.GetSize());
    {
        // The inner block ends the memory DC's life before the bitmap is drawn, since a bitmap
        // must not be still selected into one DC while another uses it.
        wxMemoryDC memory(m_sheetBitmap);
        Fill(memory, wxRect(content.GetSize()), GetColor(kMargin));
        if (Rows == 0 || Columns == 0) DrawEmpty(memory, wxRect(content.GetSize()));
        else DrawSheet(memory, content);
    }
    dc.DrawBitmap(m_sheetBitmap, content.GetTopLeft());
}

// Draws in the bitmap's coordinates, starting at 0,0; the content's position matters only for the
// screen points reported at the end. Storing m_layout here is what makes Sheet and RepaintDay
// agree with the picture.
void CCalendarMonthExpandedCtrl::DrawSheet(wxDC& dc, const wxRect& content) {
    if (!View) return;
    const CCalendarFonts& fonts = View->GetFonts();
    const CalendarNameTables& names = CalendarNames();
    const int year = FirstDate.year, month = FirstDate.month;
    m_layout = CalendarExpandedLayoutFor(content.width, content.height, CellWidth);
    const CalendarExpandedLayout& l = m_layout;
    const int gr = l.Right(), sb = l.Bottom();
    const wxPen gridPen(GetColor(kGridPen));
    dc.SetTextForeground(GetColor(kDefaultText));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);

    // The title and the month's count.
    dc.SetFont(fonts.Title);
    const wxString title = MonthTitle(year, month, l.IsLarge());
    const int days = CalDateTime::GetDaysInMonth(year, month);
    // Indexed by day number, 1 to 31, with slot 0 unused. Each day is counted once, and the same
    // figures give the total, the bold numbers and the choice between a bare number and a picture.
    int counts[32] = {};
    int total = 0;
    for (int d = 1; d <= days; ++d) total += counts[d] = GetDateCount(CalDateTime(year, month, d, 0, 0, 0));
    // One pixel wider than the grid, so that the column at gr is filled too.
    Fill(dc, wxRect(l.GridLeft, l.GridTop, gr + 1 - l.GridLeft, sb - l.GridTop), GetColor(kCellFill));
    const wxRect titleBox(l.GridLeft, l.GridTop, gr - l.GridLeft, l.HeaderTop - l.GridTop);
    if (total > 0) {
        const wxString count = wxString::Format("%d", total);
        const int cw = dc.GetTextExtent(count).x;
        // Right-aligned, 3 pixels short of the grid's edge: with gr at 700 and text 24 wide, the
        // box runs from 673 to 697.
        dc.DrawLabel(count, wxRect(gr - 3 - cw, l.GridTop, cw, titleBox.height), wxALIGN_CENTER_VERTICAL);
    }
    if (l.IsLarge()) {
        dc.SetFont(fonts.LargeTitle);
        // Measured only while LayoutRect is empty, then kept. Names are compared by character
        // count, not by drawn width, and the first of equally long names wins; with English names
        // that is September.
        if (LayoutRect.IsEmpty()) {
            // The widest month's title keeps the arrows in place from month to month.
            size_t longest = 0;
            for (size_t m = 1; m < 12; ++m)
                if (names.MonthNames[m].size() > names.MonthNames[longest].size()) longest = m;
            const wxSize extent = dc.GetTextExtent(wxString::Format("%s %d", wxString(names.MonthNames[longest]), year));
            LayoutRect = wxRect(0, 0, extent.x, extent.y);
        }
        // Sheet passes the same LayoutRect.width on as WidestTitle, so a change to the width used
        // here must reach the hit test as well, or the arrows would be drawn in one place and
        // answer in another.
        const CalendarExpandedTitleBoxes boxes = CalendarExpandedBoxesFor(l, LayoutRect.width);
        for (const auto& [id, box] : {std::pair{kPreviousIcon, boxes.Previous}, std::pair{kNextIcon, boxes.Next}}) {
            const wxBitmap arrow = LoadAlphaIconBitmap(nullptr, UINT(id), kCalendarExpandedArrowSize,
                                                       kCalendarExpandedArrowSize);
            if (arrow.IsOk()) dc.DrawBitmap(arrow, box.left, box.top, true);
        }
    }
    dc.DrawLabel(title, titleBox, wxALIGN_CENTER);

    // The weekday header: whole names in the large layout or East-Asian locales, else a letter.
    dc.SetFont(fonts.Title);
    for (int i = 0; i < 7; ++i) {
        const wxRect box(l.GridLeft + i * l.ColumnWidth, l.HeaderTop, l.ColumnWidth, l.HeaderBottom - l.CellInset - l.HeaderTop);
        // Turns the table so that the week's first day comes first: with StartOfWeek 1, column 0
        // shows name 1 and column 6 shows name (6 + 1) % 7 = 0.
        const std::wstring& name = names.WeekdayNames[size_t((i + StartOfWeek) % 7)];
        const bool whole = fonts.IsEastAsian() || l.IsLarge();
        dc.DrawLabel(whole ? wxString(name) : wxString(name.substr(0, 1)), box, wxALIGN_CENTER_HORIZONTAL | wxALIGN_BOTTOM);
    }
    // The pen has to be set here, after the fill above left a transparent one. Eight vertical and
    // seven horizontal lines enclose 7 columns and 6 rows.
    dc.SetPen(gridPen);
    for (int k = 0; k <= 7; ++k) dc.DrawLine(l.GridLeft + k * l.ColumnWidth, l.HeaderBottom, l.GridLeft + k * l.ColumnWidth, sb);
    for (int k = 0; k <= 6; ++k) dc.DrawLine(l.GridLeft, l.HeaderBottom + k * l.RowHeight, gr, l.HeaderBottom + k * l.RowHeight);

    // The days. The placeholder is read once for the paint.
    const wxBitmap placeholder = LoadResourceBitmap(nullptr, kPlaceholderBitmap);
    const bool focused = FindFocus() == this;
    // The day number that the top left cell would have, which may be zero or negative. If the 1st
    // falls in column 3, d0 is -2: row 0, column 3 gives -2 + 3 = 1, and the cells before it are
    // skipped.
    const int d0 = CalendarMonthFirstCellDay(year, month, StartOfWeek);
    dc.SetFont(fonts.Normal);
    // Mirrors the font selected in the DC, so the font is switched only when it differs from the
    // previous day's. The two must change together, or later numbers get the wrong weight.
    bool bold = false;
    std::string pictures;
    for (int j = 0; j < 6; ++j) {
        for (int i = 0; i < 7; ++i) {
            const int d = d0 + 7 * j + i;
            if (d < 1 || d > days) continue;
            const RECT cell = CalendarExpandedDayCell(l, j, i);
            const bool withItems = counts[d] > 0;
            if (withItems != bold) {
                dc.SetFont(withItems ? fonts.Bold : fonts.Normal);
                bold = withItems;
            }
            const CalDateTime start(year, month, d, 0, 0, 0), end(year, month, d, 23, 59, 59);
            const bool selected = ShownSelected(start, end);
            if (selected) Fill(dc, ToWx(cell), GetColor(focused ? kSelectionFocused : kSelectionUnfocused));
            // A day without items gets its number and nothing else; the cache is not asked about
            // it.
            if (!withItems) {
                dc.SetTextForeground(selected ? GetColor(focused ? kSelectedTextFocused : kSelectedTextUnfocused)
                                              : GetColor(kEmptyNumber));
                dc.DrawText(wxString::Format("%d", d), cell.left, cell.top);
                continue;
            }
            // Collects the days that showed their own picture, such as "3,17". Days that fell back
            // to the placeholder are left out, and the list serves the test event alone.
            if (DrawDayPicture(dc, cell, start, selected, focused, placeholder))
                pictures += (pictures.empty() ? "" : ",") + std::to_string(d);
        }
    }
    dc.SetTextForeground(GetColor(kDefaultText));

    if (test_events::Enabled()) {
        const wxPoint screen = ClientToScreen(content.GetTopLeft() + wxPoint(l.GridLeft, l.GridTop));
        const CalendarExpandedTitleBoxes boxes = CalendarExpandedBoxesFor(l, LayoutRect.width);
        const wxPoint previous = ClientToScreen(content.GetTopLeft() + ToWx(boxes.Previous).GetPosition() + wxPoint(12, 12));
        const wxPoint next = ClientToScreen(content.GetTopLeft() + ToWx(boxes.Next).GetPosition() + wxPoint(12, 12));
        test_events::Event("calendar sheet painted")
            .Add("year", year)
            .Add("month", month)
            .Add("count", total)
            .Add("large", l.IsLarge() ? 1 : 0)
            .Add("pictures", pictures)
            .Add("x", screen.x)
            .Add("y", screen.y)
            .Add("column", l.ColumnWidth)
            .Add("row", l.RowHeight)
            .Add("first_row", l.FirstDayRow)
            .Add("previous_x", previous.x)
            .Add("previous_y", previous.y)
            .Add("next_x", next.x)
            .Add("next_y", next.y);
    }
}

// Draws a day that has items: picture, then label, then number, each over the one before. Returns
// true only if the day's own picture was drawn; with a queued, missing or unfitting picture the
// placeholder takes its place and the result is false.
bool CCalendarMonthExpandedCtrl::DrawDayPicture(wxDC& dc, const RECT& cell, const CalDateTime& day, bool selected,
                                                bool focused, const wxBitmap& placeholder) {
    // Never read or decoded here: the cache answers from the frame's image cache or queues the
    // day, and kind 28 repaints it once the picture is ready.
    CDIBPtr image;
    RECT target{};
    // The order of the tests matters: the image is checked for null before its size is read, and
    // target is used only once the picture has been fitted into the cell.
    const bool own = DateInfoCache &&
                     DateInfoCache->GetDateImage(DayKey(day), cell.right - cell.left, cell.bottom - cell.top, &image) &&
                     !image.IsNull() && CalendarFitPicture(cell, image->GetWidth(), image->GetHeight(), &target);
    if (own) {
        m_shadow.Draw(dc, target, kShadowDepth);
        DrawDIBResampled(image, dc, target);
    } else if (placeholder.IsOk()) {
        // Unscaled; in a cell smaller than the placeholder it is cut at the cell.
        const RECT at = CalendarCentredPicture(cell, placeholder.GetWidth(), placeholder.GetHeight());
        // The clip ends with this block, so the label and number below are not bound by it.
        wxDCClipper clip(dc, ToWx(cell));
        DrawAlphaBitmap(dc, 0, 0, 0, 0, at.left, at.top, placeholder, Normal);
    }
    // The number on a label blended over the picture, readable in either scheme.
    const wxString number = wxString::Format("%d", day.day);
    const wxSize extent = dc.GetTextExtent(number);
    const wxColour fill = GetColor(selected ? (focused ? kSelectionFocused : kSelectionUnfocused) : kMargin);
    const wxRect label(cell.left, cell.top, extent.x + 3, extent.y);
    // A plain DC has no graphics context and cannot blend, so there the label is filled opaque and
    // hides the part of the picture beneath it.
    if (wxGraphicsContext* gc = dc.GetGraphicsContext()) {
        gc->SetPen(*wxTRANSPARENT_PEN);
        gc->SetBrush(wxBrush(wxColour(fill.Red(), fill.Green(), fill.Blue(), kLabelAlpha)));
        gc->DrawRectangle(label.x, label.y, label.width, label.height);
    } else {
        Fill(dc, label, fill);
    }
    dc.SetTextForeground(GetColor(focused ? kSelectedTextFocused : kSelectedTextUnfocused));
    dc.DrawText(number, cell.left + 1, cell.top);
    dc.SetTextForeground(GetColor(kDefaultText));
    return own;
}

// Repaints a single cell by reversing DrawSheet's numbering: with a first cell day of -2, the 15th
// has index 17, which is row 2, column 3. Does nothing for a day of another month or before a
// layout exists.
void CCalendarMonthExpandedCtrl::RepaintDay(const CalDateTime& day) {
    const int index = day.day - CalendarMonthFirstCellDay(day.year, day.month, StartOfWeek);
    if (day.year != FirstDate.year || day.month != FirstDate.month || index < 0 || m_layout.RowCount == 0) return;
    const RECT cell = CalendarExpandedDayCell(m_layout, index / 7, index % 7);
    const wxRect content = GetContentRect();
    // The shadow reaches past the picture, never past the cell's grid lines.
    RefreshRect(wxRect(content.x + cell.left - 1, content.y + cell.top - 1, cell.right - cell.left + 2,
                       cell.bottom - cell.top + 2),
                false);
}

// -- The mouse ----------------------------------------------------------------------------------

void CCalendarMonthExpandedCtrl::OnLeftDownExpanded(wxMouseEvent& event) {
    int kind = 0;
    // PressedDate is handed over before the kind is known, so presses that go on to the month
    // control pass through here as well.
    HitTest(&PressedDate, event.GetX(), event.GetY(), &kind, nullptr);
    if (kind != kCalendarHitPreviousArrow && kind != kCalendarHitNextArrow) {
        event.Skip();  // the month control's press
        return;
    }
    // An arrow steps the month: no capture, no selection change.
    SetFocus();
    ButtonDown = 1;
    DragKind = kind;
    HideInfoTips();
    if (kind == kCalendarHitPreviousArrow) PreviousMonth();
    else NextMonth();
}

void CCalendarMonthExpandedCtrl::OnLeftDoubleClickExpanded(wxMouseEvent& event) {
    int kind = 0;
    HitTest(&PressedDate, event.GetX(), event.GetY(), &kind, nullptr);
    // wxWidgets reports the second press of a quick pair as a double click, not as another
    // left-down. Without this handler, fast clicking on an arrow would lose steps.
    if (kind != kCalendarHitPreviousArrow && kind != kCalendarHitNextArrow) {
        event.Skip();
        return;
    }
    // The second click of a double click steps once more.
    DoubleClicked = 1;
    DragKind = kind;
    if (kind == kCalendarHitPreviousArrow) PreviousMonth();
    else NextMonth();
}

void CCalendarMonthExpandedCtrl::OnContextMenu(wxContextMenuEvent& event) {
    // A menu opened from the keyboard carries no position. The client's corner is tested instead,
    // and no menu appears unless a day is hit there.
    const wxPoint client = event.GetPosition() == wxDefaultPosition ? wxPoint(0, 0) : ScreenToClient(event.GetPosition());
    int kind = 0;
    CalDateTime date;
    HitTest(&date, client.x, client.y, &kind, nullptr);
    if (kind != kCalendarHitDay) return;
    // Must be set before the menu opens, because both the enabling of the remove command and the
    // command itself read this date.
    PressedDate = date;
    std::unique_ptr<wxMenu> menu = PopupMenuFromTemplate(nullptr, kDayMenu, 0);
    if (!menu || menu->GetMenuItemCount() == 0) return;
    test_events::Event("calendar day menu").Add("day", date.day).Add("removable", CanRemoveDateThumbnail() ? 1 : 0);
    // Returns once the menu is closed, so the menu object outlives its use. Its events come to
    // this window, where Create bound their handlers.
    PopupMenu(menu.get(), client);
}

bool CCalendarMonthExpandedCtrl::CanRemoveDateThumbnail() const {
    return DateInfoCache && IsCalendarDateSet(PressedDate) && DateInfoCache->HasStoredPicture(DayKey(PressedDate));
}

void CCalendarMonthExpandedCtrl::RemoveDateThumbnail() {
    if (!DateInfoCache || !IsCalendarDateSet(PressedDate)) return;
    const bool removed = DateInfoCache->RemoveDatePicture(DayKey(PressedDate));
    test_events::Event("calendar picture removed").Add("day", PressedDate.day).Add("done", removed ? 1 : 0);
    // The cell is repainted only after a successful removal; otherwise the picture on screen still
    // holds.
    if (removed) RepaintDay(PressedDate);
}

void CCalendarMonthExpandedCtrl::OnRemoveDateThumbnail(wxCommandEvent&) { RemoveDateThumbnail(); }

void CCalendarMonthExpandedCtrl::OnUpdateRemoveDateThumbnail(wxUpdateUIEvent& event) {
    event.Enable(CanRemoveDateThumbnail());
}

// -- Drops --------------------------------------------------------------------------------------

DirEntryRefCountPtr CCalendarMonthExpandedCtrl::DroppedPictureAt(IDropDataSource* data, wxPoint point) {
    // Until the drag's formats have arrived there is nothing to read: no effect.
    if (!data || !ReadData(data, false)) return {};
    const CDropData& reader = GetReader();
    if (!reader.HasData()) return {};
    // Only a day cell takes a picture; arrows and other areas yield an empty pointer, which both
    // callers treat as a refusal. Since OnDragOver and OnDrop share this method, the cursor shown
    // and the drop's outcome follow the same test.
    CalDateTime day;
    int kind = 0;
    HitTest(&day, point.x, point.y, &kind, nullptr);
    if (kind != kCalendarHitDay) return {};
    return CalendarDroppedPicture(m_dataManager, reader.GetFileList(), GetDateCount(day));
}

uint32_t CCalendarMonthExpandedCtrl::OnDragOver(wxWindow*, IDropDataSource* data, uint32_t, wxPoint point) {
    return DroppedPictureAt(data, point) ? kDropEffectCopy : kDropEffectNone;
}

bool CCalendarMonthExpandedCtrl::OnDrop(wxWindow* window, IDropDataSource* data, uint32_t, wxPoint point) {
    const DirEntryRefCountPtr item = DroppedPictureAt(data, point);
    CalDateTime day;
    int kind = 0;
    // Asked again because DroppedPictureAt returns the item but not its day. A non-empty item
    // means that the same point hit a day, so day is valid wherever it is used below.
    HitTest(&day, point.x, point.y, &kind, nullptr);
    // Runs for refused drops too, and comes after the drag's data has been read.
    OnDragLeave(window);
    if (!item || !DateInfoCache) return false;
    const bool saved = DateInfoCache->SetDatePicture(DayKey(day), item);
    test_events::Event("calendar picture dropped").Add("day", day.day).Add("done", saved ? 1 : 0);
    // Shown either way: the new picture, or what the catalog still holds.
    RepaintDay(day);
    return saved;
}

int32_t CCalendarMonthExpandedCtrl::OnDropEx(wxWindow* window, IDropDataSource* data, uint32_t defaultEffect,
                                             uint32_t, wxPoint point) {
    // A successful drop reports the caller's default effect, or copy if that is zero; a failed one
    // reports none.
    return OnDrop(window, data, defaultEffect, point) ? int32_t(defaultEffect ? defaultEffect : kDropEffectCopy)
                                                      : int32_t(kDropEffectNone);
}

bool CCalendarMonthExpandedCtrl::HitTestDropTarget(DirEntryRefCountPtr& target, const wxPoint*, int32_t, DragDataKind) {
    target = DirEntryRefCountPtr();  // a day is no item: nothing to highlight
    return false;
}
