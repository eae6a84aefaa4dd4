/*
 * Shows rows in groups, with a header, scroll bars, group navigation buttons and a popup table of
 * contents. Layout, selection, scrolling and hit testing belong to the model; this window turns
 * toolkit events into model calls, then copies the model's scroll state back into the real bars
 * with MirrorScrollBars. The model reaches the window through Hooks, which forwards to methods a
 * subclass may answer. Notices travel as control events, sent at once or queued, and OnNotify acts
 * on those the list itself understands. Painting runs from OnPaint through Render to DrawRow, or
 * through RenderAnimationFrame while a group opens or closes.
 */
#include "ControlsUI/grouping/GroupingListCtrl.h"

#include "ControlsUI/MemDC.h"
#include "ControlsUI/SmallButtons.h"
#include "ControlsUI/WheelRouting.h"
#include "ControlsUI/menus/BCMenuDraw.h"
#include "Foundation/ResourceModule.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/rawbmp.h>
#include <wx/settings.h>

#include <algorithm>

namespace {

wxColour Wx(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF Ref(const wxColour& c) { return RGB(c.Red(), c.Green(), c.Blue()); }
COLORREF System(wxSystemColour which) { return Ref(wxSystemSettings::GetColour(which)); }
wxRect Wx(const RECT& r) { return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// The group buttons' tool tips, from the string table when it has them.
wxString Tip(UINT id, const wchar_t* fallback) {
    const std::wstring text = LoadResourceString(nullptr, id);
    return text.empty() ? wxString(fallback) : wxString(text);
}

}  // namespace

// The model's hooks, answered by the window and its subclass.
class CGroupingListCtrl::Hooks : public CGroupingListModel {
public:
    explicit Hooks(CGroupingListCtrl* list) : m_list(list) {}
    int BaseLabelWidth(int row) { return CGroupingListModel::GetLabelWidth(row); }
    int BaseItemPart(POINT pt, int row) { return CGroupingListModel::HitTestItemPart(pt, row); }
    int BaseGroupPart(POINT pt, int row) { return CGroupingListModel::HitTestGroupPart(pt, row); }
    int BaseHitTest(POINT& pt, int* row, int* rowType, int* part, bool ignoreMargin) {
        return CGroupingListModel::HitTest(pt, row, rowType, part, ignoreMargin);
    }
    int HitTest(POINT& pt, int* row, int* rowType, int* part, bool ignoreMargin) override {
        return m_list->HitTest(pt, row, rowType, part, ignoreMargin);
    }

    int GetLabelWidth(int row) override { return m_list->GetLabelWidth(row); }
    bool GetGroupText(int key, std::wstring& text) override { return m_list->GetGroupText(key, text); }
    int HitTestItemPart(POINT pt, int row) override { return m_list->HitTestItemPart(pt, row); }
    int HitTestGroupPart(POINT pt, int row) override { return m_list->HitTestGroupPart(pt, row); }
    void Notify(int message, intptr_t w, intptr_t l, bool post) override { m_list->Notify(message, w, l, post); }
    void InvalidateList() override { m_list->InvalidateList(); }
    void InvalidateRow(int row) override {
        // A row out of sight needs no repaint: a selection over a long list stays cheap.
        RECT r;
        if (GetRowRect(row, &r, true) && Wx(r).Intersects(wxRect(m_list->GetClientSize())))
            m_list->RefreshRect(Wx(r), false);
    }
    void ScrollBarsChanged() override { m_list->MirrorScrollBars(); }
    void NavigationChanged(bool previous, bool next) override {
        if (m_list->m_prevButton) m_list->m_prevButton->SetActive(previous);
        if (m_list->m_nextButton) m_list->m_nextButton->SetActive(next);
    }
    void SetBandCapture(bool on) override {
        // Captures and releases must come in pairs, since the toolkit treats a release without a
        // capture as an error. Repeated requests for the same state are dropped, which also lets
        // the destructor ask for a release at any time.
        if (on == m_captured) return;
        m_captured = on;
        if (on)
            m_list->CaptureMouse();
        else
            m_list->ReleaseMouse();
    }
    // Lost to the toolkit: nothing to release any more.
    void CaptureLost() { m_captured = false; }
    bool m_captured = false;
    void SetAutoScrollTimer(bool on) override {
        // A running timer is left alone, because Start would begin its 5 ms interval afresh, and
        // frequent calls could keep it from ever firing.
        if (on && !m_list->m_bandTimer.IsRunning()) m_list->m_bandTimer.Start(5);
        if (!on) m_list->m_bandTimer.Stop();
    }
    void AnimateGroup(int row, bool expanding) override { m_list->AnimateGroup(row, expanding); }
    void ShowToc() override { m_list->ShowToc(); }
    void HideToc() override { m_list->HideToc(); }

private:
    CGroupingListCtrl* m_list;
};

CGroupingListModel& CGroupingListCtrl::Model() { return *m_model; }
const CGroupingListModel& CGroupingListCtrl::Model() const { return *m_model; }

// ---------------------------------------------------------------- companions

CGroupingScrollBar::CGroupingScrollBar(wxWindow* parent, wxWindowID id, long style)
    : wxScrollBar(parent, id, wxDefaultPosition, wxDefaultSize, style | wxCLIP_SIBLINGS) {
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        // Sends the parent a copy that bears this bar's id and the same position. It is queued, so
        // the parent handles it after the scroll bar's own event is finished; QueueEvent takes
        // ownership, hence the heap clone. The original is not skipped and goes no further.
        wxContextMenuEvent forwarded(wxEVT_CONTEXT_MENU, GetId(), event.GetPosition());
        forwarded.SetEventObject(this);
        GetParent()->GetEventHandler()->QueueEvent(forwarded.Clone());
    });
}

