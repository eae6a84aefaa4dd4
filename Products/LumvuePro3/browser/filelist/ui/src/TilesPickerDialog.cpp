#include "FileListUI/TilesPickerDialog.h"

#include <wx/button.h>
#include <wx/utils.h>

#include "Data/DataManager.h"
#include "Data/MetadataHandler.h"
#include "Foundation/ResourceModule.h"

namespace {

constexpr UINT kTitleIDs[3] = {1485, 1486, 150};
constexpr UINT kCountHeading = 253;
constexpr int kCountWidth = 40;

wxString Str(UINT id, const wchar_t* fallback) {
    const std::wstring text = LoadResourceString(nullptr, id);
    return text.empty() ? wxString(fallback) : wxString(text);
}

}  // namespace

// ---- CTilesPropertyListCtrl ----

CTilesPropertyListCtrl::CTilesPropertyListCtrl(wxWindow* parent, IMultiplePropertyPickerController* controller)
    : CPropertyPickerListCtrl(parent, CFieldListPickerDialog::kListID, controller, 0) {
    // The rows are the toolkit list's inner window: the clicks arrive there.
    GetMainWindowOfCompositeControl()->Bind(wxEVT_LEFT_UP, &CTilesPropertyListCtrl::OnLeftUp, this);
    // A scroll would leave the editor over another row.
    Bind(wxEVT_SCROLLWIN_THUMBTRACK, [this](wxScrollWinEvent& event) {
        EndCountEdit(true);
        event.Skip();
    });
}

void CTilesPropertyListCtrl::OnLeftUp(wxMouseEvent& event) {
    event.Skip();
    if (GetColumnCount() <= kCountColumn) return;
    // The click in the list's own coordinates, the ones of its cells' rectangles (the rows lie
    // in an inner window below the header).
    const wxPoint at = ScreenToClient(wxGetMouseState().GetPosition());
    const long top = GetTopItem();
    for (long row = top; row < GetItemCount() && row <= top + GetCountPerPage(); ++row) {
        wxRect cell;
        if (row == m_editedRow || !GetSubItemRect(row, kCountColumn, cell) || !cell.Contains(at)) continue;
        CallAfter([this, row] { EditCount(int(row)); });
        return;
    }
}

bool CTilesPropertyListCtrl::EditCount(int row) {
    if (!m_model || !m_model->HasCountColumn() || row < 0 || row >= GetItemCount()) return false;
    EndCountEdit(true);
    wxRect cell;
    if (!GetSubItemRect(row, kCountColumn, cell)) return false;
    // Over the cell, its top raised and its right edge pulled in by one pixel.
    cell.y -= 1;
    cell.height += 1;
    cell.width -= 1;
    m_editedRow = row;
    m_editor = new CountEditor(1);
    m_editor->Create(this, wxID_ANY, GetItemText(row, kCountColumn), cell.GetPosition(), cell.GetSize(),
                     wxTE_PROCESS_ENTER);
    m_editor->SetMaxLength(1);
    m_editor->SelectAll();
    m_editor->SetFocus();
    m_editor->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { EndCountEdit(true); });
    m_editor->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE) EndCountEdit(false);
        else event.Skip();
    });
    m_editor->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        CallAfter([this] { EndCountEdit(true); });
    });
    return true;
}

void CTilesPropertyListCtrl::EndCountEdit(bool keep) {
    if (!m_editor) return;
    CountEditor* editor = m_editor;
    const int row = m_editedRow;
    m_editor = nullptr;
    m_editedRow = -1;
    const std::wstring text = editor->GetValue().ToStdWstring();
    // The box goes once its own handlers are done.
    editor->Hide();
    editor->CallAfter([editor] { editor->Destroy(); });
    if (keep && m_model && m_model->SetLineCount(row, text)) SetItem(row, kCountColumn, text);
}

// ---- CTilesPickerDialog ----

std::unique_ptr<TilesPickerModel> CTilesPickerDialog::MakeModel(CDataManager* manager,
                                                                const OptionsPtr<CFileListOptions>& options, int mode) {
    CTilesInfoTable table;  // shares the options' entries while the model reads them
    auto lock = options.Lock();
    if (CFileListOptions* o = lock.Get()) {
        switch (mode) {
            case TilesPickerModel::kThumbnails: o->GetThumbs(table); break;
            case TilesPickerModel::kTiles: o->GetTiles(table); break;
            default: o->GetInfoTips(table); break;
        }
    }
    return std::make_unique<TilesPickerModel>(*manager->GetMetadataHandler(), mode, table);
}

CTilesPickerDialog::CTilesPickerDialog(CDataManager* manager, OptionsPtr<CFileListOptions> options, wxWindow* parent,
                                       int mode)
    : CFieldListPickerDialog(parent, kTemplateID, wxString(), false,
                             [](CFieldListPickerDialog* self) { return new CTilesPropertyListCtrl(self, self); }),
      m_options(std::move(options)), m_tiles(MakeModel(manager, m_options, mode)) {
    const int shown = m_tiles->GetMode();
    SetTitle(Str(kTitleIDs[shown], shown == 0 ? L"Choose Thumbnail Details"
                                   : shown == 1 ? L"Choose Tile Details" : L"Choose Info Tip Details"));
    GetCountList()->SetModel(m_tiles.get());
    Build(*m_tiles);
    GetButton(kDefaultsID)->SetLabel(L"Add A&ll");
    if (m_tiles->HasCountColumn()) {
        const int width = m_list->GetClientSize().x;
        m_list->SetColumnWidth(0, width - kCountWidth);
        m_list->AppendColumn(Str(kCountHeading, L"Lines"), wxLIST_FORMAT_LEFT, kCountWidth);
        OnRowsShown();
    }
    Bind(wxEVT_BUTTON, &CTilesPickerDialog::OnOK, this, wxID_OK);
}

CTilesPickerDialog::~CTilesPickerDialog() { GetCountList()->EndCountEdit(false); }

void CTilesPickerDialog::OnRowsShown() {
    if (!m_tiles->HasCountColumn() || m_list->GetColumnCount() <= CTilesPropertyListCtrl::kCountColumn) return;
    GetCountList()->EndCountEdit(false);
    for (int i = 0; i < m_tiles->GetRowCount(); ++i)
        m_list->SetItem(i, CTilesPropertyListCtrl::kCountColumn, wxString::Format("%d", m_tiles->Rows()[size_t(i)]->lineCount));
}

void CTilesPickerDialog::OnOK(wxCommandEvent& event) {
    GetCountList()->EndCountEdit(true);
    auto lock = m_options.Lock();
    if (CFileListOptions* o = lock.Get()) m_tiles->Store(*o);
    event.Skip();
}
