#include "ImportUI/ListComboCtrl.h"

#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>

#include "ControlsUI/AlphaBitmap.h"
#include "ControlsUI/MemDC.h"
#include "Foundation/ResourceModule.h"

wxDEFINE_EVENT(IMPORT_GROUP_ITEM_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(LIST_COMBO_CELL_DRAW, CListComboCellEvent);

namespace {

constexpr int kStateSize = 16;
// Room between a cell's edges and its text.
constexpr int kTextMargin = 4;

wxString Text(unsigned id, const wchar_t* fallback) { return LoadResourceStringOr(nullptr, id, fallback); }

// The window colour of lists: on GTK the list box's, which follows the theme's dark form.
wxColour WindowColour() { return wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX); }
wxColour WindowTextColour() { return wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOXTEXT); }

// The report list's rows lie in its one inner window, which gets the mouse and the paints.
wxWindow* InnerWindow(wxWindow* list) {
    return list->GetChildren().empty() ? list : list->GetChildren().front();
}

}  // namespace

// The rows live in the panel; the list asks for them (hit tests, keys) and the panel draws them.
class CListComboCtrl::GroupList : public wxListCtrl {
public:
    explicit GroupList(CListComboCtrl* panel)
        : wxListCtrl(panel, kListId, wxDefaultPosition, wxDefaultSize,
                     wxLC_REPORT | wxLC_VIRTUAL | wxLC_NO_HEADER | wxLC_SINGLE_SEL | wxBORDER_THEME),
          m_panel(panel) {}

    wxString OnGetItemText(long item, long column) const override {
        if (item < 0 || item >= m_panel->GetRowCount()) return wxString();
        return column == 0 ? m_panel->GetRowText(int(item)) : m_panel->GetRowCountText(int(item));
    }
    int OnGetItemImage(long item) const override { return m_panel->GetRowState(int(item)) - 1; }
    int OnGetItemColumnImage(long item, long column) const override { return column == 0 ? OnGetItemImage(item) : -1; }

private:
    CListComboCtrl* m_panel;
};

CListComboCtrl::CListComboCtrl(wxWindow* parent)
    : wxPanel(parent, kPanelId, wxDefaultPosition, wxSize(kWidth, -1), wxTAB_TRAVERSAL | wxBORDER_NONE) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_box = new wxChoice(this, kBoxId);
    m_box->Append(Text(kByDayText, L"Group by date"));
    m_box->Append(Text(kByTypeText, L"Group by file type"));
    m_box->SetSelection(0);
    sizer->Add(m_box, 0, wxEXPAND | wxBOTTOM, 4);
    m_list = new GroupList(this);
    FollowScheme();
    MakeStateImages();
    m_list->AppendColumn(wxEmptyString, wxLIST_FORMAT_LEFT);
    m_list->AppendColumn(L" ", wxLIST_FORMAT_RIGHT);
    sizer->Add(m_list, 1, wxEXPAND);
    SetSizer(sizer);
    // The box's notice goes on to the parent with the choice read first.
    m_box->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
        m_selection = m_box->GetSelection();
        event.Skip();
    });
    // Enter and Escape belong to the focused control: neither the panel nor the dialog around it
    // takes them as OK or Cancel. The hook stops them on their way up and gives them to the
    // control as its own key (GTK does not send a key on whose hook the next event was allowed).
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        if (key != WXK_RETURN && key != WXK_NUMPAD_ENTER && key != WXK_ESCAPE) {
            event.Skip();
            return;
        }
        wxWindow* focus = FindFocus();
        if (focus == m_list) focus = InnerWindow(m_list);
        if (!focus || focus == this) return;
        wxKeyEvent down(event);
        down.SetEventType(wxEVT_KEY_DOWN);
        down.SetEventObject(focus);
        if (focus->HandleWindowEvent(down)) return;
        wxKeyEvent typed(event);
        typed.SetEventType(wxEVT_CHAR);
        typed.SetEventObject(focus);
        focus->HandleWindowEvent(typed);
    });
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& event) {
        event.Skip();
        FollowScheme();
        MakeStateImages();
        m_list->Refresh();
    });
    m_list->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        SizeColumns();
    });
    wxWindow* inner = InnerWindow(m_list);
    // No erase: the one paint fills its buffer itself.
    inner->SetBackgroundStyle(wxBG_STYLE_PAINT);
    inner->Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    inner->Bind(wxEVT_PAINT, [this](wxPaintEvent&) { PaintList(); });
    // A click on a row's picture is a click on its check box.
    inner->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        event.Skip();
        int flags = 0;
        const long row = m_list->HitTest(event.GetPosition(), flags);
        if (row != wxNOT_FOUND && (flags & wxLIST_HITTEST_ONITEMICON)) CallAfter([this, row] { ClickRowCheck(int(row)); });
    });
    // Space is a click on the selected row's box.
    m_list->Bind(wxEVT_LIST_KEY_DOWN, [this](wxListEvent& event) {
        const long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        if (event.GetKeyCode() == WXK_SPACE && row != wxNOT_FOUND) ClickRowCheck(int(row));
        else event.Skip();
    });
}