CGroupingListHeaderCtrl::CGroupingListHeaderCtrl(CGroupingListCtrl* list, wxWindowID id)
    : CHeaderWnd(list, id), m_list(list) {}

void CGroupingListHeaderCtrl::DrawRest(wxDC& dc, const wxRect& rect) { m_list->DrawHeaderRest(dc, rect); }

void CGroupingListHeaderCtrl::ColumnClicked(int column) { m_list->HeaderColumnClicked(column); }
void CGroupingListHeaderCtrl::DividerDoubleClicked(int column) { m_list->HeaderDividerDoubleClicked(column); }

void CGroupingListHeaderCtrl::DrawColumn(wxDC& dc, const wxRect& rect, int column, bool hot) {
    // The list gets the first chance to paint a column, and false from DrawHeaderItem means the
    // standard look is wanted.
    if (!m_list->DrawHeaderItem(dc, rect, column, hot, PressedColumn() == column))
        CHeaderWnd::DrawColumn(dc, rect, column, hot);
}

// ---------------------------------------------------------------- the list

CGroupingListCtrl::CGroupingListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, id, pos, size, wxWANTS_CHARS | wxBORDER_NONE | wxCLIP_CHILDREN),
      m_model(std::make_unique<Hooks>(this)),
      m_bandTimer(this, 1) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_crBack = System(wxSYS_COLOUR_WINDOW);
    m_crText = System(wxSYS_COLOUR_WINDOWTEXT);
    m_crHot = System(wxSYS_COLOUR_HOTLIGHT);
    m_crHighlight = System(wxSYS_COLOUR_HIGHLIGHT);
    m_font = GetMenuFont();
    m_model->SetScrollBarWidth(wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this));

    m_vScroll = new CGroupingScrollBar(this, ScrollBarId, wxSB_VERTICAL);
    m_vScroll->Hide();
    m_hScroll = new wxScrollBar(this, 2, wxDefaultPosition, wxDefaultSize, wxSB_HORIZONTAL);
    m_hScroll->Hide();
    m_header = new CGroupingListHeaderCtrl(this, HeaderId);
    m_header->Show(m_model->IsHeaderShown());
    m_prevButton = new CGroupingButton(this);
    m_prevButton->Create(this, 1, CGroupingButton::Previous);
    m_tocButton = new CGroupingButton(this);
    m_tocButton->Create(this, 2, CGroupingButton::Contents);
    m_nextButton = new CGroupingButton(this);
    m_nextButton->Create(this, 3, CGroupingButton::Next);
    m_prevButton->SetToolTip(Tip(19001, L"Previous group"));
    m_nextButton->SetToolTip(Tip(19000, L"Next group"));
    m_tocButton->SetToolTip(Tip(19002, L"Table of contents"));
    for (auto* button : {m_prevButton, m_tocButton, m_nextButton}) button->Hide();
    m_toc = new CTOCWnd(this, this);
    m_toc->Hide();
    // The destructor takes the list out again, so the wheel routing does not keep a pointer to a
    // dead window.
    AddMouseWheelTarget(this);

    Bind(wxEVT_PAINT, &CGroupingListCtrl::OnPaint, this);
    Bind(wxEVT_SIZE, &CGroupingListCtrl::OnSize, this);
    for (auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_MOTION})
        Bind(type, &CGroupingListCtrl::OnMouse, this);
    Bind(wxEVT_MOUSEWHEEL, &CGroupingListCtrl::OnWheel, this);
    Bind(wxEVT_KEY_DOWN, &CGroupingListCtrl::OnKey, this);
    // The list listens to its own notices: Notify sends them to this same window, so requests such
    // as WM_GL_REPAINT can be queued by one part and carried out here later.
    Bind(EVT_CONTROL_NOTIFY, &CGroupingListCtrl::OnNotify, this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { m_model->AutoScrollTick(); });
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        // The order matters. Capture is already gone, so the flag is cleared first; if ending the
        // band then asks for a release, SetBandCapture sees no change and does not call
        // ReleaseMouse. The point (-1, -1) stands in for a release position, as this event has
        // none.
        m_model->CaptureLost();
        if (m_model->IsBandActive()) m_model->LButtonUp({-1, -1});
    });
    for (auto type : {wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN,
                      wxEVT_SCROLL_THUMBTRACK}) {
        m_vScroll->Bind(type, &CGroupingListCtrl::OnVScroll, this);
        m_hScroll->Bind(type, &CGroupingListCtrl::OnHScroll, this);
    }
}

