/*
 * Puts the list model on the screen and feeds mouse, timer and pop-up events back into it. The
 * rows are painted by a nested scrolled window; the model measures from the top of row 0, so its
 * rectangles and the mouse positions are shifted by the scroll offset on the way. Changes in the
 * model arrive through CellChanged and HeaderChanged, which repaint. The model answers clicks and
 * ticks with flags that say whether to open or close the choice list or notify the owner, and
 * SyncTimers then runs exactly the timers the model wants.
 */
#include "ControlsUI/lists/XListCtrl.h"

#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/MemDC.h"
#include "ControlsUI/lists/XComboList.h"
#include "ControlsUI/lists/XHeaderCtrl.h"

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/tooltip.h>

#include "ListColours.h"

namespace {

// A RECT's right and bottom lie one past the last pixel, so plain differences give the size.
// wxRect's GetRight and GetBottom name the last pixel itself, hence the + 1 terms in the drawing
// code.
wxRect ToRect(const RECT& r, int dx = 0, int dy = 0) {
    return wxRect(r.left + dx, r.top + dy, r.right - r.left, r.bottom - r.top);
}

// The pen must be transparent, or the rectangle would get an outline in the previous pen's colour.
void Fill(wxDC& dc, const wxRect& rect, const wxColour& colour) {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(rect);
}

// A line from the first point up to, not including, the second, as the design's strokes count their
// pixels. Level and upright lines are filled as one-pixel rectangles: the toolkit's pen would add
// round, half-covered ends, and filling costs less than stroking.
void Line(wxDC& dc, const wxColour& colour, int x1, int y1, int x2, int y2) {
    // Backward strokes keep the first point and drop the second too: from x = 9 to x = 5 the
    // pixels 6 to 9 are filled. Two equal points draw nothing.
    if (y1 == y2 && x1 != x2)
        Fill(dc, x1 < x2 ? wxRect(x1, y1, x2 - x1, 1) : wxRect(x2 + 1, y1, x1 - x2, 1), colour);
    else if (x1 == x2 && y1 != y2)
        Fill(dc, y1 < y2 ? wxRect(x1, y1, 1, y2 - y1) : wxRect(x1, y2 + 1, 1, y1 - y2), colour);
    else if (x1 != x2) {
        dc.SetPen(wxPen(colour));
        dc.DrawLine(x1, y1, x2, y2);
    }
}


// The arrow of a drop-down button: lines 5, 3 and 1 wide, each one lower and one further right.
void DrawArrow(wxDC& dc, int x, int y) {
    // For x = 10 the rows cover pixels 10 to 14, 11 to 13 and 12.
    for (int i = 0; i < 3; ++i) Line(dc, *wxBLACK, x + i, y + i, x + i + 5 - 2 * i, y + i);
}

// Word-wrapped lines of a text for a width.
std::vector<wxString> Wrap(wxDC& dc, const wxString& text, int width) {
    // Fills each line greedily. A word wider than the limit is not broken but gets a line of its
    // own, and an empty text gives no lines.
    std::vector<wxString> lines;
    wxString line;
    for (const wxString& word : wxSplit(text, ' ')) {
        const wxString candidate = line.empty() ? word : line + " " + word;
        if (!line.empty() && dc.GetTextExtent(candidate).x > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = candidate;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace

// The rows under the header.
class CXListCtrl::Body : public wxVScrolledWindow {
public:
    explicit Body(CXListCtrl* list)
        : wxVScrolledWindow(list, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxBORDER_NONE),
          m_list(list) {
        // Draw fills the whole client area itself, so the toolkit must not erase the background
        // first, which would flicker.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            CMemDC memory(dc);
            Draw(*memory, m_list->HasListFocus());
        });
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) { m_list->Click(e.GetX(), e.GetY() + Offset()); });
        // The second press of a double click arrives as this event instead of a left-down, so it
        // is passed on as a click of its own unless selectOnEmptyClick is set.
        Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) {
            if (!m_list->selectOnEmptyClick) m_list->Click(e.GetX(), e.GetY() + Offset());
        });
        Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) {
            if (m_list->IsButtonHeld() && !m_list->IsEditing()) m_list->ReleaseButton();
        });
        Bind(wxEVT_MOTION, [this](wxMouseEvent& e) { Tip(e.GetX(), e.GetY() + Offset()); });
        // The selected row's colours depend on the focus, so gaining or losing it needs a repaint.
        Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) { Refresh(), e.Skip(); });
        Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) { Refresh(), e.Skip(); });
    }
    // Pixels scrolled away above the view. Scrolling goes by whole rows of one height: with row 7
    // on top and rows of 18 pixels this is 126.
    int Offset() const { return int(GetVisibleRowsBegin()) * m_list->rowHeight; }

    void Draw(wxDC& dc, bool focused) {
        const wxSize size = GetClientSize();
        Fill(dc, wxRect(size), m_list->m_colours.window);
        dc.SetFont(m_list->GetFont());
        if (m_list->GetRowCount() == 0) {
            DrawEmpty(dc, size);
            return;
        }
        const int first = int(GetVisibleRowsBegin()), last = int(GetVisibleRowsEnd());
        // The last visible row is exclusive. The second test guards against a scroll window whose
        // row count is still behind the model's.
        for (int row = first; row < last && row < m_list->GetRowCount(); ++row)
            for (int column = 0; column < m_list->GetColumnCount(); ++column) {
                RECT r{};
                m_list->GetCellRect(row, column, r);
                m_list->DrawCell(dc, row, column, ToRect(r, 0, -Offset()), focused);
            }
    }
    void DrawEmpty(wxDC& dc, const wxSize& size) {
        dc.SetFont(wxSystemSettings::GetFont(wxSYS_ANSI_VAR_FONT));
        dc.SetTextForeground(m_list->m_colours.windowText);
        int y = 10;
        for (const wxString& line : Wrap(dc, CXListCtrl::EmptyText(), size.x)) {
            const wxSize extent = dc.GetTextExtent(line);
            dc.DrawText(line, (size.x - extent.x) / 2, y);
            y += extent.y;
        }
    }