CListComboCtrl::~CListComboCtrl() {
    if (m_list) m_list->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
}

// The panel and its list keep the colours they were made with: a change of scheme gives them the
// new ones.
void CListComboCtrl::FollowScheme() {
    SetBackgroundColour(WindowColour());
    m_list->SetBackgroundColour(WindowColour());
    m_list->SetForegroundColour(WindowTextColour());
}

void CListComboCtrl::PaintList() {
    wxWindow* inner = InnerWindow(m_list);
    wxPaintDC paint(inner);
    ++m_paints;
    const wxSize size = inner->GetClientSize();
    CBufferMemDC buffer(paint, wxRect(size), WindowColour());
    m_painted = buffer.Rect().GetSize();
    wxDC& dc = *buffer;
    dc.SetFont(m_list->GetFont());
    const bool focused = wxWindow::FindFocus() == inner || wxWindow::FindFocus() == m_list;
    const int widths[2] = {m_list->GetColumnWidth(0), m_list->GetColumnWidth(1)};
    const long first = std::max(0L, m_list->GetTopItem());
    const long last = std::min<long>(GetRowCount(), first + m_list->GetCountPerPage() + 2);
    for (long row = first; row < last; ++row) {
        wxRect bounds;
        if (!m_list->GetItemRect(row, bounds, wxLIST_RECT_BOUNDS) || bounds.y >= size.y) continue;
        const bool selected = m_list->GetItemState(row, wxLIST_STATE_SELECTED) != 0;
        if (selected)
            wxRendererNative::Get().DrawItemSelectionRect(inner, dc, bounds,
                                                          focused ? wxCONTROL_SELECTED | wxCONTROL_FOCUSED
                                                                  : int(wxCONTROL_SELECTED));
        const wxColour text =
            selected && focused ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT) : WindowTextColour();
        int x = bounds.x;
        for (long column = 0; column < 2; ++column) {
            const wxRect cell(x, bounds.y, widths[column], bounds.height);
            x += widths[column];
            // The parent may colour the cell.
            wxItemAttr attr;
            CListComboCellEvent draw(LIST_COMBO_CELL_DRAW, kListId, attr);
            draw.SetEventObject(this);
            draw.SetInt(int(row));
            draw.SetExtraLong(column);
            ProcessWindowEvent(draw);
            if (attr.HasBackgroundColour() && !selected) {
                dc.SetBrush(wxBrush(attr.GetBackgroundColour()));
                dc.SetPen(*wxTRANSPARENT_PEN);
                dc.DrawRectangle(cell);
            }
            dc.SetTextForeground(attr.HasTextColour() ? attr.GetTextColour() : text);
            wxDCClipper clip(dc, cell);
            const wxString label = column == 0 ? GetRowText(int(row)) : GetRowCountText(int(row));
            const wxSize extent = dc.GetTextExtent(label);
            const int y = cell.y + (cell.height - extent.y) / 2;
            if (column == 0) {
                int textX = cell.x + kTextMargin;
                if (const int state = GetRowState(int(row)); state > 0 && m_states) {
                    m_states->Draw(state - 1, dc, cell.x, cell.y + (cell.height - kStateSize) / 2,
                                   wxIMAGELIST_DRAW_TRANSPARENT);
                    textX = cell.x + kStateSize + kTextMargin;
                }
                dc.DrawText(label, textX, y);
            } else {
                dc.DrawText(label, cell.GetRight() - kTextMargin - extent.x, y);
            }
        }
    }
}

wxListCtrl* CListComboCtrl::GetListCtrl() const { return m_list; }

wxColour CListComboCtrl::CountColour(const wxColour& background) {
    // On a dark list the green of the light one is too faint to read.
    return background.GetLuminance() < 0.5 ? wxColour(96, 200, 96) : wxColour(0, 128, 0);
}