// By now the subclass part is gone, so hooks called from here reach this class's own versions of
// the virtual methods. The timer is stopped before the rows go, and the capture is given back
// while the window still exists.
CGroupingListCtrl::~CGroupingListCtrl() {
    RemoveMouseWheelTarget(this);
    m_bandTimer.Stop();
    m_model->SetBandCapture(false);
    m_model->DeleteAllRows();
}

void CGroupingListCtrl::Notify(int message, intptr_t wParam, intptr_t lParam, bool post) {
    CControlEvent event(message, this);
    event.WithInts(long(wParam), long(lParam));
    // A queued event outlives this call, so it needs a heap copy that the queue then owns; the
    // direct path can use the local object and returns after the handlers have run.
    if (post)
        GetEventHandler()->QueueEvent(event.Clone());
    else
        GetEventHandler()->ProcessEvent(event);
}

void CGroupingListCtrl::OnNotify(CControlEvent& event) {
    event.Skip();  // subclasses see every message too
    switch (event.Message()) {
    case WM_GL_REPAINT:
        InvalidateList();
        break;
    case WM_GL_INVALIDATEROW: {
        RECT r;
        if (m_model->GetRowRect(int(event.First()), &r, true)) RefreshRect(Wx(r), false);
        break;
    }
    case WM_GL_SCROLLTOROW:
        m_model->ScrollToRowFromToc(int(event.First()));
        break;
    case WM_GL_HIDETOC:
        HideToc();
        break;
    case WM_GL_PREVGROUP:
        m_model->PreviousGroup();
        break;
    case WM_GL_NEXTGROUP:
        m_model->NextGroup();
        break;
    case WM_GL_SHOWTOC:
        ShowToc();
        break;
    case CHeaderWnd::WidthChanging:
        // Column notices count only when they come from the list's own header.
        if (event.Sender() == m_header) ApplyColumnWidths();
        break;
    case CHeaderWnd::EndDrag:
        if (event.Sender() == m_header) {
            // Both are queued, so they run after the header has returned from its own end-of-drag
            // code.
            Notify(WM_GL_REPAINT, 0, 0, true);
            Notify(WM_GL_COLUMNORDER, 0, 0, true);
        }
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- filling and modes

void CGroupingListCtrl::SetRows(std::vector<Item_Tag> rows, bool grouping) {
    // The model is told the client size first, so that the new rows are laid out for the window as
    // it is now. The bars are copied afterwards, since new rows can change their range and
    // visibility.
    const wxSize size = GetClientSize();
    m_model->OnSize(size.x, size.y);
    m_model->SetRows(std::move(rows), grouping);
    MirrorScrollBars();
    InvalidateList();
}

int CGroupingListCtrl::SetViewMode(int mode) {
    const int previous = m_model->SetViewMode(mode);
    // A mode change may switch the header on or off in the model, so the window's header is
    // brought into line with the model's answer.
    ShowHeader(m_model->IsHeaderShown());
    return previous;
}

void CGroupingListCtrl::ShowHeader(bool show) {
    m_model->ShowHeader(show);
    m_header->Show(show);
    const wxSize size = GetClientSize();
    // The header is a child window and does not scroll by itself, so it is shifted left by the
    // horizontal position. With a client width of 300, columns totalling 500 and a position of 40,
    // it sits at x -40 and is 500 wide. Columns totalling 200 still give a width of 300, and
    // DrawHeaderRest fills what is left over.
    m_header->SetSize(-m_model->HScroll().pos, 0, std::max(size.x, m_header->TotalWidth()), CHeaderWnd::kHeight);
}

void CGroupingListCtrl::ApplyColumnWidths() {
    // The total goes in first, and the horizontal bar is updated last, once the model has applied
    // the new widths.
    m_model->SetColumnsWidth(m_header->TotalWidth());
    m_model->ApplyColumnWidths();
    m_model->UpdateHorizontalScrollBar();
    InvalidateList();
}

void CGroupingListCtrl::SetListFont(const wxFont& font) {
    m_font = font;
    m_toc->GetListBox()->SetListFont(font);
}

void CGroupingListCtrl::SetColors(COLORREF back, COLORREF text, COLORREF hot, COLORREF highlight) {
    m_crBack = back;
    m_crText = text;
    m_crHot = hot;
    m_crHighlight = highlight;
    // The table of contents keeps its own colours, so each change is passed on to it as well.
    m_toc->SetBackColor(back);
    m_toc->SetTextColor(text);
    m_toc->SetHotTextColor(hot);
    m_toc->SetRangeColor(highlight);
    InvalidateList();
}

void CGroupingListCtrl::SetNavigationButtonColors(COLORREF frame, COLORREF face, COLORREF hotFrame, COLORREF hotFace,
                                                  COLORREF text, COLORREF grey) {
    for (auto* button : {m_prevButton, m_tocButton, m_nextButton})
        button->SetColors(frame, face, hotFrame, hotFace, text, grey);
}

void CGroupingListCtrl::SetTocButtonColors(COLORREF arrow, COLORREF face, COLORREF inactiveArrow, COLORREF hotArrow,
                                           COLORREF hotFrame, COLORREF background) {
    m_toc->SetButtonColors(arrow, face, inactiveArrow, hotArrow, hotFrame, background);
}

// ---------------------------------------------------------------- bars

void CGroupingListCtrl::MirrorScrollBars() {
    // Showing, hiding or moving a bar can lead back here, for example through a size event, and
    // the flag stops that second pass. The pointer test covers calls made before the constructor
    // has created the bars.
    if (m_mirroring || !m_vScroll) return;
    m_mirroring = true;
    const GroupingScrollInfo& v = m_model->VScroll();
    if (v.visible) m_vScroll->SetScrollbar(v.pos, v.page, v.max, v.page);
    m_vScroll->Show(v.visible);
    const GroupingScrollInfo& h = m_model->HScroll();
    if (h.visible) m_hScroll->SetScrollbar(h.pos, h.page, h.max, h.page);
    m_hScroll->Show(h.visible);
    // Placed only after both Show calls, because the layout asks whether the horizontal bar is
    // shown. The header comes last and follows the horizontal position.
    PlaceScrollBar();
    if (m_model->IsHeaderShown()) {
        const wxSize size = GetClientSize();
        m_header->SetSize(-h.pos, 0, std::max(size.x, m_header->TotalWidth()), CHeaderWnd::kHeight);
    }
    m_mirroring = false;
}

// Lays out the right-hand column from the bottom up. With a client of 300x400, a bar width of 17,
// navigation buttons on and no horizontal bar, the vertical bar sits at x 283 and is 341 high, and
// the buttons start at y 341, 361 and 381. Without the buttons the bar takes the full 400. A
// horizontal bar pushes all of this up by its own height.
void CGroupingListCtrl::PlaceScrollBar() {
    const wxSize size = GetClientSize();
    const int cx = m_model->ScrollBarWidth();
    const int hHeight = m_hScroll->IsShown() ? m_hScroll->GetBestSize().y : 0;
    const bool buttons = m_model->ButtonsShown();
    // A list laid out before its first real size may be shorter than its buttons: a bar is never
    // given a negative height, which the toolkit refuses.
    const int height = size.y - hHeight;
    m_vScroll->SetSize(size.x - cx, 0, cx, std::max(0, buttons ? height - 59 : height));
    const int bottom = height;
    m_prevButton->SetSize(size.x - cx, bottom - 59, cx, 20);
    m_tocButton->SetSize(size.x - cx, bottom - 39, cx, 20);
    m_nextButton->SetSize(size.x - cx, bottom - 19, cx, 20);
    for (auto* button : {m_prevButton, m_tocButton, m_nextButton}) button->Show(buttons);
    // The horizontal bar stops where the vertical one begins, so the two never overlap: 283 wide
    // in a client of 300 with a bar of 17, or the full 300 when there is no vertical bar.
    if (hHeight) m_hScroll->SetSize(0, size.y - hHeight, std::max(0, size.x - (m_vScroll->IsShown() ? cx : 0)), hHeight);
}

void CGroupingListCtrl::OnVScroll(wxScrollEvent& event) {
    const wxEventType type = event.GetEventType();
    // The constructor binds five scroll events. Four are translated below, and the one left over,
    // thumb tracking, is the starting value.
    int code = GL_THUMBTRACK;
    if (type == wxEVT_SCROLL_LINEUP) code = GL_LINEUP;
    if (type == wxEVT_SCROLL_LINEDOWN) code = GL_LINEDOWN;
    if (type == wxEVT_SCROLL_PAGEUP) code = GL_PAGEUP;
    if (type == wxEVT_SCROLL_PAGEDOWN) code = GL_PAGEDOWN;
    Freeze();  // the page target is found with drawing off
    m_model->OnVScroll(code, event.GetPosition());
    Thaw();
    // Writes back the position the model settled on, which can differ from the one the bar asked
    // for.
    MirrorScrollBars();
}

void CGroupingListCtrl::OnHScroll(wxScrollEvent& event) {
    const wxEventType type = event.GetEventType();
    int code = GL_THUMBTRACK;
    if (type == wxEVT_SCROLL_LINEUP) code = GL_LINEUP;
    if (type == wxEVT_SCROLL_LINEDOWN) code = GL_LINEDOWN;
    if (type == wxEVT_SCROLL_PAGEUP) code = GL_PAGEUP;
    if (type == wxEVT_SCROLL_PAGEDOWN) code = GL_PAGEDOWN;
    m_model->OnHScroll(code, event.GetPosition());
    MirrorScrollBars();
}

void CGroupingListCtrl::OnSize(wxSizeEvent& event) {
    const wxSize size = GetClientSize();
    const int hHeight = m_hScroll->IsShown() ? m_hScroll->GetBestSize().y : 0;
    // The model gets the height without the horizontal bar, as it stands before this resize.
    // MirrorScrollBars then shows or hides the bars according to the new layout.
    m_model->OnSize(size.x, size.y - hHeight);
    MirrorScrollBars();
    event.Skip();
}

// The area that belongs to rows: below the header and left of a visible vertical bar. Width and
// height are held at zero or more, for a window smaller than its header or bar.
wxRect CGroupingListCtrl::ListRect() const {
    const wxSize size = GetClientSize();
    const int top = m_model->ListTop();
    const int right = size.x - (m_model->VScroll().visible ? m_model->ScrollBarWidth() : 0);
    return wxRect(0, top, std::max(0, right), std::max(0, size.y - top));
}

void CGroupingListCtrl::InvalidateList() {
    RefreshRect(ListRect(), true);
    // With no hold in force the repaint happens before this returns. While m_paintHolds is above
    // zero the area is only marked, and several changes end in one paint.
    if (m_paintHolds == 0) Update();
}

// ---------------------------------------------------------------- painting

void CGroupingListCtrl::OnPaint(wxPaintEvent&) {
    wxPaintDC paint(this);
    // Off-screen lists (the film strip) draw each cell inside its own rectangle, so a paint of a
    // few cells (a selection that moved) draws those alone; elsewhere a wrapped name may run
    // past its cell and every row in view is drawn.
    const wxRegion& damaged = GetUpdateRegion();
    Render(paint, m_offscreen && !damaged.IsEmpty() ? &damaged : nullptr);
}

// Draws from back to front: background, rows, overlay, then insertion and marker rectangles. A
// null region means that every row in view is drawn; otherwise rows that do not touch the damaged
// region are left out.
void CGroupingListCtrl::Render(wxDC& paint, const wxRegion* damaged) {
    const wxSize size = GetClientSize();
    const wxRect client(0, 0, size.x, size.y);
    // Off-screen, only the damaged part needs a buffer; the copy is made at the end.
    const wxRect area = m_offscreen && damaged ? damaged->GetBox().Intersect(client) : client;
    CBufferMemDC memDC(paint, area, Wx(GetBkColor()), m_offscreen);
    wxDC& dc = *memDC;
    CGroupingListModel& m = *m_model;
    DrawBackground(dc);
    if (m_animRow >= 0) {
        RenderAnimationFrame(dc);
    } else if (m.ItemCount() > 0 && m.FirstVisibleRow() >= 0) {
        // The client rectangle is converted to the coordinates in which the rows are laid out, so
        // the loop can reject a row by its stored edges before it asks for a client rectangle.
        const RECT view = m.ContentToClient(RECT{0, 0, size.x, size.y}, true);
        const int focused = m.GetFocusedRow();
        bool focusedInView = false;
        for (int i = m.FirstVisibleRow(); i <= m.LastVisibleRow() && i < m.RowCount(); ++i) {
            const Item_Tag& t = m.Row(i);
            if (!t.laidOut || t.right <= view.left || t.left >= view.right || t.bottom <= view.top ||
                t.top >= view.bottom)
                continue;
            // The focused row is set aside and drawn after the others; its frame reaches past its
            // cell, and a neighbour drawn later would cover that edge.
            if (i == focused) {
                focusedInView = true;
                continue;
            }
            RECT r;
            m.GetRowRect(i, &r, true);
            if (r.right > r.left && r.bottom > r.top && (!damaged || damaged->Contains(Wx(r)) != wxOutRegion))
                DrawRow(dc, Wx(r), i);
        }
        if (focusedInView) {
            RECT r;
            m.GetRowRect(focused, &r, true);
            // Its focus frame reaches a pixel past the cell.
            if (r.right > r.left && r.bottom > r.top &&
                (!damaged || damaged->Contains(Wx(r).Inflate(1)) != wxOutRegion))
                DrawRow(dc, Wx(r), focused);
        }
    }
    DrawOverlay(dc);
    if (m_insertPosition >= 0 || !m_markerRects.empty()) {
        dc.SetPen(wxPen(wxColour(255, 0, 0)));
        dc.SetBrush(wxBrush(wxColour(255, 0, 0)));
        if (m_insertPosition >= 0)
            for (const RECT& r : m.InsertionMarkRects(m_insertPosition, m_insertAfter)) dc.DrawRectangle(Wx(r));
        for (const RECT& r : m_markerRects) dc.DrawRectangle(Wx(r));
    }
    if (m_offscreen) memDC.Flush();
}

void CGroupingListCtrl::AnimateGroup(int row, bool expanding) {
    // Every step below paints at once, which is pointless for a list that is not on screen.
    if (!IsShownOnScreen()) return;
    CGroupingListModel& m = *m_model;
    RECT header;
    m.GetRowRect(row, &header, true);
    // One past the last row of the group. A header at row 10 with 4 items gives 15, so the items
    // are rows 11 to 14; the clamp keeps the end within the list.
    const int end = std::min(row + 1 + m.Row(row).itemCount, m.RowCount());
    // The top of the first laid-out row after the group. When the group is the last one, the end
    // of the content takes its place.
    int next = m.ContentHeight();
    for (int i = end; i < m.RowCount(); ++i)
        if (m.Row(i).laidOut) {
            next = m.Row(i).top;
            break;
        }
    const int nextOnScreen = next - m.VScroll().pos;
    m_animRow = row;
    // Stores the geometry of one step and paints it before returning, so the whole animation runs
    // inside this call. The shift is relative to where the next rows stand now: if they stand at
    // 300 and should appear at 220, it is -80.
    auto frame = [&](int above, int cut, int afterTop) {
        m_animAbove = above;
        m_animCut = cut;
        m_animAfterShift = afterTop - nextOnScreen;
        Refresh(false);
        Update();
    };
    // The two bands are worked out only for a collapse; an expansion starts from a default
    // CollapseBands.
    const CGroupingListModel::CollapseBands bands = expanding ? CGroupingListModel::CollapseBands{} : m.GroupCollapseBands(row);
    if (bands.above > 0) {
        // The header comes down by `a` while the rows after it rise by `b`; the items show between.
        for (auto [a, b] : CGroupingListModel::TwoBandOffsets(bands.above, bands.below))
            frame(a, bands.belowStart - b, bands.belowStart - b);
    } else {
        const int distance = m.GroupAnimationDistance(row);
        // The last term keeps the gap between the group's items and the next group. With the
        // header's bottom at 100, a distance of 200 and the next rows at 310, the gap is 10. An
        // offset of 150 cuts the items at 250 and puts the next rows at 260, a shift of -50; an
        // offset of 200 brings them to 310, with no shift.
        for (int offset : CGroupingListModel::AnimationOffsets(distance, expanding))
            frame(0, header.bottom + offset, header.bottom + offset + (nextOnScreen - header.bottom - distance));
    }
    // A value of -1 sends the next Render back to ordinary row drawing.
    m_animRow = -1;
}

// Rows down to the group's header moved down by `m_animAbove`; its items below the header, cut off
// at `m_animCut`; the rows after the group moved by `m_animAfterShift`.
void CGroupingListCtrl::RenderAnimationFrame(wxDC& dc) {
    CGroupingListModel& m = *m_model;
    const wxSize size = GetClientSize();
    const int header = m_animRow;
    const int end = std::min(header + 1 + m.Row(header).itemCount, m.RowCount());
    RECT hr;
    m.GetRowRect(header, &hr, true);
    auto draw = [&](int i, int shift) {
        const Item_Tag& t = m.Row(i);
        // Rows without a layout have no usable rectangle. The others are moved first and then
        // tested against the window, because the shift can bring a row into view or take it out.
        if (!t.laidOut) return;
        RECT r;
        m.GetRowRect(i, &r, true);
        r.top += shift;
        r.bottom += shift;
        if (r.bottom > 0 && r.top < size.y && r.right > r.left) DrawRow(dc, Wx(r), i);
    };
    // FirstVisibleRow can be negative, which Render also checks for, so the search starts at row 0
    // at the earliest.
    int first = std::max(m.FirstVisibleRow(), 0);
    // Rows that come down into view from above the first visible one.
    while (first > 0 && m.Row(first - 1).bottom - m.VScroll().pos + m_animAbove > m.ListTop()) --first;
    for (int i = first; i <= header; ++i) draw(i, m_animAbove);
    const int itemsTop = int(hr.bottom) + m_animAbove;
    {
        // The clip lets an item that straddles the cut appear in part instead of vanishing whole.
        // With the items starting at 120 and the cut at 200, an 80 pixel strip is open.
        wxDCClipper clip(dc, wxRect(0, itemsTop, size.x, std::max(0, m_animCut - itemsTop)));
        for (int i = header + 1; i < end; ++i) {
            // An item whose shifted top is at or below the cut would fall wholly outside the clip,
            // so the loop ends there.
            if (m.Row(i).top - m.VScroll().pos + m_animAbove >= m_animCut) break;
            draw(i, m_animAbove);
        }
    }
    for (int i = end; i < m.RowCount(); ++i) {
        // Stops at the first laid-out row that would start below the window. Without this a long
        // list would be walked to its end for every frame.
        if (m.Row(i).laidOut && m.Row(i).top - m.VScroll().pos + m_animAfterShift >= size.y) break;
        draw(i, m_animAfterShift);
    }
}

// Plain drawing: a grey bar with its text for a group header (type 2), and an empty outline inside
// the cell margin for an item. The font is put back at the end because all rows of a paint share
// one device context.
void CGroupingListCtrl::DrawRow(wxDC& dc, const wxRect& rect, int row) {
    const Item_Tag& t = m_model->Row(row);
    const wxFont old = dc.GetFont();
    dc.SetFont(m_font);
    if (t.type == 2) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxColour(200, 200, 200)));
        dc.DrawRectangle(rect);
        std::wstring text;
        // False means the group has no text, and the bar stays blank. That is also this class's
        // own default.
        if (GetGroupText(t.group, text)) {
            dc.SetTextForeground(Wx(m_crText));
            dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
            dc.DrawLabel(wxControl::Ellipsize(text, dc, wxELLIPSIZE_END, rect.width), rect,
                         wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
        }
    } else {
        const int m = m_model->GetCellMargin();
        const wxRect r = wxRect(rect).Deflate(m);
        const wxPoint points[] = {r.GetTopLeft(), r.GetTopRight(), r.GetBottomRight(), r.GetBottomLeft(), r.GetTopLeft()};
        // The first corner appears again as the fifth point, which closes the outline.
        dc.DrawLines(5, points);
    }
    if (old.IsOk()) dc.SetFont(old);
}

