/*
 * Two modal warnings for a folder that may look empty because the file list leaves its kind of
 * drive out, one for CD-ROM drives and one for removable drives. Their button handlers keep the
 * answer in members, write what applies to the frame's options and end the dialog. Letting drives
 * back in takes two steps: the exclusion option is cleared, then IncludeDrivesOfKind hands the
 * catalogue's roots of that kind to the frame. Without a frame the dialogs still run and keep the
 * answer, but nothing is stored or included.
 */
#include "BrowserNavigationUI/ExcludedDriveWarnings.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "Browser/ExclusionController.h"
#include "Browser/IBrowser.h"
#include "Options/BrowserOptions.h"
#include "Options/FileListOptions.h"
#include "Options/Options.h"

namespace {

COptions* OptionsOf(IBrowser* frame) { return frame ? frame->GetOptions() : nullptr; }

// One value of a group under its own lock.
template <class Group, class Set>
void Change(Group&& group, Set set) {
    // The lock lives until the end of this statement, so a caller holds one group at a time and
    // none while it calls the frame afterwards. When the lock yields no group, the change is
    // dropped silently.
    if (auto lock = group.Lock(); lock.Get()) set(*lock.Get());
}

wxStaticText* Explanation(wxWindow* parent, const wxString& text) {
    auto* label = new wxStaticText(parent, wxID_ANY, text);
    // Wrapped before the sizer is fitted, so that the dialog's height counts the broken lines.
    label->Wrap(parent->FromDIP(380));
    return label;
}

}  // namespace

void IncludeDrivesOfKind(IBrowser* frame, wxWindow* owner, const wchar_t* kind) {
    if (!frame) return;
    CDirRefTable items;
    CatalogRootsOfKind(frame->GetDataManager(), kind, items);
    frame->SetFoldersExcluded(owner, 0, items, 1, 0);
}

// ---- the CD-ROM warning --------------------------------------------------------------------------

CExcludedCDDriveWarningDlg::CExcludedCDDriveWarningDlg(wxWindow* parent, IBrowser* frame)
    : wxDialog(parent, kTemplate, "Lumvue Pro"), m_frame(frame) {
    SetName("ExcludedCDDriveWarning");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(Explanation(this, "This folder is on a CD-ROM drive. The file list leaves CD-ROM drives out, so "
                                 "the folder may look empty. You can catalogue the disc, and its pictures are "
                                 "then listed even when the disc is not in the drive."),
               0, wxALL, 12);
    // The row order must match the kChoice constants: OnOK stores the row's index as m_choice, and
    // UpdateCheck looks up the first choice by its constant.
    const struct {
        int id;
        const char* label;
    } choices[] = {{kKeepExcluding, "&Keep leaving CD-ROM drives out"},
                   {kCatalogueDisc, "&Catalogue the disc now"},
                   {kStopExcluding, "&Stop leaving CD-ROM drives out"}};
    for (int i = 0; i < 3; ++i) {
        m_choices[i] = new wxRadioButton(this, choices[i].id, choices[i].label, wxDefaultPosition, wxDefaultSize,
                                         i == 0 ? wxRB_GROUP : 0);
        m_choices[i]->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateCheck(); });
        sizer->Add(m_choices[i], 0, wxLEFT | wxRIGHT | wxBOTTOM, 12);
    }
    m_choices[0]->SetValue(true);
    m_check = new wxCheckBox(this, kDontInformAgain, "&Do not tell me about CD-ROM drives again");
    sizer->Add(m_check, 0, wxLEFT | wxRIGHT | wxBOTTOM, 12);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(sizer);
    // SetValue on a radio button sends no event, so the first state of the check box is set by
    // hand, once the box exists.
    UpdateCheck();
    // Cancel keeps wxDialog's own handling, which closes the dialog without touching the options.
    Bind(wxEVT_BUTTON, &CExcludedCDDriveWarningDlg::OnOK, this, wxID_OK);
}

