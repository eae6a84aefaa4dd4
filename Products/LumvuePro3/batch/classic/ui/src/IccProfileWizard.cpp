#include "BatchClassicUI/IccProfileWizard.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "BatchClassic/BatchIccProfile.h"
#include "BatchClassicUI/BatchRunPages.h"
#include "BatchClassicUI/PropertySheetWithHelp.h"
#include "BatchClassicUI/QuestionBox.h"
#include "Foundation/TestEvents.h"
#include "ImageDocument/ColorProfileFiles.h"
#include "ImageDocument/Image.h"

namespace {

constexpr uint32_t kIccCaption = 4276;
constexpr uint32_t kIccHelpContext = 310;

class CIccProfileOptionsPage : public wxWizardPageSimple {
public:
    enum : int { kTarget = 4300, kBrowse = 4301, kIntent = 4302, kOutput = 4303, kFolder = 4304, kOverwrite = 4305 };
    CIccProfileOptionsPage(wxWizard* sheet, CBatchIccProfile& operation)
        : wxWizardPageSimple(sheet), m_operation(operation) {
        SetName("IccProfileOptionsPage");
        auto* body = new wxBoxSizer(wxVERTICAL);
        body->Add(new wxStaticText(this, wxID_ANY, L"Convert the selected files to this colour profile:"), 0,
                  wxBOTTOM, FromDIP(4));
        auto* targetRow = new wxBoxSizer(wxHORIZONTAL);
        m_target = new wxChoice(this, kTarget);
        targetRow->Add(m_target, 1, wxRIGHT, FromDIP(6));
        targetRow->Add(new wxButton(this, kBrowse, L"&Browse\u2026"));
        body->Add(targetRow, 0, wxEXPAND | wxBOTTOM, FromDIP(10));
        CSortStringArray installed;
        FindProfiles(GetColorProfileFolders(), installed);
        for (const std::wstring& path : installed) AddProfile(path);
        if (!operation.TargetProfile.empty()) Choose(operation.TargetProfile);
        else if (!m_profiles.empty()) m_target->SetSelection(0);

        const wxString intents[] = {L"Perceptual", L"Relative colorimetric", L"Saturation", L"Absolute colorimetric"};
        m_intent = new wxRadioBox(this, kIntent, L"Rendering intent", wxDefaultPosition, wxDefaultSize, 4, intents, 2);
        m_intent->SetSelection(std::clamp(operation.RenderingIntent, 0, 3));
        body->Add(m_intent, 0, wxEXPAND | wxBOTTOM, FromDIP(8));
        const wxString outputs[] = {L"Replace the source files", L"Next to each source, with a suffix",
                                    L"In this folder:"};
        m_output = new wxRadioBox(this, kOutput, L"Converted files", wxDefaultPosition, wxDefaultSize, 3, outputs, 1);
        m_output->SetSelection(std::clamp(operation.OutputMode, 0, 2));
        body->Add(m_output, 0, wxEXPAND | wxBOTTOM, FromDIP(4));
        m_folder = new wxTextCtrl(this, kFolder, operation.OutputFolder);
        body->Add(m_folder, 0, wxEXPAND | wxBOTTOM, FromDIP(8));
        const wxString modes[] = {L"Ask", L"Skip the file", L"Replace it", L"Add a number"};
        m_overwrite = new wxRadioBox(this, kOverwrite, L"When an output file exists", wxDefaultPosition,
                                     wxDefaultSize, 4, modes, 2);
        m_overwrite->SetSelection(std::clamp(operation.OverwriteMode, 0, 3));
        body->Add(m_overwrite, 0, wxEXPAND);
        SetSizer(body);
        UpdateControls();

        m_output->Bind(wxEVT_RADIOBOX, [this](wxCommandEvent&) { UpdateControls(); });
        m_target->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { UpdateControls(); });
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            wxFileDialog pick(this, L"Choose a colour profile", wxEmptyString, wxEmptyString,
                              L"Colour profiles (*.icc;*.icm)|*.icc;*.icm;*.ICC;*.ICM", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
            if (pick.ShowModal() == wxID_OK) Choose(pick.GetPath().ToStdWstring());
            UpdateControls();
        }, kBrowse);
        Bind(wxEVT_WIZARD_PAGE_SHOWN, [this](wxWizardEvent& event) {
            event.Skip();
            if (event.GetPage() == this)
                test_events::Event("icc profile wizard shown").Add("files", m_operation.GetItemCount());
        });
        Bind(wxEVT_WIZARD_PAGE_CHANGING, [this](wxWizardEvent& event) {
            if (event.GetPage() != this || !event.GetDirection()) return event.Skip();
            const int chosen = m_target->GetSelection();
            // Without a target there is nothing to convert to: Next stays refused.
            if (chosen == wxNOT_FOUND) return event.Veto();
            m_operation.TargetProfile = m_profiles[size_t(chosen)];
            m_operation.RenderingIntent = m_intent->GetSelection();
            m_operation.OutputMode = m_output->GetSelection();
            m_operation.OutputFolder = m_folder->GetValue().ToStdWstring();
            m_operation.OverwriteMode = m_overwrite->GetSelection();
            if (m_operation.OutputMode == CBatchIccProfile::kOutputToFolder &&
                !m_operation.ValidateOutputFolder(m_operation.OutputFolder, this))
                return event.Veto();
            event.Skip();
        });
    }