void CGroupingListCtrl::DrawOverlay(wxDC& dc) { DrawBand(dc); }

void CGroupingListCtrl::DrawBackground(wxDC&) {}

int CGroupingListCtrl::HitTest(POINT& pt, int* row, int* rowType, int* part, bool ignoreMargin) {
    return m_model->BaseHitTest(pt, row, rowType, part, ignoreMargin);
}

void CGroupingListCtrl::DrawBand(wxDC& dc) {
    if (!m_model->IsBandVisible()) return;
    const wxRect band = Wx(m_model->ContentToClient(m_model->BandRect(), false));
    // Only the tint is limited to the client area. The outline below uses the full band, so a side
    // that lies out of view is not drawn as a false edge along the window border.
    const wxRect area = band.Intersect(wxRect(wxPoint(0, 0), GetClientSize()));
    if (area.IsEmpty()) return;
    // Constant alpha 50 over what is already drawn (a paint DC cannot be read back on GTK).
    const COLORREF c = m_crHighlight;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(GetRValue(c), GetGValue(c), GetBValue(c), 50)));
    dc.DrawRectangle(area);
    dc.SetPen(wxPen(Wx(m_crHighlight)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(band);
}

void CGroupingListCtrl::DrawHeaderRest(wxDC& dc, const wxRect& rect) {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.DrawRectangle(rect);
}

void CGroupingListCtrl::DrawInsertionMark(int position, bool erase, bool after) {
    auto refresh = [this] {
        for (const RECT& r : m_model->InsertionMarkRects(m_insertPosition, m_insertAfter))
            RefreshRect(Wx(r).Inflate(1), true);
    };
    // The helper reads the stored position, so the first call marks the old place for repainting
    // and the second, after the change, the new one. Leaving out the first would leave the old
    // mark on screen.
    refresh();
    // Render draws no insertion mark while this is negative.
    m_insertPosition = erase ? -1 : position;
    m_insertAfter = after;
    refresh();
    Update();
}

void CGroupingListCtrl::ShowMarkerRects(const std::vector<RECT>& rects, bool shown) {
    // The old rectangles are marked before the list is replaced, as their positions are lost
    // afterwards. The extra pixel on each side covers the outline.
    for (const RECT& r : m_markerRects) RefreshRect(Wx(r).Inflate(1), true);
    m_markerRects = shown ? rects : std::vector<RECT>();
    for (const RECT& r : rects) RefreshRect(Wx(r).Inflate(1), true);
    Update();
}

wxBitmap CGroupingListCtrl::BuildDragImage() {
    const SIZE cell = m_model->GetThumbnailSize();
    // A bitmap needs at least one pixel each way, even when the thumbnail size is still zero.
    wxBitmap bitmap(std::max(1, int(cell.cx)), std::max(1, int(cell.cy)), 32);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(Wx(m_crBack)));
    dc.Clear();
    // The dragged row gives the picture, or the focused row when no drag row is set. If that one
    // is not valid either, the image holds just the background and the count.
    const int row = m_model->DragRow() >= 0 ? m_model->DragRow() : m_model->GetFocusedRow();
    if (m_model->IsValidRow(row)) DrawRow(dc, wxRect(0, 0, cell.cx, cell.cy), row);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(Wx(m_crText));
    dc.DrawText(wxString::Format("%d items", m_model->GetSelectedCount()), cell.cx / 4, cell.cy / 4);
    // The bitmap has to leave the memory DC before it is handed to the caller, because it should
    // not be used elsewhere while still selected.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

// ---------------------------------------------------------------- subclass defaults

int CGroupingListCtrl::GetLabelWidth(int row) { return m_model->BaseLabelWidth(row); }
bool CGroupingListCtrl::GetGroupText(int, std::wstring&) { return false; }
int CGroupingListCtrl::HitTestItemPart(POINT pt, int row) { return m_model->BaseItemPart(pt, row); }
int CGroupingListCtrl::HitTestGroupPart(POINT pt, int row) { return m_model->BaseGroupPart(pt, row); }
void CGroupingListCtrl::GetTocCountFormats(std::wstring&, std::wstring&) {}
std::wstring CGroupingListCtrl::GetTocEmptyText() { return {}; }

// ---------------------------------------------------------------- table of contents

void CGroupingListCtrl::ShowToc() {
    CGroupingListModel& m = *m_model;
    CTOCListBox* list = m_toc->GetListBox();
    // The contents are rebuilt each time the popup opens, so they follow the rows as they are now.
    // Each entry carries its header's row index and item count.
    list->ResetContent();
    for (int i = 0; i < m.RowCount(); ++i) {
        const Item_Tag& t = m.Row(i);
        if (t.type != 2) continue;
        std::wstring text;
        GetGroupText(t.groupOrdinal, text);
        list->AddItem({i, t.itemCount}, text);
    }
    const wxRect screenList(ClientToScreen(wxPoint(0, 0)), GetClientSize());
    wxRect screen;
    for (unsigned d = 0; d < wxDisplay::GetCount(); ++d) screen.Union(wxDisplay(d).GetGeometry());
    const int buttonTop = ClientToScreen(m_prevButton->GetPosition()).y;
    // GetRight and GetBottom name the last pixel inside, while these rectangles end one past it. A
    // list at x 100 and 300 wide has GetRight 399 and is passed on with a right edge of 400.
    const RECT r = CTocState::PopupRect({screenList.x, screenList.y, screenList.GetRight() + 1, screenList.GetBottom() + 1},
                                        list->State().Count(),
                                        {screen.x, screen.y, screen.GetRight() + 1, screen.GetBottom() + 1}, buttonTop);
    m_toc->SetSize(Wx(r));
    m_toc->RecalcLayout(r.right - r.left - 2, r.bottom - r.top - 2);
    // Range and arrows are set while the popup is still hidden, so it appears with the visible
    // groups already marked.
    list->SetRange(m.TocFirstGroup(), m.TocFirstState(), m.TocLastGroup(), m.TocLastState());
    list->UpdateArrows();
    m_toc->Show();
}

void CGroupingListCtrl::HideToc() {
    if (m_toc) m_toc->Hide();
}

// ---------------------------------------------------------------- input

void CGroupingListCtrl::OnMouse(wxMouseEvent& event) {
    const POINT pt{event.GetX(), event.GetY()};
    CGroupingListModel& m = *m_model;
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN) {
        // The keyboard follows the click: without the focus, the keys handled in OnKey would go to
        // another window.
        SetFocus();
        m_cursorAtDown = event.GetPosition();
        m.LButtonDown(pt, event.ControlDown(), event.ShiftDown());
    } else if (type == wxEVT_LEFT_UP) {
        m.LButtonUp(pt);
    } else if (type == wxEVT_RIGHT_DOWN) {
        SetFocus();
        m.RButtonDown(pt, event.ControlDown(), event.ShiftDown());
    } else if (type == wxEVT_RIGHT_UP) {
        m.RButtonUp();
    } else if (type == wxEVT_MOTION) {
        // Holding either the left or the right button counts as dragging.
        m.MouseMove(pt, event.LeftIsDown() || event.RightIsDown());
    }
    // A press, a drag or a selection may have scrolled the model, so the bars are copied after
    // every mouse event. Skip then leaves the event open to further handlers.
    MirrorScrollBars();
    event.Skip();
}