private:
    wxCoord OnGetRowHeight(size_t) const override { return m_list->rowHeight; }
    void Tip(int x, int y) {
        const int row = m_list->RowAt(y), column = m_list->ColumnAt(x);
        const std::wstring tip = m_list->GetCellToolTip(row, column);
        const int id = tip.empty() ? -1 : CXListModel::ToolTipId(row, column);
        // The tip is touched only when the pointer enters another cell or leaves the cells with
        // tips; setting it on each motion event would keep disturbing the one on show.
        if (id == m_list->m_tipId) return;
        m_list->m_tipId = id;
        if (id < 0) UnsetToolTip();
        else SetToolTip(tip);
    }

    CXListCtrl* m_list;
};

CXListCtrl::CXListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, id, pos, size, wxBORDER_THEME),
      CXListModel(SystemColorRef(wxSYS_COLOUR_WINDOWTEXT), SystemColorRef(wxSYS_COLOUR_WINDOW)) {
    ReadColours();
    rowHeight = GetCharHeight() + 5;
    // The list is both parent and column model of its header.
    m_header = new CXHeaderCtrl(this, *this, [this](int column) { ColumnClick(column); });
    m_body = new Body(this);
    m_body->SetRowCount(0);
    // Timer ids are the model's own numbers, 1 to 4. Slot 0 stays empty, which is why the
    // destructor tests each pointer.
    for (int i = 1; i <= 4; ++i) {
        m_timers[i] = std::make_unique<wxTimer>(this, i);
        Bind(wxEVT_TIMER, [this, i](wxTimerEvent&) { OnTimer(i); }, i);
    }
    // A column's edge dragged on the header: the list takes the width, so cells follow.
    Bind(EVT_CONTROL_NOTIFY, [this](CControlEvent& e) {
        if (e.Sender() == m_header && e.Message() == CHeaderWnd::WidthChanging) SetColumnWidth(int(e.First()), int(e.Second()));
        else e.Skip();
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent&) {
        const wxSize client = GetClientSize();
        const int headerHeight = GetCharHeight() + 8;
        m_header->SetSize(0, 0, client.x, headerHeight);
        // The body gets what the header leaves, and never a negative height when the window is
        // very small.
        m_body->SetSize(0, headerHeight, client.x, std::max(0, client.y - headerHeight));
    });
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& e) {
        ReadColours();
        Refresh();
        e.Skip();
    });
}

