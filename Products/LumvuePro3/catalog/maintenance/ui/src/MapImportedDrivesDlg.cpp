/*
 * Lets the user assign each imported folder root to one of the present drives, and supplies the
 * windows a restore needs. The dialog lists the roots; selecting one loads its drive into the
 * choice below, and a new choice is written straight into the map, which is keyed by the root's
 * display path and holds drive ids. OK is checked for conflicts except in conversion mode. The
 * restore's windows wrap this dialog, the disc prompt and a file picker, and turn their modal
 * results into the answers the restore expects.
 */
#include "MaintenanceUI/MapImportedDrivesDlg.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/HtmlHelp.h"
#include "Maintenance/BackupSetFile.h"
#include "MaintenanceUI/RestoreWizard.h"

namespace {

constexpr unsigned kNoDrive = 6297, kRootColumn = 6295, kDriveColumn = 6296, kSerialFormat = 6298,
                   kConflict = 11507, kCaption = 11504;

wxString Text(unsigned id) { return wxString(LoadResourceString(nullptr, id)); }

// Gives the volume label followed by the path, for instance "Photos (D:\)".
wxString Describe(const CDBFolderRootRec& root) {
    return wxString::Format("%s (%s)", wxString(root.VolumeLabel), wxString(root.SysPath));
}

wxString SerialText(const wxString& serial) {
    wxString format = Text(kSerialFormat);
    format.Replace("%s", serial);
    return format;
}

}  // namespace

// Edits the given map in place as the user chooses, so a caller who wants Cancel to discard the
// changes has to pass a copy, as MapDrives does.
CMapImportedDrivesDlg::CMapImportedDrivesDlg(wxWindow* parent, const std::vector<CDBFolderRootRec>& roots,
                                             const std::vector<CDBFolderRootRec>& drives, DriveMap& map,
                                             DriveMapMode mode)
    : wxDialog(parent, wxID_ANY, Text(kCaption), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      roots_(roots),
      drives_(drives),
      map_(map),
      mode_(mode) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    list_ = new wxListCtrl(this, kRoots, wxDefaultPosition, FromDIP(wxSize(460, 160)),
                           wxLC_REPORT | wxLC_SINGLE_SEL);
    const int half = list_->GetClientSize().GetWidth() / 2;
    list_->AppendColumn(Text(kRootColumn), wxLIST_FORMAT_LEFT, half);
    list_->AppendColumn(Text(kDriveColumn), wxLIST_FORMAT_LEFT, half);
    column->Add(list_, 1, wxEXPAND | wxALL, 10);
    root_ = new wxStaticText(this, kRoot, wxString());
    rootSerial_ = new wxStaticText(this, kRootSerial, wxString());
    column->Add(root_, 0, wxLEFT | wxRIGHT, 10);
    column->Add(rootSerial_, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    choice_ = new wxChoice(this, kDrives);
    // Entry 0 stands for no drive, so drive i sits at entry i + 1. SelectRoot and ChooseDrive both
    // rely on this shift.
    choice_->Append(Text(kNoDrive));
    for (const CDBFolderRootRec& drive : drives_) choice_->Append(Describe(drive));
    column->Add(choice_, 0, wxEXPAND | wxALL, 10);
    driveSerial_ = new wxStaticText(this, kDriveSerial, wxString());
    column->Add(driveSerial_, 0, wxLEFT | wxRIGHT, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kHelp, _("&Help")), 0);
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(this, wxID_OK);
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_CANCEL), 0);
    column->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(column);
    CentreOnParent();

    for (size_t i = 0; i < roots_.size(); ++i) {
        list_->InsertItem(long(i), Describe(roots_[i]));
        // Looks up with find so that filling the list adds no entries to the map. A root without
        // an entry, or with an id that matches no drive, shows the "no drive" text.
        const auto mapped = map_.find(roots_[i].GetDisplayPath());
        const CDBFolderRootRec* drive = mapped != map_.end() ? DriveOf(mapped->second) : nullptr;
        list_->SetItem(long(i), 1, drive ? Describe(*drive) : Text(kNoDrive));
    }
    list_->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) { SelectRoot(int(event.GetIndex())); });
    choice_->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) { ChooseDrive(event.GetSelection()); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenHelpTopic(kHelpTopic, this); }, kHelp);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { if (Accept()) EndModal(wxID_OK); }, wxID_OK);
    if (!roots_.empty()) {
        list_->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                            wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        // Called directly so that the fields below the list are filled whether or not the list
        // reports the selection made in code. A second call for the same row changes nothing.
        SelectRoot(0);
    }
    // Where the program tests find OK once the dialog runs.
    if (test_events::Enabled())
        Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& event) {
            event.Skip();
            CallAfter([this] {
                const wxWindow* ok = FindWindow(wxID_OK);
                // The centre of the button in the dialog's client coordinates: a button at (300,
                // 200) sized 80 by 24 gives (340, 212).
                const wxPoint at = ok ? ScreenToClient(ok->GetScreenRect().GetPosition()) + ok->GetSize() / 2 : wxPoint();
                test_events::Event("drive mapping shown").Add("roots", int(roots_.size())).Add("okx", at.x).Add("oky", at.y);
            });
        });
}

