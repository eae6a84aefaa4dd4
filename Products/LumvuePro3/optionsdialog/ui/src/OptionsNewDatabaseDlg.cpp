/*
 * Runs the options page for the catalog: its folder, a backup reminder, import prompts and the
 * date given to new entries. Check boxes are tied by validators to m_values.m_current and
 * m_dateOn, while the folder label, the interval list, the radio buttons and the two pickers are
 * read and written by hand. The folder label itself holds the chosen path until SaveOptions reads
 * it. Dates travel as FILETIMEs that carry local clock time, in both directions. Save reports what
 * changed, and from that come the modified mark, the notice about a new folder and the choice of
 * change flag.
 */
#include "OptionsDialogUI/OptionsNewDatabaseDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/timectrl.h>

#include "ControlsUI/ParentBackground.h"
#include "Foundation/ItemIdList.h"
#include "Foundation/ResourceModule.h"
#include "FolderButtonIcon.h"
#include "FoundationUI/WindowHelpers.h"
#include "OptionsDialog/OptionsPageTable.h"
#include "OptionsDialogUI/OptionsExclusionListDlg.h"
#include "PageValidator.h"
#include "Win/WinTime.h"

namespace {

// Packs the local clock's digits into a FILETIME as they are: 14:30 on the wall comes back as
// 14:30 when ShowDate unpacks it with FileTimeToSystemTime.
FILETIME LocalNowAsFileTime() {
    // The catalog reads the date as local time: no time-zone conversion.
    SYSTEMTIME now{};
    GetLocalTime(&now);
    FILETIME when{};
    SystemTimeToFileTime(&now, &when);
    return when;
}

}  // namespace

COptionsNewDatabaseDlg::COptionsNewDatabaseDlg(COptions* options, CGlobalOptions* global, IBrowser* frame)
    : COptionsDlgTemplate(kPageNumber, kNameId, options), m_global(global), m_frame(frame) {}

COptionsNewDatabaseDlg::~COptionsNewDatabaseDlg() {
    if (HasWindow())
        if (wxWindow* button = FindWindow(kPickFolder)) DestroyButtonImageList(button);
}

void COptionsNewDatabaseDlg::CreateControls() {
    // The validators below keep pointers to these fields. m_current must therefore stay at its
    // address and be assigned in place, as RestoreDefaults does.
    DatabasePageFields& f = m_values.m_current;
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* folder = new wxStaticBoxSizer(wxHORIZONTAL, this, "Catalog folder");
    wxWindow* folderBox = folder->GetStaticBox();
    m_folder = new wxStaticText(folderBox, kFolder, wxString(), wxDefaultPosition, wxSize(120, -1),
                                wxST_ELLIPSIZE_MIDDLE | wxST_NO_AUTORESIZE);
    folder->Add(m_folder, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    folder->Add(new wxButton(folderBox, kPickFolder, "Browse..."), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    folder->Add(new wxButton(folderBox, kExcludedFolders, "Excluded Folders..."), 0,
                wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM | wxRIGHT, 5);
    column->Add(folder, 0, wxEXPAND | wxALL, 3);

    auto* catalog = new wxStaticBoxSizer(wxVERTICAL, this, "Catalog");
    wxWindow* box = catalog->GetStaticBox();
    auto addBox = [&](wxSizer* sizer, int id, const char* label, int* member) {
        // A vertical sizer such as catalog cannot honour vertical centring, and wxWidgets asserts
        // on the flag in debug builds. It is given for the horizontal row only.
        const int centred = sizer == catalog ? 0 : wxALIGN_CENTER_VERTICAL;
        sizer->Add(new wxCheckBox(box, id, label, wxDefaultPosition, wxDefaultSize, 0, IntValidator(member)), 0,
                   centred | wxLEFT | wxRIGHT | wxTOP, 5);
    };
    auto* reminderRow = new wxBoxSizer(wxHORIZONTAL);
    addBox(reminderRow, kBackupReminder, "Remind me to back up the catalog", &f.showBackupReminder);
    reminderRow->Add(new wxStaticText(box, kIntervalLabel, "every"), 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxRIGHT, 5);
    auto* interval = new wxChoice(box, kBackupInterval);
    // The position in this list is the value kept in backupInterval: 0 is a day, 2 a week, 5 three
    // months. Reordering the entries would change the meaning of stored settings.
    for (const char* every : {"day", "three days", "week", "two weeks", "month", "three months"}) interval->Append(every);
    reminderRow->Add(interval, 0, wxALIGN_CENTER_VERTICAL | wxTOP, 5);
    catalog->Add(reminderRow);
    addBox(catalog, kImportExif, "Import EXIF information into the catalog", &f.importExif);
    addBox(catalog, kIptcKeywords, "Ask when IPTC keywords hold the separator", &f.askIptcKeywords);
    addBox(catalog, kIptcSuppCats, "Ask when IPTC supplemental categories hold the separator", &f.askIptcSuppCats);
    addBox(catalog, kEmbedPrompt, "Explain embedding catalog information in files", &f.showEmbedPrompt);
    catalog->AddSpacer(5);
    column->Add(catalog, 0, wxEXPAND | wxALL, 3);

    auto* date = new wxStaticBoxSizer(wxVERTICAL, this, "Dates of new catalog entries");
    wxWindow* dateBox = date->GetStaticBox();
    // The box edits m_dateOn, a separate int, because the stored date mode combines this box with
    // the radio buttons. LoadOptions splits the mode and Save receives both parts.
    date->Add(new wxCheckBox(dateBox, kDateMode, "Give new entries a date of my choice", wxDefaultPosition,
                             wxDefaultSize, 0, IntValidator(&m_dateOn)),
              0, wxLEFT | wxRIGHT | wxTOP, 5);
    auto* radios = new wxBoxSizer(wxHORIZONTAL);
    const char* const labels[] = {"Now", "The time of adding", "This date:"};
    const int ids[] = {kDateRadio0, kDateRadio1, kDateRadio2};
    // Just the first button carries wxRB_GROUP; on the others it would break the trio into groups
    // that no longer exclude each other.
    for (int i = 0; i < 3; ++i)
        radios->Add(new wxRadioButton(dateBox, ids[i], labels[i], wxDefaultPosition, wxDefaultSize,
                                      i == 0 ? wxRB_GROUP : 0),
                    0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    date->Add(radios, 0, wxLEFT | wxRIGHT | wxTOP, 5);
    auto* pickers = new wxBoxSizer(wxHORIZONTAL);
    pickers->AddSpacer(24);
    m_date = new wxDatePickerCtrl(dateBox, kDate, wxDefaultDateTime, wxDefaultPosition, wxDefaultSize,
                                  wxDP_DROPDOWN | wxDP_SHOWCENTURY);
    m_time = new wxTimePickerCtrl(dateBox, kTime);
    pickers->Add(m_date, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    pickers->Add(m_time, 0, wxALIGN_CENTER_VERTICAL);
    date->Add(pickers, 0, wxALL, 5);
    column->Add(date, 0, wxEXPAND | wxALL, 3);
    SetSizer(column);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPickFolder(); }, kPickFolder);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnExcludedFolders(); }, kExcludedFolders);
    // These handlers read the check box directly, so no UpdateData is needed before them.
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { EnableBackup(); }, kBackupReminder);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { EnableDate(); }, kDateMode);
}

