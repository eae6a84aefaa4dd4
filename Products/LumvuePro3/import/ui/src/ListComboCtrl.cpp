#include "ImportUI/ImportGroupPanel.h"

#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>

#include "ControlsUI/AlphaBitmap.h"
#include "Foundation/ResourceModule.h"

wxDEFINE_EVENT(IMPORT_GROUP_ITEM_CHANGED, wxCommandEvent);

namespace {

constexpr int kStateSize = 16;

wxString Text(unsigned id, const wchar_t* fallback) { return LoadResourceStringOr(nullptr, id, fallback); }

}  // namespace

// The rows live in the panel; the list asks for them and draws the counts green.
class CImportGroupPanel::GroupList : public wxListCtrl {
public:
    explicit GroupList(CImportGroupPanel* panel)
        : wxListCtrl(panel, kListId, wxDefaultPosition, wxDefaultSize,
                     wxLC_REPORT | wxLC_VIRTUAL | wxLC_NO_HEADER | wxLC_SINGLE_SEL | wxBORDER_THEME),
          m_panel(panel) {
        FollowScheme();
    }

    // The list keeps the colours it was made with: a change of scheme gives it the new ones.
    void FollowScheme() {
        SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX));
        SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOXTEXT));
        m_count.SetTextColour(CountColour(GetBackgroundColour()));
    }

    wxString OnGetItemText(long item, long column) const override {
        if (item < 0 || item >= m_panel->GetRowCount()) return wxString();
        return column == 0 ? m_panel->GetRowText(int(item)) : m_panel->GetRowCountText(int(item));
    }
    int OnGetItemImage(long item) const override { return m_panel->GetRowState(int(item)) - 1; }
    int OnGetItemColumnImage(long item, long column) const override { return column == 0 ? OnGetItemImage(item) : -1; }
    wxItemAttr* OnGetItemColumnAttr(long, long column) const override {
        return column == 1 ? const_cast<wxItemAttr*>(&m_count) : nullptr;
    }

private:
    CImportGroupPanel* m_panel;
    wxItemAttr m_count;
};

CImportGroupPanel::CImportGroupPanel(wxWindow* parent)
    : wxPanel(parent, kPanelId, wxDefaultPosition, wxSize(kWidth, -1), wxTAB_TRAVERSAL | wxBORDER_NONE) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_box = new wxChoice(this, kBoxId);
    m_box->Append(Text(kByDayText, L"Group by date"));
    m_box->Append(Text(kByTypeText, L"Group by file type"));
    m_box->SetSelection(0);
    sizer->Add(m_box, 0, wxEXPAND | wxBOTTOM, 4);
    m_list = new GroupList(this);
    MakeStateImages();
    m_list->AppendColumn(wxEmptyString, wxLIST_FORMAT_LEFT);
    m_list->AppendColumn(L" ", wxLIST_FORMAT_RIGHT);
    sizer->Add(m_list, 1, wxEXPAND);
    SetSizer(sizer);
    m_list->Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& event) {
        event.Skip();
        m_list->FollowScheme();
        MakeStateImages();
        m_list->Refresh();
    });
    m_list->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        SizeColumns();
    });
    // A click on a row's picture is a click on its check box. The list's rows are in its inner
    // window, which gets the mouse.
    for (wxWindow* inner : m_list->GetChildren())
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

CImportGroupPanel::~CImportGroupPanel() {
    if (m_list) m_list->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
}

wxListCtrl* CImportGroupPanel::GetList() const { return m_list; }

int CImportGroupPanel::GetGrouping() const { return m_box->GetSelection(); }

wxColour CImportGroupPanel::CountColour(const wxColour& background) {
    // On a dark list the green of the light one is too faint to read.
    return background.GetLuminance() < 0.5 ? wxColour(96, 200, 96) : wxColour(0, 128, 0);
}

void CImportGroupPanel::MakeStateImages() {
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

void CImportGroupPanel::SizeColumns() {
    if (!m_list || m_list->GetColumnCount() < 2) return;
    // Room for the all-files row's count, the largest, beside the names.
    const wxString widest = m_rows.empty() ? wxString(L"(0)") : wxString(m_rows.front().count);
    const int countWidth = m_list->GetTextExtent(widest).x;
    const int caption = wxSystemSettings::GetMetric(wxSYS_CAPTION_Y, wxGetTopLevelParent(this));
    const int client = m_list->GetClientSize().x;
    m_list->SetColumnWidth(1, countWidth + 15);
    m_list->SetColumnWidth(0, std::max(40, client - std::max(caption, 0) - countWidth - 17));
}

void CImportGroupPanel::DeleteAllRows() {
    m_rows.clear();
    m_list->SetItemCount(0);
    m_list->Refresh();
}

void CImportGroupPanel::AppendRow(const std::wstring& text, uint32_t param, int count) {
    m_rows.push_back({text, param, wxString::Format(L"(%d)", count).ToStdWstring(), 0});
    m_list->SetItemCount(long(m_rows.size()));
    if (m_rows.size() == 1) SizeColumns();
    m_list->Refresh();
}

uint32_t CImportGroupPanel::GetRowParam(int row) const {
    return row >= 0 && row < GetRowCount() ? m_rows[size_t(row)].param : 0;
}

std::wstring CImportGroupPanel::GetRowText(int row) const {
    return row >= 0 && row < GetRowCount() ? m_rows[size_t(row)].text : std::wstring();
}

std::wstring CImportGroupPanel::GetRowCountText(int row) const {
    return row >= 0 && row < GetRowCount() ? m_rows[size_t(row)].count : std::wstring();
}

int CImportGroupPanel::GetRowState(int row) const {
    return row >= 0 && row < GetRowCount() ? m_rows[size_t(row)].state : 0;
}

void CImportGroupPanel::SetRowState(int row, int state) {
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

void CImportGroupPanel::SelectRow(int row) {
    if (row < 0 || row >= GetRowCount()) return;
    m_list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

void CImportGroupPanel::ClickRowCheck(int row) {
    if (row < 0 || row >= GetRowCount()) return;
    SetRowState(row, GetRowState(row) == 2 ? 1 : 2);
}

wxPoint CImportGroupPanel::GetRowCheckPoint(int row) const {
    wxRect cell;
    if (row < 0 || row >= GetRowCount() || !m_list->GetItemRect(row, cell, wxLIST_RECT_BOUNDS)) return wxPoint();
    // A report row's picture is the first 16 pixels of its bounds, which lie in the list's inner
    // window at the list's client origin.
    const wxPoint inList(cell.x + kStateSize / 2, cell.y + cell.height / 2);
    return GetParent()->ScreenToClient(m_list->ClientToScreen(inList));
}