CXListCtrl::~CXListCtrl() {
    // The timers stop before the pop-up goes, because a tick reads the pop-up's selection.
    for (auto& timer : m_timers)
        if (timer) timer->Stop();
    if (m_popup) m_popup->Destroy();
}

wxWindow* CXListCtrl::GetBody() const { return m_body; }

void CXListCtrl::ReadColours() {
    // The values fill the struct by position, so their order must match the order of its fields.
    m_colours = {wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW), wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE),
                 wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT), wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT),
                 wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT), wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW),
                 wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT), wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT)};
}

bool CXListCtrl::HasListFocus() const {
    const wxWindow* focus = FindFocus();
    // Focus in the open choice list does not count, so the rows are then painted as unfocused.
    return focus == this || focus == m_body;
}

// A negative row repaints everything, and a negative column repaints the whole row. The model can
// call this before the body exists, in which case there is nothing to update.
void CXListCtrl::CellChanged(int row, int column) {
    if (!m_body) return;
    // The scroll window keeps its own row count, which has to follow the model before offsets and
    // visible rows are worked out.
    if (int(m_body->GetRowCount()) != GetRowCount()) m_body->SetRowCount(size_t(GetRowCount()));
    if (row < 0) {
        m_body->Refresh(false);
        return;
    }
    RECT r{};
    const int first = column < 0 ? 0 : column;
    GetCellRect(row, first, r);
    wxRect area = ToRect(r, 0, -m_body->Offset());
    // The row's area reaches to the window's edge even when the columns end earlier.
    if (column < 0) area.width = std::max(TotalWidth(), m_body->GetClientSize().x);
    m_body->RefreshRect(area, false);
}

void CXListCtrl::HeaderChanged() {
    if (!m_header) return;
    // The base class must have the new columns before the repaint.
    m_header->SyncColumns();
    m_header->Refresh(false);
}

// --- drawing

// One line, vertically centred, aligned in the rectangle; clipped only when it does not fit.
// Shaping text is the costly part of a cell, so sizes are kept per text and weight.
void CXListCtrl::DrawCellText(wxDC& dc, const std::wstring& text, const wxRect& rect, XListAlign align, bool bold,
                              const wxRect& clipTo) {
    if (text.empty() || rect.width <= 0) return;
    auto& sizes = m_textSizes[bold ? 1 : 0];
    // The sizes hold only for the current fonts; DrawCell empties both maps when the list's font
    // changes.
    auto found = sizes.find(text);
    if (found == sizes.end()) found = sizes.emplace(text, dc.GetTextExtent(text)).first;
    const wxSize extent = found->second;
    // In a rectangle at x = 10 that is 50 wide, a text of 20 starts at 25 when centred, at 40 when
    // aligned right and at 10 otherwise.
    const int x = align == XListAlign::Center  ? rect.x + (rect.width - extent.x) / 2
                  : align == XListAlign::Right ? rect.GetRight() + 1 - extent.x
                                               : rect.x;
    const int y = rect.y + (rect.height - extent.y) / 2;
    // A given clip limits what shows but not where the text is placed, so two passes with
    // different clips line up exactly. An empty clipTo means the rectangle itself.
    const wxRect clip = clipTo.IsEmpty() ? rect : clipTo;
    if (clipTo.IsEmpty() && extent.x <= rect.width && extent.y <= rect.height) {
        dc.DrawText(text, x, y);
        return;
    }
    wxDCClipper clipper(dc, clip);
    dc.DrawText(text, x, y);
}