bool COptionsNewDatabaseDlg::OnInitDialog() {
    COptionsDlgTemplate::OnInitDialog();
    SetFolderButtonIcon(FindWindow(kPickFolder));
    // LoadOptions sets no enabled states. Both calls read the ticks on screen, so they come after
    // the base class has set the page up.
    EnableBackup();
    EnableDate();
    return true;
}

void COptionsNewDatabaseDlg::EnableBackup() {
    const bool on = dynamic_cast<wxCheckBox*>(FindWindow(kBackupReminder))->GetValue();
    FindWindow(kIntervalLabel)->Enable(on);
    FindWindow(kBackupInterval)->Enable(on);
}

void COptionsNewDatabaseDlg::EnableDate() {
    const bool on = dynamic_cast<wxCheckBox*>(FindWindow(kDateMode))->GetValue();
    for (int id : {kDateRadio0, kDateRadio1, kDateRadio2, kDate, kTime}) FindWindow(id)->Enable(on);
}

void COptionsNewDatabaseDlg::ShowDate(const FILETIME& when) {
    SYSTEMTIME local{};
    // A FILETIME that cannot be converted leaves both pickers at their former value.
    if (!FileTimeToSystemTime(&when, &local)) return;
    // SYSTEMTIME counts months from 1 and wxDateTime::Month from 0, so March goes in as 3 - 1 = 2.
    // PickedDate adds the 1 back.
    const wxDateTime shown(wxDateTime::wxDateTime_t(local.wDay), wxDateTime::Month(local.wMonth - 1), local.wYear,
                           wxDateTime::wxDateTime_t(local.wHour), wxDateTime::wxDateTime_t(local.wMinute),
                           wxDateTime::wxDateTime_t(local.wSecond));
    if (!shown.IsValid()) return;
    m_date->SetValue(shown);
    m_time->SetValue(shown);
}

