/*
 * Lets the user choose a folder for transferred files, two transfer switches and the treatment of
 * ratings. No control here has a validator: ShowValues copies m_values to the controls after a
 * load or a restore, and SaveOptions reads the switches and the first radio button back by hand.
 * The folder goes the other way round, since OnBrowse puts a picked path into m_values at once and
 * the read-only text field just displays it.
 */
#include "OptionsDialogUI/OptionsLumvueOnlineDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include "ControlsUI/ParentBackground.h"
#include "Foundation/ItemIdList.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"
#include "FolderButtonIcon.h"
#include "LumvueApp/AppRoutines.h"
#include "OptionsDialog/OptionsPageTable.h"
#include "Options/Pidl.h"

COptionsLumvueOnlineDlg::COptionsLumvueOnlineDlg(COptions* options)
    : COptionsDlgTemplate(kPageNumber, kNameId, options) {}

COptionsLumvueOnlineDlg::~COptionsLumvueOnlineDlg() {
    // The image list belongs to the icon that OnInitDialog gave the button. A page that was
    // constructed but not shown has no window to search, hence the test.
    if (HasWindow())
        if (wxWindow* button = FindWindow(kBrowse)) DestroyButtonImageList(button);
}

void COptionsLumvueOnlineDlg::CreateControls() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* folder = new wxStaticBoxSizer(wxHORIZONTAL, this, "Folder for transferred files");
    m_folder = new wxTextCtrl(folder->GetStaticBox(), kFolder, wxString(), wxDefaultPosition, wxSize(320, -1),
                              wxTE_READONLY);
    folder->Add(m_folder, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    folder->Add(new wxButton(folder->GetStaticBox(), kBrowse, "Browse..."), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    column->Add(folder, 0, wxEXPAND | wxALL, 3);

    auto* transfers = new wxStaticBoxSizer(wxVERTICAL, this, "Transfers");
    transfers->Add(new wxCheckBox(transfers->GetStaticBox(), kPause, "Pause transfers when the program ends"), 0,
                   wxLEFT | wxRIGHT | wxTOP, 5);
    transfers->Add(new wxCheckBox(transfers->GetStaticBox(), kResume, "Resume transfers when the program starts"), 0,
                   wxLEFT | wxRIGHT | wxTOP, 5);
    transfers->AddSpacer(5);
    column->Add(transfers, 0, wxEXPAND | wxALL, 3);

    auto* rating = new wxStaticBoxSizer(wxVERTICAL, this, "Ratings");
    wxWindow* box = rating->GetStaticBox();
    rating->Add(new wxRadioButton(box, kRatingFirst, "Keep the ratings as they are", wxDefaultPosition, wxDefaultSize,
                                  wxRB_GROUP),
                0, wxLEFT | wxRIGHT | wxTOP, 5);
    rating->Add(new wxRadioButton(box, kRatingSecond, "Convert the ratings"), 0, wxLEFT | wxRIGHT | wxTOP, 5);
    // A hidden third member of the radio group. Selecting it clears both visible buttons, which a
    // radio group does not otherwise allow from code in a portable way. It must follow them
    // without wxRB_GROUP, or it would start a group of its own.
    m_noRating = new wxRadioButton(box, wxID_ANY, wxString());
    m_noRating->Hide();
    rating->Add(m_noRating, 0);
    rating->AddSpacer(5);
    column->Add(rating, 0, wxEXPAND | wxALL, 3);
    SetSizer(column);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, kBrowse);
}

bool COptionsLumvueOnlineDlg::OnInitDialog() {
    COptionsDlgTemplate::OnInitDialog();
    SetFolderButtonIcon(FindWindow(kBrowse));
    return true;
}

void COptionsLumvueOnlineDlg::ShowValues() {
    m_folder->ChangeValue(m_values.m_folder);
    dynamic_cast<wxCheckBox*>(FindWindow(kPause))->SetValue(m_values.m_pause != 0);
    dynamic_cast<wxCheckBox*>(FindWindow(kResume))->SetValue(m_values.m_resume != 0);
    // Ratings 0 and 1 pick a visible button; any other value, such as 2, picks the hidden one, so
    // that neither visible button appears chosen.
    wxRadioButton* rating = m_values.m_rating == 0   ? dynamic_cast<wxRadioButton*>(FindWindow(kRatingFirst))
                            : m_values.m_rating == 1 ? dynamic_cast<wxRadioButton*>(FindWindow(kRatingSecond))
                                                     : m_noRating;
    rating->SetValue(true);
}

void COptionsLumvueOnlineDlg::OnBrowse() {
    // No lock is held while the picker runs.
    CPidl start;
    // When the current folder cannot be turned into an item list, the picker gets a null start
    // instead of a half-filled one.
    const bool parsed = ParseDisplayNameToPidl(m_values.m_folder, start);
    ITEMIDLIST* picked = nullptr;
    if (!BrowseForFolder(this, LoadResourceString(nullptr, kPickerTitle).c_str(), parsed ? start.GetPidl() : nullptr,
                         &picked, false))
        return;
    std::wstring path;
    const bool named = GetPathFromPidl(picked, path);
    // Released before the name is tested, so that a pick without a file system path is freed as
    // well. Such a pick leaves the old folder in place.
    FreeItemIdList(picked);
    if (!named) return;
    m_values.m_folder = path;
    m_folder->ChangeValue(path);
}

void COptionsLumvueOnlineDlg::LoadOptions() {
    m_values.Load(*GetOptions());
    ShowValues();
}

void COptionsLumvueOnlineDlg::SaveOptions() {
    const bool pause = dynamic_cast<wxCheckBox*>(FindWindow(kPause))->GetValue();
    const bool resume = dynamic_cast<wxCheckBox*>(FindWindow(kResume))->GetValue();
    const bool first = dynamic_cast<wxRadioButton*>(FindWindow(kRatingFirst))->GetValue();
    if (m_values.Save(*GetOptions(), pause, resume, first) > 0) SetModified(1);
}

void COptionsLumvueOnlineDlg::RestoreDefaults() {
    // ShowValues must follow, as it alone brings the restored values to the controls.
    m_values.RestoreDefaults(*GetOptions());
    ShowValues();
}

void COptionsLumvueOnlineDlg::AddChangeFlags(int* flags) { *flags |= int(kChangeOnline); }
