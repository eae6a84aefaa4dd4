/*
 * Builds the options page for deleting, renaming and copying files and moves its settings between
 * the controls and m_values. The check boxes and the radio box are tied to m_values by validators,
 * while the rename separator is carried by hand: OnInitDialog puts the loaded character into the
 * text field and SaveOptions reads it back. CheckSeparator guards that field, both on a text
 * change and when the page is about to be left. LoadOptions has to fill m_values before
 * OnInitDialog asks it for the separator.
 */
#include "OptionsDialogUI/OptionsNewFileMgmtDlg.h"

#include <wx/checkbox.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "FoundationUI/WindowHelpers.h"
#include "OptionsDialog/OptionsPageTable.h"
#include "PageValidator.h"
#include "Win/WinTypes.h"

COptionsNewFileMgmtDlg::COptionsNewFileMgmtDlg(COptions* options)
    : COptionsDlgTemplate(kPageNumber, kNameId, options) {}

COptionsNewFileMgmtDlg::~COptionsNewFileMgmtDlg() = default;

void COptionsNewFileMgmtDlg::CreateControls() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    // The validator gets the address of the element in m_values, so m_values must stay in place
    // for as long as the controls exist. The static box, not the page, is the parent of each check
    // box.
    auto addBox = [&](wxStaticBoxSizer* group, int id, const char* label, int value) {
        group->Add(new wxCheckBox(group->GetStaticBox(), id, label, wxDefaultPosition, wxDefaultSize, 0,
                                  IntValidator(&m_values[value])),
                   0, wxLEFT | wxRIGHT | wxTOP, 5);
    };
    auto* confirm = new wxStaticBoxSizer(wxVERTICAL, this, "Ask before");
    addBox(confirm, kConfirmDelete, "Deleting files", kFileMgmtConfirmDelete);
    addBox(confirm, kConfirmDirectoryDelete, "Deleting folders", kFileMgmtConfirmDirectoryDelete);
    addBox(confirm, kConfirmReadOnly, "Changing read-only files", kFileMgmtConfirmReadOnly);
    confirm->AddSpacer(5);
    column->Add(confirm, 0, wxEXPAND | wxALL, 3);

    auto* files = new wxStaticBoxSizer(wxVERTICAL, this, "Files");
    addBox(files, kUseRecycleBin, "Move deleted files to the trash", kFileMgmtUseRecycleBin);
    addBox(files, kClickToRename, "Rename a file by clicking its name", kFileMgmtClickToRename);
    addBox(files, kCopyPreserveDBInfo, "Keep the catalog information of copied files", kFileMgmtCopyPreserveDBInfo);
    addBox(files, kSaveOriginals, "Keep the original when a picture is changed", kFileMgmtSaveOriginals);
    auto* separatorRow = new wxBoxSizer(wxHORIZONTAL);
    separatorRow->Add(new wxStaticText(files->GetStaticBox(), wxID_ANY, "Separator in renamed file names:"), 0,
                      wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    // Created empty and without a validator, and before the text handler is bound below, so
    // creating it cannot raise the warning.
    m_separator = new wxTextCtrl(files->GetStaticBox(), kSeparator, wxString(), wxDefaultPosition, wxSize(40, -1));
    separatorRow->Add(m_separator, 0);
    files->Add(separatorRow, 0, wxALL, 5);
    column->Add(files, 0, wxEXPAND | wxALL, 3);

    const wxString actions[] = {"Ask what to do", "Rename the new file", "Replace the existing file",
                                "Skip the file"};
    auto* collide = new wxRadioBox(this, kCollideAction, "When a moved or copied file exists at the target",
                                   wxDefaultPosition, wxDefaultSize, 4, actions, 2, wxRA_SPECIFY_COLS,
                                   IntValidator(&m_values[kFileMgmtCollideAction]));
    column->Add(collide, 0, wxEXPAND | wxALL, 3);
    SetSizer(column);
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        // The edit puts the caret after the typed character once this returns: select again then.
        if (!CheckSeparator()) CallAfter([this] { m_separator->SelectAll(); });
    }, kSeparator);
}

bool COptionsNewFileMgmtDlg::OnInitDialog() {
    COptionsDlgTemplate::OnInitDialog();
    // Setting the text (even an empty one) runs the check, so a stored separator that the rule
    // refuses warns at once.
    const wchar_t stored = m_values.LoadedSeparator();
    // The limit holds for typing. A stored 0 means no separator and becomes an empty string, since
    // a string holding a null character would not be empty.
    m_separator->SetMaxLength(1);
    m_separator->SetValue(stored ? wxString(wxUniChar(stored)) : wxString());
    return true;
}

// Returns true for an accepted text without touching the field. Otherwise it warns first and then
// takes the focus back, because the message box has held it meanwhile, and selects the text so
// that the next key replaces it.
bool COptionsNewFileMgmtDlg::CheckSeparator() {
    if (IsRenameSeparatorAccepted(m_separator->GetValue().ToStdWstring())) return true;
    MessageBoxIDs(nullptr, this, kBadSeparatorMessage, kBadSeparatorCaption, MB_OK | MB_ICONWARNING);
    m_separator->SetFocus();
    m_separator->SelectAll();
    m_separator->ShowPosition(m_separator->GetLastPosition());
    return false;
}

void COptionsNewFileMgmtDlg::LoadOptions() { m_values.LoadAll(*GetOptions()); }

// Left(1) passes on at most one character: "_x" gives "_", and an empty field gives an empty
// string. The page is marked modified when SaveAll returns a count above zero.
void COptionsNewFileMgmtDlg::SaveOptions() {
    if (m_values.SaveAll(*GetOptions(), m_separator->GetValue().Left(1).ToStdWstring()) > 0) SetModified(1);
}

void COptionsNewFileMgmtDlg::RestoreDefaults() {
    m_values.RestoreDefaults();
    // Passing false copies m_values into the controls through their validators; passing true goes
    // the other way.
    UpdateData(false);
}

// Refusing has a visible effect: CheckSeparator shows its warning before 0 is returned.
int COptionsNewFileMgmtDlg::CanLeave() { return CheckSeparator() ? 1 : 0; }

void COptionsNewFileMgmtDlg::AddChangeFlags(int* flags) { *flags |= int(kChangeFileManagement); }