// Joins the day of one picker and the time of the other: 5 March and 14:30 give a single moment, 5
// March 14:30:00. The unused part of each control is ignored, and the milliseconds stay zero. As
// in ShowDate, no time zone is applied, so a shown date survives the round trip to the second.
FILETIME COptionsNewDatabaseDlg::PickedDate() const {
    const wxDateTime day = m_date->GetValue(), time = m_time->GetValue();
    SYSTEMTIME local{};
    local.wYear = WORD(day.GetYear());
    local.wMonth = WORD(day.GetMonth() + 1);
    local.wDay = WORD(day.GetDay());
    local.wHour = WORD(time.GetHour());
    local.wMinute = WORD(time.GetMinute());
    local.wSecond = WORD(time.GetSecond());
    FILETIME when{};
    SystemTimeToFileTime(&local, &when);
    return when;
}

void COptionsNewDatabaseDlg::OnPickFolder() {
    // The label is the working copy of the folder, so a second pick starts from the first one even
    // before anything is saved.
    const std::wstring shown = m_folder->GetLabel().ToStdWstring();
    LPITEMIDLIST start = GetItemIdListFromPath(shown.c_str());
    ITEMIDLIST* picked = nullptr;
    if (BrowseForFolder(this, LoadResourceString(nullptr, kPickerTitle).c_str(), start, &picked, true)) {
        m_folder->SetLabel(GetPathFromItemIdList(picked));
        FreeItemIdList(picked);
    }
    // The start list is this method's to free whether or not the user picked something; it may be
    // null when the label names no usable path.
    if (start) FreeItemIdList(start);
}

void COptionsNewDatabaseDlg::OnExcludedFolders() {
    // Without a parent, as the frame's own command runs it; its changes mark this page.
    bool modified = false;
    COptionsExclusionListDlg::Run(nullptr, GetOptions(), m_frame, &modified);
    if (modified) SetModified(1);
}

void COptionsNewDatabaseDlg::LoadOptions() {
    m_values.Load(*GetOptions(), m_global);
    m_folder->SetLabel(m_values.m_folder);
    // Only the member is set here. The box itself gets its tick when the validators transfer.
    m_dateOn = m_values.DateModeOn() ? 1 : 0;
    // A stored mode past the three buttons leaves them as they are.
    const int radio = m_values.DateRadio();
    const int ids[] = {kDateRadio0, kDateRadio1, kDateRadio2};
    if (radio >= 0 && radio < 3) dynamic_cast<wxRadioButton*>(FindWindow(ids[radio]))->SetValue(true);
    dynamic_cast<wxChoice*>(FindWindow(kBackupInterval))->SetSelection(m_values.m_current.backupInterval);
    ShowDate(m_values.m_specificDateTime);
}

void COptionsNewDatabaseDlg::SaveOptions() {
    // The list and the radio buttons have no validators, so their state is gathered here before
    // Save.
    m_values.m_current.backupInterval = dynamic_cast<wxChoice*>(FindWindow(kBackupInterval))->GetSelection();
    // Starting from 0 makes the first button the result when neither of the other two is chosen.
    int radio = 0;
    if (dynamic_cast<wxRadioButton*>(FindWindow(kDateRadio1))->GetValue()) radio = 1;
    if (dynamic_cast<wxRadioButton*>(FindWindow(kDateRadio2))->GetValue()) radio = 2;
    // Both the picked date and the present time are handed over, along with the radio position, so
    // the choice between them is left to Save.
    const DatabasePageSave saved = m_values.Save(*GetOptions(), m_global, m_folder->GetLabel().ToStdWstring(),
                                                 m_dateOn != 0, radio, PickedDate(), LocalNowAsFileTime());
    if (saved.written > 0) SetModified(1);
    // Set but not cleared here: once a save has switched EXIF import on, AddChangeFlags keeps
    // reporting the alternative flag for as long as this page object lives, even after a later
    // save without that change.
    if (saved.exifSwitchedOn) m_exifSwitchedOn = true;
    if (saved.folderChanged)
        MessageBoxIDs(nullptr, this, kNewFolderMessage, kNewFolderCaption, MB_OK | MB_ICONINFORMATION);
}

void COptionsNewDatabaseDlg::RestoreDefaults() {
    m_folder->SetLabel(CDatabasePageValues::DefaultFolder());
    // Assigned as a whole into the same object, so that the validators' pointers stay good.
    m_values.m_current = CDatabasePageValues::RestoreFields();
    // Date mode 0: the box cleared and the first radio button.
    m_dateOn = 0;
    dynamic_cast<wxRadioButton*>(FindWindow(kDateRadio0))->SetValue(true);
    dynamic_cast<wxChoice*>(FindWindow(kBackupInterval))->SetSelection(m_values.m_current.backupInterval);
    ShowDate(LocalNowAsFileTime());
    // The ticks must be on screen before EnableBackup and EnableDate run, since these read the
    // controls and not the members.
    UpdateData(false);
    EnableBackup();
    EnableDate();
}

void COptionsNewDatabaseDlg::AddChangeFlags(int* flags) {
    *flags |= int(m_exifSwitchedOn ? kChangeDatabaseAlternative : kChangeDatabase);
}