// An id of 0 means unmapped and never matches, even if a drive record has the ID 0. The pointer
// returned points into drives_, which SelectRoot uses to work out the drive's index.
const CDBFolderRootRec* CMapImportedDrivesDlg::DriveOf(int64_t id) const {
    for (const CDBFolderRootRec& drive : drives_)
        if (id != 0 && drive.ID == id) return &drive;
    return nullptr;
}

void CMapImportedDrivesDlg::ShowRow(int row) {
    const CDBFolderRootRec& root = roots_[size_t(row)];
    // The subscript adds an entry of 0 for a root that has none yet, which reads as no drive.
    const CDBFolderRootRec* drive = DriveOf(map_[root.GetDisplayPath()]);
    list_->SetItem(row, 1, drive ? Describe(*drive) : Text(kNoDrive));
    // Without a drive a single space takes the place of the serial, so the line keeps its wording.
    driveSerial_->SetLabel(SerialText(drive ? wxString(drive->DiscID) : wxString(" ")));
}

// Makes the row current and brings the choice and both serial lines in step with it. Rows outside
// the list are ignored, and the former row stays current.
void CMapImportedDrivesDlg::SelectRoot(int row) {
    if (row < 0 || size_t(row) >= roots_.size()) return;
    row_ = row;
    const CDBFolderRootRec& root = roots_[size_t(row)];
    const CDBFolderRootRec* drive = DriveOf(map_[root.GetDisplayPath()]);
    // The pointer difference is the drive's index: the third drive has index 2 and is entry 3. No
    // drive selects entry 0.
    choice_->SetSelection(drive ? int(drive - drives_.data()) + 1 : 0);
    root_->SetLabel(Describe(root));
    rootSerial_->SetLabel(SerialText(root.DiscID));
    ShowRow(row);
}

void CMapImportedDrivesDlg::ChooseDrive(int entry) {
    // entry may equal the number of drives because entry 0 is taken: with 3 drives the valid
    // entries are 0 to 3, and entry 3 is drives_[2]. A row_ below 0 means no root is selected, and
    // then there is nothing to map.
    if (row_ < 0 || entry < 0 || entry > int(drives_.size())) return;
    // Setting the selection in code sends no choice event, so this does not call the method again.
    choice_->SetSelection(entry);
    map_[roots_[size_t(row_)].GetDisplayPath()] = entry == 0 ? 0 : drives_[size_t(entry - 1)].ID;
    ShowRow(row_);
}

// A negative result from FindDriveMapConflict means there is no conflict. On a conflict the user
// is warned and false keeps the dialog open with the choices intact. Conversion mode accepts the
// map without this check.
bool CMapImportedDrivesDlg::Accept() {
    if (mode_ == DriveMapMode::Conversion || FindDriveMapConflict(roots_, drives_, map_) < 0) return true;
    Warn(Text(kConflict));
    return false;
}

void CMapImportedDrivesDlg::Warn(const wxString& text) { wxMessageBox(text, Text(kCaption), wxOK | wxICON_WARNING, this); }

// ---- the restore's windows ----

bool CRestoreDialogsUI::MapDrives(const std::vector<CDBFolderRootRec>& roots,
                                  const std::vector<CDBFolderRootRec>& drives, DriveMap& map) {
    // The dialog writes each choice at once, so it works on a copy. The caller's map is replaced
    // only after OK and is untouched by Cancel.
    DriveMap edited = map;
    CMapImportedDrivesDlg dialog(parent_, roots, drives, edited, DriveMapMode::Restore);
    if (dialog.ShowModal() != wxID_OK) return false;
    map = edited;
    return true;
}

int CRestoreDialogsUI::InsertDisc(const std::wstring& prompt, const std::wstring& label, bool offerSkip) {
    CInsertDisc dialog(parent_, prompt, label, offerSkip);
    const int answer = dialog.ShowModal();
    // Any result other than OK or the skip button, such as closing the window, counts as Cancel.
    return answer == wxID_OK ? kBackupAnswerOK : answer == CInsertDisc::kSkip ? kRestoreAnswerSkip : kBackupAnswerCancel;
}

bool CRestoreDialogsUI::BrowseForSetFile(std::wstring& path) {
    wxFileDialog dialog(parent_, "Choose the set file of a backup", wxString(), wxString(kBackupSetFileName), "Lumvue.bkup (*.bkup)|*.bkup",
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    // path is written only when a file was chosen; after Cancel it keeps its earlier value.
    if (dialog.ShowModal() != wxID_OK) return false;
    path = dialog.GetPath().ToStdWstring();
    return true;
}
