/*
 * Builds the metadata tab: a panel base that follows the colour scheme, and a page on it whose one
 * property list fills the client area. The page hands files and presets on to the list and can
 * turn a field number into a screen point. The list must be created before its items are added,
 * and is refreshed after that.
 */
#include "ImportUI/OfflinePropertyDialog.h"

#include <wx/textctrl.h>

#include "Browser/IBrowser.h"
#include "Chrome/UiColorScheme.h"
#include "ChromeUI/UiDrawing.h"
#include "Data/DataManager.h"
#include "Import/OfflinePropertyValues.h"
#include "ImportUI/OfflinePropertyList.h"

COfflinePropertyDialog::COfflinePropertyDialog(wxWindow* pane, wxWindowID id) {
    // Hidden until the pane's tab change shows it.
    Hide();
    // The base was default-constructed, so the Hide above comes before the native window exists
    // and the panel is created hidden.
    wxPanel::Create(pane, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE);
    ApplyControlColours();
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& event) {
        ApplyControlColours();
        Refresh();
        // Without Skip the event would stop here and its default handling would not run.
        event.Skip();
    });
}

void COfflinePropertyDialog::ApplyControlColours() {
    SetOwnBackgroundColour(UiColour(GetUiPropertyBackColor()));
    SetOwnForegroundColour(UiColour(GetUiPropertyLabelColor()));
    // The list and the tree paint themselves in the scheme; only plain edit boxes ask for colours.
    for (wxWindow* child : GetChildren())
        if (dynamic_cast<wxTextCtrl*>(child)) {
            child->SetOwnBackgroundColour(UiColour(GetUiPropertyEditBackColor()));
            child->SetOwnForegroundColour(UiColour(GetUiPropertyEditTextColor()));
        }
}

COfflinePropsMetadataDlg::COfflinePropsMetadataDlg(IBrowser* frame, wxWindow* pane, wxWindow* notify, wxWindowID id)
    : COfflinePropertyDialog(pane, id), m_notify(notify), m_frame(frame) {
    const std::vector<int32_t> buttons(std::begin(kOfflineKeywordFields), std::end(kOfflineKeywordFields));
    // No header states are kept (group -1).
    m_list = new lumvue::COfflinePropertyList(frame, -1, &buttons, true, notify);
    m_list->Create(this, kListId, wxPoint(0, 0), GetClientSize());
    m_list->SetWindowStyleFlag(m_list->GetWindowStyleFlag() & ~long(wxBORDER_MASK));
    CDataManager* manager = frame ? frame->GetDataManager() : nullptr;
    AddOfflineMetadataItems(*m_list->m_items, manager ? manager->GetMetadataHandler() : nullptr);
    m_list->Refresh();
    // The base constructor coloured the panel before it had children; this pass also reaches those
    // made since.
    ApplyControlColours();
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) { m_list->SetFocus(); });
    Bind(wxEVT_SIZE, [this](wxSizeEvent&) { m_list->SetSize(GetClientSize()); });
}

void COfflinePropsMetadataDlg::SetFiles(const std::vector<CImportFileMetadata*>& files) {
    // Only the pointers are copied: the records must stay alive until another set replaces them
    // here.
    m_files = files;
    m_list->SetFiles(m_files);
}

void COfflinePropsMetadataDlg::SaveToPreset(ImportOrganizePreset& preset) const { m_list->SaveToPreset(preset); }

void COfflinePropsMetadataDlg::ApplyPreset(const ImportOrganizePreset& preset) { m_list->ApplyPreset(preset); }

// Takes the first non-header row with this field; a field without a row gives (0, 0).
wxPoint COfflinePropsMetadataDlg::GetValueCentreOnScreen(int32_t field) const {
    const CPropertyItemArray& rows = *m_list->m_items;
    for (int i = 0; i < rows.GetCount(); ++i) {
        const CPropertyListItem* row = rows.GetItem(i);
        if (row->IsHeader() || row->GetFieldIndex() != field) continue;
        const RECT cell = row->GetValueRect(m_list->GetLinePitch() * m_list->GetScrollLine());
        return m_list->ClientToScreen(wxPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
    }
    return wxPoint();
}