void CXListCtrl::DrawCheckBox(wxDC& dc, const wxRect& box, bool checked, const wxColour& mark, const wxColour& shadow,
                              const wxColour& light, const wxColour& window) {
    Fill(dc, box, window);
    const int l = box.x, t = box.y, r = box.GetRight(), b = box.GetBottom();
    Line(dc, shadow, l, t, r, t);
    Line(dc, shadow, l, t, l, b);
    Line(dc, *wxBLACK, l + 1, t + 1, r - 1, t + 1);
    Line(dc, *wxBLACK, l + 1, t + 1, l + 1, b - 1);
    // Lines leave out their end point, so r + 1 is needed to fill the bottom right corner.
    Line(dc, light, l, b, r + 1, b);
    Line(dc, light, r, t, r, b);
    if (!checked) return;
    // Seven strokes, 3 pixels each, making the tick.
    static constexpr int kStrokes[7][2] = {{9, 3}, {8, 4}, {7, 5}, {6, 6}, {5, 7}, {4, 6}, {3, 5}};
    // Each entry is a column and its top row within the box: {9, 3} fills rows 3 to 5 of column 9,
    // and the lowest stroke, {5, 7}, reaches row 9.
    for (const auto& s : kStrokes) Line(dc, mark, l + s[0], t + s[1], l + s[0], t + s[1] + 3);
}

