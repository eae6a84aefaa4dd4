/*
 * Base of the options pages, which come to life in two steps: the object exists with its name and
 * number first, and CreatePageWindow later makes the window, the controls and the loaded values.
 */
#include "OptionsDialogUI/OptionsDlgTemplate.h"

#include "FileListUI/TilesPickerDialog.h"
#include "Foundation/ResourceModule.h"
#include "OptionsDialogUI/OptionsDlg.h"
#include "Options/Options.h"

COptionsDlgTemplate::COptionsDlgTemplate(int pageNumber, UINT nameId, COptions* options)
    : m_nPageNumber(pageNumber), m_pOptions(options) {
    if (nameId != 0) m_strName = LoadResourceString(nullptr, nameId);
}

COptionsDlgTemplate::~COptionsDlgTemplate() = default;

bool COptionsDlgTemplate::CreatePageWindow(wxWindow* parent) {
    if (m_bCreated) return true;
    Hide();  // made hidden: the dialog places it before it is shown
    SetExtraStyle(wxWS_EX_VALIDATE_RECURSIVELY);  // controls inside static boxes exchange too
    // The page number doubles as the window id, by which a page can be found in its dialog.
    if (!Create(parent, m_nPageNumber, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL)) return false;
    // Set before OnInitDialog, since UpdateData and GetOptionsDlg give up while it is false.
    m_bCreated = true;
    // Context-menu requests inside a page show nothing.
    Bind(wxEVT_CONTEXT_MENU, [](wxContextMenuEvent&) {});
    OnInitDialog();
    return true;
}

bool COptionsDlgTemplate::OnInitDialog() {
    CreateControls();
    // Loading fills the members that the transfer then shows through the validators, so the order
    // matters.
    LoadOptions();
    UpdateData(false);
    return true;
}

bool COptionsDlgTemplate::UpdateData(bool save) {
    if (!m_bCreated) return false;
    return save ? TransferDataFromWindow() : TransferDataToWindow();
}

COptionsDlg* COptionsDlgTemplate::GetOptionsDlg() const {
    // Null also when the page sits in a plain wxDialog, so callers test the result.
    return m_bCreated ? dynamic_cast<COptionsDlg*>(GetParent()) : nullptr;
}

void COptionsDlgTemplate::ChooseTileLines(CDataManager* manager, int mode) {
    if (!manager || !m_pOptions) return;
    CTilesPickerDialog picker(manager, m_pOptions->GetFileListOptions(), this, mode);
    if (picker.ShowModal() != wxID_OK) return;
    if (COptionsDlg* dialog = GetOptionsDlg()) dialog->SetFieldsChanged(1);
}