void CExcludedCDDriveWarningDlg::UpdateCheck() {
    // "Do not tell me again" belongs to keeping the drives out: the other choices end the warning.
    m_check->Enable(m_choices[kChoiceKeep]->GetValue());
}

void CExcludedCDDriveWarningDlg::OnOK(wxCommandEvent&) {
    for (int i = 0; i < 3; ++i)
        if (m_choices[i]->GetValue()) m_choice = i;
    // A tick stays in the box when another choice disables it, so this can be 1 with any choice;
    // only the keep case writes it to the options.
    m_dontInformAgain = m_check->GetValue() ? 1 : 0;
    COptions* options = OptionsOf(m_frame);
    switch (m_choice) {
    case kChoiceKeep:
        // The option has the opposite sense: a ticked box gives 1 here and stores 0, an unticked
        // one stores 1.
        if (options)
            Change(options->GetBrowserOptions(),
                   [&](CBrowserOptions& o) { o.m_informAboutNorriths = m_dontInformAgain ? 0 : 1; });
        break;
    // Only noted here; the dialog itself starts no cataloguing.
    case kChoiceCatalogue: m_catalogue = 1; break;
    case kChoiceStop:
        if (options) Change(options->GetFileListOptions(), [](CFileListOptions& o) { o.m_alwaysExcludeCDDrives = 0; });
        IncludeDrivesOfKind(m_frame, this, kDiscRootKind);
        break;
    }
    EndModal(wxID_OK);
}

// ---- the removable-drive warning -----------------------------------------------------------------

CExcludedRemoveableDriveWarningDlg::CExcludedRemoveableDriveWarningDlg(wxWindow* parent, IBrowser* frame)
    : wxDialog(parent, kTemplate, "Lumvue Pro"), m_frame(frame) {
    SetName("ExcludedRemovableDriveWarning");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(Explanation(this, "This folder is on a removable drive. The file list leaves removable drives out, "
                                 "so the folder may look empty."),
               0, wxALL, 12);
    m_check = new wxCheckBox(this, kDontInformAgain, "&Do not tell me about removable drives again");
    sizer->Add(m_check, 0, wxLEFT | wxRIGHT | wxBOTTOM, 12);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    auto* include = new wxButton(this, kIncludeNow, "&Include Removable Drives Now");
    buttons->Add(include, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, kKeep, "&Keep Them Out"), 0);
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(sizer);
    include->SetDefault();
    SetAffirmativeId(kIncludeNow);
    // Escape acts as a click on this button, so it runs OnKeep and the check box is stored then
    // too.
    SetEscapeId(kKeep);
    Bind(wxEVT_BUTTON, &CExcludedRemoveableDriveWarningDlg::OnIncludeNow, this, kIncludeNow);
    Bind(wxEVT_BUTTON, &CExcludedRemoveableDriveWarningDlg::OnKeep, this, kKeep);
}

// Shared by both buttons: the tick counts whichever way the user answers.
void CExcludedRemoveableDriveWarningDlg::StoreInformChoice() {
    m_dontInformAgain = m_check->GetValue() ? 1 : 0;
    if (COptions* options = OptionsOf(m_frame))
        Change(options->GetBrowserOptions(),
               [&](CBrowserOptions& o) { o.m_informAboutRemoveableDrives = m_dontInformAgain ? 0 : 1; });
}

void CExcludedRemoveableDriveWarningDlg::OnIncludeNow(wxCommandEvent&) {
    if (COptions* options = OptionsOf(m_frame))
        Change(options->GetFileListOptions(), [](CFileListOptions& o) { o.m_alwaysExcludeRemovableDrives = 0; });
    StoreInformChoice();
    // Runs before EndModal, while the dialog passed as the owner is still up.
    IncludeDrivesOfKind(m_frame, this, kRemovableRootKind);
    EndModal(wxID_OK);
}

void CExcludedRemoveableDriveWarningDlg::OnKeep(wxCommandEvent&) {
    StoreInformChoice();
    EndModal(wxID_CANCEL);
}