// Paints one cell in the first form that applies: progress bar, choice field, check box, or plain
// text with an optional image. Each of the first three returns when done, so a cell with several
// of these properties shows only the earliest.
void CXListCtrl::DrawCell(wxDC& dc, int row, int column, const wxRect& rect, bool focused) {
    const XListCellData* cell = Cell(row, column);
    if (!cell) return;
    const bool enabled = IsRowEnabled(row);
    wxColour back = ListColour(cell->backColor);
    wxColour text = enabled ? ListColour(cell->textColor) : m_colours.grayText;
    // Without fullRowSelect only the first column shows the selection. If the list has no focus
    // and showSelectionAlways is off, the row keeps its normal colours.
    if (IsSelected(row) && (fullRowSelect || column == 0)) {
        if (focused) {
            text = m_colours.highlightText;
            back = m_colours.highlight;
        } else if (showSelectionAlways) {
            text = m_colours.windowText;
            back = m_colours.face;
        }
    }
    // Both weights are derived once and kept until the list's font changes. The measured text
    // sizes belong to the old font, so they go at the same time.
    if (!m_fonts[0].IsOk() || !SameFont(m_fonts[0], GetFont())) {
        m_fonts[0] = GetFont();
        m_fonts[1] = GetFont().Bold();
        for (auto& sizes : m_textSizes) sizes.clear();
    }
    const bool bold = cell->bold;
    if (!SameFont(dc.GetFont(), m_fonts[bold])) dc.SetFont(m_fonts[bold]);
    dc.SetBackgroundMode(wxTRANSPARENT);
    const XListAlign align = Column(column).align;

    if (cell->showProgress) {
        wxRect bar(rect.x + 1, rect.y, rect.width - 3, rect.height - 1);
        const int l = bar.x, t = bar.y, r = bar.GetRight() + 1, b = bar.GetBottom() + 1;
        // A progress cell uses its own background even in a selected row.
        Fill(dc, rect, ListColour(cell->backColor));
        Line(dc, m_colours.shadow, l, t, r, t);
        Line(dc, m_colours.shadow, l, t, l, b);
        Line(dc, m_colours.shadow, r - 1, t, r - 1, b);
        Line(dc, m_colours.shadow, l, b - 1, r, b - 1);
        Fill(dc, wxRect(l + 1, t + 1, r - l - 2, b - t - 2), wxColour(224, 224, 224));
        Line(dc, *wxBLACK, l + 1, t + 1, r - 1, t + 1);
        Line(dc, *wxBLACK, l + 1, t + 1, l + 1, b - 1);
        // At 0 percent neither the fill nor the caption is drawn, only the empty frame.
        if (cell->progressPercent > 0) {
            const int fill = ProgressFillRight(l, r, cell->progressPercent);
            const wxRect done(l + 2, t + 2, fill - (l + 2), b - 1 - (t + 2));
            Fill(dc, done, m_colours.highlight);
            const std::wstring caption = ProgressCaption(*cell);
            if (!caption.empty()) {
                const wxRect area(rect.x + 1, rect.y + 2, rect.width - 2, rect.height - 3);
                // Twice, split at the fill's edge: on the fill in the background colour.
                dc.SetTextForeground(ListColour(cell->backColor));
                DrawCellText(dc, caption, area, XListAlign::Center, bold, wxRect(l, t, fill - l, b - t));
                // When the fill reaches the right edge the second pass has to be skipped: its clip
                // would be empty, and DrawCellText would take that as no clip and paint over the
                // whole caption.
                if (fill + 1 < r) {
                    dc.SetTextForeground(ListColour(cell->textColor));
                    DrawCellText(dc, caption, area, XListAlign::Center, bold, wxRect(fill + 1, t, r - fill - 1, b - t));
                }
            }
        }
        return;
    }
    // The field and its button appear only while the row is selected; otherwise the cell is
    // painted by the code further down.
    if (cell->hasCombo && IsSelected(row)) {
        // Here r and b lie one past the frame's last pixels. A cell at 0, 0 of 100 by 20 gives l =
        // 1, r = 98 and b = 21, so the frame reaches one pixel below the row, and the button is a
        // square of 17 at x = 80, y = 2.
        const int l = rect.x + 1, t = rect.y, r = rect.GetRight() + 1 - 2, b = rect.GetBottom() + 1 + 1;
        Fill(dc, rect, back);
        Line(dc, m_colours.shadow, l, t, r, t);
        Line(dc, m_colours.shadow, l, t, l, b - 1);
        Line(dc, m_colours.shadow, l, b - 2, r, b - 2);
        Line(dc, m_colours.shadow, r - 1, t, r - 1, b - 1);
        Fill(dc, wxRect(l + 2, t + 2, r - l - 4, b - t - 4), *wxWHITE);
        const int side = b - t;
        wxRect button(r - side + 1 + 2, t + 2, side - 4, side - 4);
        dc.SetTextForeground(enabled ? m_colours.windowText : m_colours.grayText);
        // The text area ends one pixel short of the button; longer text is clipped there.
        DrawCellText(dc, cell->text, wxRect(l + 2, t, button.x - 1 - (l + 2), b - t), XListAlign::Left, bold);
        if (cell->comboButtonDown) {
            SetHeldButton({button.x, button.y + row * rowHeight - rect.y + t, button.GetRight() + 1,
                           button.GetBottom() + 1 + row * rowHeight - rect.y + t});
            dc.SetPen(wxPen(m_colours.shadow));
            dc.SetBrush(wxBrush(m_colours.face));
            dc.DrawRectangle(button);
            DrawArrow(dc, button.x + 1 + 3, button.y + 1 + 4);
        } else {
            const wxColour& light = m_colours.light;
            Line(dc, light, button.x, button.y, button.GetRight(), button.y);
            Line(dc, light, button.x, button.y, button.x, button.GetBottom());
            Line(dc, *wxBLACK, button.x, button.GetBottom(), button.GetRight() + 1, button.GetBottom());
            Line(dc, *wxBLACK, button.GetRight(), button.y, button.GetRight(), button.GetBottom());
            const wxRect inside = button.Deflate(2);
            Fill(dc, inside, m_colours.face);
            DrawArrow(dc, inside.x + 1, inside.y + 2);
        }
        return;
    }
    Fill(dc, rect, back);
    dc.SetTextForeground(text);
    // A state of -1 means the cell has no check box, and 1 means ticked.
    if (cell->checkState != -1) {
        const RECT boxInContent = CheckBoxRect(row, column);
        // The model gives the box in list coordinates, and the shift moves it to where the row is
        // painted. For row 10 of height 20 drawn at y = 40 it is 40 - 200 = -160, so a box top of
        // 203 lands at 43.
        wxRect box = ToRect(boxInContent, 1, rect.y - row * rowHeight);
        // A locked box or a disabled row gets a grey tick.
        DrawCheckBox(dc, box, cell->checkState == 1, cell->checkLocked || !enabled ? m_colours.grayText : *wxBLACK,
                     m_colours.shadow, m_colours.light, m_colours.window);
        if (!cell->text.empty())
            DrawCellText(dc, cell->text, wxRect(box.GetRight() + 1 + 4, rect.y, rect.GetRight() - box.GetRight() - 4,
                                                rect.height),
                         XListAlign::Left, bold);
        return;
    }
    // Cells use the header's spacing, so their content follows the same inset as the titles above
    // them.
    const int spacing = m_header->Spacing();
    int used = 0;
    // An index past the end of the image list is treated like no image, and the text then takes up
    // the room.
    if (m_images && cell->image != -1 && cell->image < m_images->GetImageCount()) {
        int w = 0, h = 0;
        m_images->GetSize(cell->image, w, h);
        wxDCClipper clip(dc, rect);
        m_images->Draw(cell->image, dc, rect.x + spacing, rect.y + rect.height / 2 - h / 2, wxIMAGELIST_DRAW_TRANSPARENT);
        used = spacing + w;
    }
    DrawCellText(dc, cell->text, wxRect(rect.x + spacing + used, rect.y, rect.width - spacing - used, rect.height), align,
                 bold);
}