void CListComboCtrl::MakeStateImages() {
    // The bundle's pictures, else the theme's check box in its three states.
    auto states = std::make_unique<wxImageList>(kStateSize, kStateSize, true, 3);
    const int themeFlags[] = {0, wxCONTROL_CHECKED, wxCONTROL_UNDETERMINED};
    const unsigned icons[] = {kNoneIcon, kAllIcon, kSomeIcon};
    for (int i = 0; i < 3; ++i) {
        wxBitmap bitmap = LoadAlphaIconBitmap(nullptr, icons[i], kStateSize, kStateSize);
        if (!bitmap.IsOk()) {
            bitmap = wxBitmap(kStateSize, kStateSize, 32);
            bitmap.UseAlpha();
            wxMemoryDC dc(bitmap);
            dc.SetBackground(wxBrush(m_list->GetBackgroundColour()));
            dc.Clear();
            wxRendererNative::Get().DrawCheckBox(m_list, dc, wxRect(1, 1, kStateSize - 2, kStateSize - 2), themeFlags[i]);
        }
        states->Add(bitmap);
    }
    // The list lets go of the old pictures before they go.
    m_list->SetImageList(states.get(), wxIMAGE_LIST_SMALL);
    m_states = std::move(states);
}

void CListComboCtrl::SizeColumns() {
    if (!m_list || m_list->GetColumnCount() < 2) return;
    // Room for the all-files row's count, the largest, beside the names.
    const wxString widest = m_rows.empty() ? wxString(L"(0)") : wxString(m_rows.front().count);
    const int countWidth = m_list->GetTextExtent(widest).x;
    const int caption = wxSystemSettings::GetMetric(wxSYS_CAPTION_Y, wxGetTopLevelParent(this));
    const int client = m_list->GetClientSize().x;
    m_list->SetColumnWidth(1, countWidth + 15);
    m_list->SetColumnWidth(0, std::max(40, client - std::max(caption, 0) - countWidth - 17));
}

void CListComboCtrl::DeleteAllRows() {
    m_rows.clear();
    m_list->SetItemCount(0);
    m_list->Refresh();
}

void CListComboCtrl::AppendRow(const std::wstring& text, uint32_t param, int count) {
    m_rows.push_back({text, param, wxString::Format(L"(%d)", count).ToStdWstring(), 0});
    m_list->SetItemCount(long(m_rows.size()));
    if (m_rows.size() == 1) SizeColumns();
    m_list->Refresh();
}

uint32_t CListComboCtrl::GetRowParam(int row) const {
    return row >= 0 && row < GetRowCount() ? m_rows[size_t(row)].param : 0;
}

std::wstring CListComboCtrl::GetRowText(int row) const {
    return row >= 0 && row < GetRowCount() ? m_rows[size_t(row)].text : std::wstring();
}

std::wstring CListComboCtrl::GetRowCountText(int row) const {
    return row >= 0 && row < GetRowCount() ? m_rows[size_t(row)].count : std::wstring();
}

int CListComboCtrl::GetRowState(int row) const {
    return row >= 0 && row < GetRowCount() ? m_rows[size_t(row)].state : 0;
}

void CListComboCtrl::SetRowState(int row, int state) {
    if (row < 0 || row >= GetRowCount() || m_rows[size_t(row)].state == state) return;
    const int old = m_rows[size_t(row)].state;
    m_rows[size_t(row)].state = state;
    m_list->RefreshItem(row);
    wxCommandEvent changed(IMPORT_GROUP_ITEM_CHANGED, kListId);
    changed.SetEventObject(this);
    changed.SetInt(row);
    changed.SetExtraLong(old);
    ProcessWindowEvent(changed);
}

void CListComboCtrl::SelectRow(int row) {
    if (row < 0 || row >= GetRowCount()) return;
    m_list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

void CListComboCtrl::ClickRowCheck(int row) {
    if (row < 0 || row >= GetRowCount()) return;
    SetRowState(row, GetRowState(row) == 2 ? 1 : 2);
}

wxPoint CListComboCtrl::GetRowCheckPoint(int row) const {
    wxRect cell;
    if (row < 0 || row >= GetRowCount() || !m_list->GetItemRect(row, cell, wxLIST_RECT_BOUNDS)) return wxPoint();
    // A report row's picture is the first 16 pixels of its bounds, which lie in the list's inner
    // window at the list's client origin.
    const wxPoint inList(cell.x + kStateSize / 2, cell.y + cell.height / 2);
    return GetParent()->ScreenToClient(m_list->ClientToScreen(inList));
}
