/*
 * Asks for a preset name and saves, saves under a new name or deletes batch presets through a
 * BatchProfileManager. The three functions show their own failure messages on the given owner and
 * return true only when the manager reported success. The dialog merely collects a name;
 * SaveBatchPresetAs judges whether it is taken, against the list its caller passes.
 */
#include "BatchUI/BatchProfileSaveAsDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "BatchProfileSet/BatchProfileManager.h"
#include "BatchUI/BatchProcessWizard.h"
#include "BatchWizard/BatchWizardRules.h"
#include "FoundationUI/WindowHelpers.h"

CDialogBatchProcessProfileSaveAs::CDialogBatchProcessProfileSaveAs(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, L"Save Preset As") {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // Created just before the edit field, so that the label's mnemonic leads to that field.
    sizer->Add(new wxStaticText(this, wxID_ANY, L"&Name of the preset:"), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    m_edit = new wxTextCtrl(this, kBatchSaveAsName, wxString(), wxDefaultPosition, ConvertDialogToPixels(wxSize(160, -1)));
    sizer->Add(m_edit, 0, wxEXPAND | wxALL, 10);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(sizer);
    m_edit->SetFocus();
    // The event is not skipped, so wxDialog's own OK handling does not close the dialog: after a
    // refused name it stays open for another try.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (Accept()) EndModal(wxID_OK);
    }, wxID_OK);
}

bool CDialogBatchProcessProfileSaveAs::Accept() {
    // Stored before the test, so m_name is empty after a refused OK and holds the typed text when
    // the dialog closes with wxID_OK.
    m_name = m_edit->GetValue().ToStdWstring();
    if (!m_name.empty()) return true;
    ShowMessageBox(this, BatchText(kEmptyPresetName).ToStdWstring(), BatchText(kBatchCaption).ToStdWstring(),
                   MB_OK | MB_ICONWARNING);
    m_edit->SetFocus();
    return false;
}

namespace {

std::wstring Caption() { return BatchText(kBatchCaption).ToStdWstring(); }

// Replaces only the first %s, and by hand, so percent signs in a name are never read as
// formatting: "Delete %s?" with the name "50%s" gives "Delete 50%s?". Text without %s comes back
// unchanged.
std::wstring WithName(std::wstring text, const std::wstring& name) {
    if (const size_t at = text.find(L"%s"); at != std::wstring::npos) text.replace(at, 2, name);
    return text;
}

// The failed save as a file error is shown elsewhere in the batch pages: the message, the file and
// what the system said of it (an invalid name leaves no file error, and the message stands alone).
std::wstring SaveFailedText(const BatchProfileManager* manager, const std::wstring& name) {
    std::wstring text = BatchText(kSavePresetFailed).ToStdWstring();
    if (!manager || !manager->GetSaveError()) return text;
    return text + L"\n" + manager->GetProfileFolder() + L"/" + BatchProfileManager::MakeProfileFileName(name) + L"\n" +
           wxString(manager->GetSaveError().message()).ToStdWstring();
}

}  // namespace

bool SaveBatchPreset(wxWindow* owner, BatchProfileManager* manager, const std::wstring& name) {
    if (manager && manager->SaveProfileAs(name)) return true;
    ShowMessageBox(owner, SaveFailedText(manager, name), Caption(), MB_OK | MB_ICONWARNING);
    return false;
}

bool SaveBatchPresetAs(wxWindow* owner, BatchProfileManager* manager, const std::vector<std::wstring>& listed,
                       const std::wstring& name, unsigned takenMessage) {
    // Tested before anything is written, so a taken name leaves the current set and its name as
    // they were.
    if (IsPresetNameTaken(listed, name)) {
        ShowMessageBox(owner, BatchText(takenMessage).ToStdWstring(), Caption(), MB_OK | MB_ICONWARNING);
        return false;
    }
    // A null manager yields a null current set, and the test below then stops before it calls the
    // manager.
    CBatchProfile* current = manager ? manager->GetCurrentProfile() : nullptr;
    if (!current || !manager->SaveProfileAs(name)) {
        ShowMessageBox(owner, SaveFailedText(manager, name), Caption(), MB_OK | MB_ICONWARNING);
        return false;
    }
    // The set just written stays the one the pages edit; it now carries the preset's name.
    current->SetName(name);
    return true;
}

bool DeleteBatchPreset(wxWindow* owner, BatchProfileManager* manager, const std::wstring& name) {
    // Any answer but Yes returns false without a further message. The result alone does not tell a
    // declined deletion from a failed one.
    if (ShowMessageBox(owner, WithName(BatchText(kDeletePresetQuestion).ToStdWstring(), name), Caption(),
                       MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    if (manager && manager->DeleteProfile(name)) return true;
    ShowMessageBox(owner, WithName(BatchText(kDeletePresetFailed).ToStdWstring(), name), Caption(),
                   MB_OK | MB_ICONWARNING);
    return false;
}