// Paints header and rows into a given device context at a given size, as one picture. Both
// children are resized to that size and keep it afterwards. The origin is moved down for the rows,
// since the body paints from its own top, and put back at the end.
void CXListCtrl::DrawList(wxDC& dc, const wxSize& size, bool focused) {
    // A header that has not been laid out yet has no height, so the same value as in the size
    // handler is used.
    const int headerHeight = m_header->GetSize().y > 0 ? m_header->GetSize().y : GetCharHeight() + 8;
    m_header->SetSize(size.x, headerHeight);
    m_header->DrawHeader(dc);
    const wxPoint origin = dc.GetDeviceOrigin();
    dc.SetDeviceOrigin(origin.x, origin.y + headerHeight);
    m_body->SetSize(size.x, size.y - headerHeight);
    m_body->Draw(dc, focused);
    dc.SetDeviceOrigin(origin.x, origin.y);
}

// --- input and the choice edit

void CXListCtrl::Click(int x, int y) {
    // The model handles the press first and only reports what is left to do. An old list is closed
    // before a new one opens, because m_popup holds just one. The timers are matched last, after
    // all calls that may change what the model wants.
    const XListClick click = ButtonDown(x, y);
    m_body->SetFocus();
    if (click.closeList) CloseList();
    if (click.checkToggled) Notify(WM_XLISTCTRL_CHECKBOX_CLICKED, click.row, click.column);
    if (click.openList) OpenList();
    SyncTimers();
    m_body->Refresh(false);
}

void CXListCtrl::Notify(int message, int row, int column) {
    CControlEvent event(message, this);
    event.WithInts(row, column);
    NotifyOwner(event);
}