private:
    void AddProfile(const std::wstring& path) {
        m_profiles.push_back(path);
        m_target->Append(ProfileFileName(path));
    }
    void Choose(const std::wstring& path) {
        auto found = std::find(m_profiles.begin(), m_profiles.end(), path);
        if (found == m_profiles.end()) {
            AddProfile(path);
            found = m_profiles.end() - 1;
        }
        m_target->SetSelection(int(found - m_profiles.begin()));
    }
    void UpdateControls() {
        m_folder->Enable(m_output->GetSelection() == CBatchIccProfile::kOutputToFolder);
        m_overwrite->Enable(m_output->GetSelection() != CBatchIccProfile::kOutputInPlace);
        if (wxWindow* next = GetParent()->FindWindow(wxID_FORWARD)) next->Enable(m_target->GetSelection() != wxNOT_FOUND);
    }

    CBatchIccProfile& m_operation;
    std::vector<std::wstring> m_profiles;
    wxChoice* m_target = nullptr;
    wxRadioBox* m_intent = nullptr;
    wxRadioBox* m_output = nullptr;
    wxTextCtrl* m_folder = nullptr;
    wxRadioBox* m_overwrite = nullptr;
};

class CIccProfileProgressPage : public CBatchProgressPage {
public:
    CIccProfileProgressPage(CPropertySheetWithHelp* sheet, CBatchIccProfile& operation)
        : CBatchProgressPage(sheet, operation, operation.AutoClose), m_operation(operation) {
        SetName("IccProfileProgressPage");
    }

protected:
    void ProcessItem(int index) override {
        IccProgress progress;
        progress.pump = [this] { return Pump(); };
        const bool converted = m_operation.ProcessItem(index, progress, this);
        test_events::Event("icc profile item").Add("index", index).Add("converted", converted);
    }

private:
    CBatchIccProfile& m_operation;
};

}  // namespace

bool RunBatchIccProfile(wxWindow* parent, IBrowser* browser, CDirRefTable* items, CDirRefTable* changed,
                        CDirRefTable* added, CDirRefTable* removed, const std::wstring& registryKey,
                        const std::wstring& defaultFolder, const std::wstring& presetTarget) {
    CBatchIccProfile operation(browser, changed, added, removed, L"LumvuePro3.chm");
    CBatchDialogQuestions questions;
    operation.SetQuestions(&questions);
    if (!presetTarget.empty()) operation.SetTargetProfile(presetTarget);
    operation.LoadSettings(registryKey, defaultFolder, items);
    CPropertySheetWithHelp sheet(parent, BatchText(kIccCaption, L"Colour Profile Conversion"), operation.HelpFile,
                                 kIccHelpContext, wxNullBitmap);
    sheet.SetName("IccProfileWizard");
    auto* options = new CIccProfileOptionsPage(&sheet, operation);
    auto* progress = new CIccProfileProgressPage(&sheet, operation);
    auto* finish = new CBatchFinishPage(&sheet, operation);
    options->Chain(progress).Chain(finish);
    sheet.GetPageAreaSizer()->Add(options);
    sheet.SetPageSize(sheet.FromDIP(wxSize(440, 340)));
    const bool finished = sheet.RunWizard(options);
    if (finished && operation.SaveSettingsOnFinish) operation.SaveSettings();
    test_events::Event("icc profile conversion")
        .Add("finished", finished)
        .Add("converted", int(operation.OutputPaths.size()))
        .Add("log", int(operation.GetLog().size()));
    return finished;
}