void CGroupingListCtrl::OnWheel(wxMouseEvent& event) {
    m_model->OnMouseWheel(event.GetWheelRotation(), event.ShiftDown(), event.GetLinesPerAction());
    MirrorScrollBars();
}

void CGroupingListCtrl::OnKey(wxKeyEvent& event) {
    GroupingKey key;
    switch (event.GetKeyCode()) {
    case WXK_SPACE:
        key = GL_KEY_SPACE;
        break;
    case WXK_PAGEUP:
        key = GL_KEY_PRIOR;
        break;
    case WXK_PAGEDOWN:
        key = GL_KEY_NEXT;
        break;
    case WXK_HOME:
        key = GL_KEY_HOME;
        break;
    case WXK_END:
        key = GL_KEY_END;
        break;
    case WXK_LEFT:
        key = GL_KEY_LEFT;
        break;
    case WXK_RIGHT:
        key = GL_KEY_RIGHT;
        break;
    case WXK_UP:
        key = GL_KEY_UP;
        break;
    case WXK_DOWN:
        key = GL_KEY_DOWN;
        break;
    default:
        // Other keys travel on, so shortcuts and dialog navigation keep working.
        event.Skip();
        return;
    }
    m_model->KeyDown(key, event.ControlDown(), event.ShiftDown());
    // KeyDown may change the state of several rows; they are repainted in one go once it has
    // finished, and then the bars take over any scrolling it caused.
    m_model->RedrawDirtyRows();
    MirrorScrollBars();
}