void CXListCtrl::OpenList() {
    RECT cell{};
    // Without a cell being edited there is no place to open the list.
    if (!GetCellRect(EditRow(), EditColumn(), cell)) return;
    const XListCellData* data = Cell(EditRow(), EditColumn());
    std::vector<std::wstring> entries;
    const int selection = ListEntries(entries);
    // A negative result means there is no entry to preselect; the model is told, and no window is
    // created.
    if (selection < 0) {
        ListFailed();
        return;
    }
    const int height = int(cell.bottom - cell.top);
    // The list hangs from the cell's bottom edge, taken from list to body coordinates and then to
    // the screen.
    const int top = int(cell.bottom) - m_body->Offset();
    const wxPoint corner = m_body->ClientToScreen(wxPoint(cell.left, top));
    if (!m_listFont.IsOk()) m_listFont = GetFont();
    m_popup = new CXComboList(this, m_listFont);
    for (const std::wstring& entry : entries) m_popup->GetListBox()->Append(entry);
    m_popup->GetListBox()->SetSelection(selection);
    // A first size only: a cell 20 high with 5 comboLines asks for 19 * 5 = 95 pixels, and
    // ShowList then fits this to whole rows of the list box.
    m_popup->SetSize(corner.x, corner.y, int(cell.right - 3 - cell.left), std::max(1, (height - 1) * data->comboLines));
    ListOpened(entries[size_t(selection)]);
    m_popup->Popup(m_popup->GetListBox());
    // This comes after the entries, selection and size are set, since ShowList works out its page,
    // scroll range and first row from them.
    m_popup->ShowList(kScrollBarWidth);
    CellChanged(EditRow(), EditColumn());
}

void CXListCtrl::CloseList() {
    if (!m_popup) return;
    CXComboList* popup = m_popup;
    // Cleared before dismissing, so that OnListDismissed finds no pop-up and does not take this
    // closing for a cancel.
    m_popup = nullptr;
    popup->Dismiss();
    popup->Destroy();
}

// Bit number id of the model's mask asks for that timer: a mask of 6 runs timers 1 and 2. A timer
// already running is left alone, because starting it again would put off its next tick.
void CXListCtrl::SyncTimers() {
    for (int id = 1; id <= 4; ++id) {
        const bool wanted = Timers() & (1 << id);
        wxTimer& timer = *m_timers[id];
        if (wanted && !timer.IsRunning()) timer.Start(id == kTimerHeld ? kHeldPeriod : kQuickPeriod);
        else if (!wanted && timer.IsRunning()) timer.Stop();
    }
}

void CXListCtrl::OnTimer(int id) {
    const RECT& held = HeldButton();
    // The scroll offset is added so that the pointer is measured from the top of row 0, as for
    // clicks.
    const wxPoint at = m_body->ScreenToClient(wxGetMousePosition()) + wxPoint(0, m_body->Offset());
    const bool inHeld = at.x >= held.left && at.x < held.right && at.y >= held.top && at.y < held.bottom;
    // Read before the tick is handled, so the notice below still names the edited cell if the
    // model ends the edit meanwhile.
    const int row = EditRow(), column = EditColumn();
    const XListTick tick = Timer(id, inHeld, m_popup ? m_popup->Selection() : nullptr);
    if (tick.reshowList && m_popup) m_popup->ShowList(kScrollBarWidth);
    // The list is closed before the owner hears of the choice, so its handler does not run with
    // the pop-up still open.
    if (tick.closeList) CloseList();
    if (tick.notifySelection) Notify(WM_XLISTCTRL_COMBO_SELECTION, row, column);
    SyncTimers();
}

// Only tells the model that the choice was accepted. The pop-up is closed from OnTimer, once a
// tick asks for it, and without SyncTimers a timer the model has just requested would not start.
void CXListCtrl::OnListReturn() {
    ListReturn();
    SyncTimers();
}

void CXListCtrl::OnListEscape() {
    CancelEdit();
    SyncTimers();
}

void CXListCtrl::OnListKeyDown() {
    ListKeyDown();
    SyncTimers();
}

// CloseList clears m_popup first, so a closing begun by the list does nothing here. While the
// commit timer is wanted the choice has already been accepted, and cancelling would throw it away.
void CXListCtrl::OnListDismissed() {
    // Dismissed by the toolkit (a click outside, its Escape): cancel unless a commit is on its way.
    if (m_popup && !(Timers() & (1 << kTimerCommit))) {
        CancelEdit();
        SyncTimers();
    }
}
