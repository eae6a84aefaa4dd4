/*
 * A wizard page that asks where scanned files go and how they are named: folder, subfolder, name
 * template and start number. The constructor fills the controls from the settings. Next checks the
 * destination first, and only then stores the template and number and hands control to the wizard.
 * The folder vector and the choice control are indexed alike, so their entries must stay in the
 * same order. The folder and subfolder lists are not stored by Next but by SaveLists, which works
 * once per page.
 */
#include "ImportUI/TwainFilenamePage.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/datetime.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "Data/DataManager.h"
#include "Data/MetadataUtility.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/HtmlHelp.h"
#include "FoundationUI/WindowHelpers.h"
#include "Import/TwainWizardSettings.h"
#include "ImportUI/AcquireEditTemplateDlg.h"
#include "ImportUI/AcquireWizard.h"
#include "ImportUI/ImportFolderBox.h"
#include "Options/SpecialFolders.h"
#include "Win/TextCodec.h"

namespace {

// The default template's field: slot 11 of group 1.
constexpr int32_t kDefaultGroup = 1, kDefaultField = 11;

// Today as "yyyy-MM-dd", characters a file name cannot hold made "-".
std::wstring TodayName() {
    std::wstring name = wxDateTime::Now().Format("%Y-%m-%d").ToStdWstring();
    for (wchar_t& c : name)
        if (c == L'/' || c == L'\\' || c == L':' || c == L'*' || c == L'?' || c == L'"' || c == L'<' || c == L'>' || c == L'|')
            c = L'-';
    return name;
}

}  // namespace

CTwainFilenamePage::CTwainFilenamePage(CAcquireWizard& sheet, CTwainWizardSettings* settings, CDataManager* data,
                                       OptionsPtr<CBrowserOptions> browserOptions)
    : CWizard97Page(sheet, CAcquireWizard::kFilenamePage, kHeaderTitle, kHeaderSubtitle),
      m_wizard(sheet),
      m_settings(settings),
      m_data(data),
      m_browserOptions(std::move(browserOptions)) {
    SetName("TwainFilenamePage");
    wxWindow* body = Body();
    m_folderList = new wxChoice(body, kFolderId);
    m_folderList->SetName("TwainFolderList");
    auto* browse = new wxButton(body, kBrowseId, _("&Browse..."));
    m_subfolder = new wxComboBox(body, kSubfolderId);
    m_subfolder->SetName("TwainSubfolder");
    m_template = new wxTextCtrl(body, kTemplateId);
    auto* edit = new wxButton(body, kEditTemplateId, _("&Edit..."));
    auto* reset = new wxButton(body, kDefaultTemplateId, _("&Default"));
    m_start = new wxSpinCtrl(body, kStartId, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 999);

    auto* grid = new wxFlexGridSizer(3, FromDIP(6), FromDIP(8));
    grid->AddGrowableCol(1);
    const auto label = [&](const wxString& text) {
        grid->Add(new wxStaticText(body, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL);
    };
    label(_("Save &in:"));
    grid->Add(m_folderList, 1, wxEXPAND);
    grid->Add(browse, 0, wxEXPAND);
    label(_("&Subfolder:"));
    grid->Add(m_subfolder, 1, wxEXPAND);
    // An empty third cell; without it the next label would land in this row and shift all the rows
    // below.
    grid->AddSpacer(0);
    label(_("File na&me:"));
    grid->Add(m_template, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(edit, 0, wxRIGHT, FromDIP(4));
    buttons->Add(reset);
    grid->Add(buttons);
    label(_("S&tart at:"));
    grid->Add(m_start, 0);
    body->SetSizer(grid);

    // ChangeValue sends no text event. An empty stored template is replaced by the default one.
    m_template->ChangeValue(m_settings->m_filename.empty() ? DefaultTemplate() : m_settings->m_filename);
    m_start->SetValue(int(m_settings->m_sequence));

    bool dateChosen = true;
    const std::vector<std::wstring> names = m_settings->LoadSubfolders(dateChosen);
    m_subfolder->Append(wxString(TodayName()));
    for (const std::wstring& name : names) m_subfolder->Append(wxString(name));
    // Entry 0 is today's name and the saved names follow from 1. When the date was not the last
    // choice and there is a saved name, entry 1 is selected; with no saved names the count is 1
    // and the date is selected after all.
    m_subfolder->SetSelection(!dateChosen && m_subfolder->GetCount() > 1 ? 1 : 0);

    for (const CPidl& folder : m_settings->LoadFolders()) AddFolder(folder, false);
    // The pictures folder is offered only when no saved folder could be added. If it cannot be
    // found either, the choice stays empty and the other methods work with a selection of -1.
    if (m_folders.empty()) {
        LPITEMIDLIST pictures = nullptr;
        if (GetMyPicturesIDList(&pictures) && pictures) AddFolder(CPidl(pictures, FALSE), false);
    }

    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        const int selected = m_folderList->GetSelection();
        const std::wstring start = selected >= 0 ? m_folders[size_t(selected)].GetPath() : std::wstring();
        // A cancelled browse gives an empty id list, and the choice is left unchanged.
        if (const CPidl chosen = BrowseForImportFolder(this, start); chosen.GetPidl()) AddFolder(chosen, true);
    });
    edit->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        CAcquireEditTemplateDlg dialog(m_data, m_browserOptions, this);
        // The dialog works on a copy of the text, which comes back only on OK.
        dialog.m_template = m_template->GetValue().ToStdWstring();
        if (dialog.ShowModal() == wxID_OK) m_template->ChangeValue(wxString(dialog.m_template));
    });
    reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_template->ChangeValue(wxString(DefaultTemplate())); });
}

// The field's token followed by "_####". Without a data manager or a metadata handler the token
// stays empty and the template is "_####" alone.
std::wstring CTwainFilenamePage::DefaultTemplate() const {
    std::wstring token;
    if (CMetadataHandler* handler = m_data ? m_data->GetMetadataHandler() : nullptr)
        CMetadataUtility::FormatFieldToken(token, *handler, kDefaultGroup, kDefaultField);
    return token + L"_####";
}

void CTwainFilenamePage::AddFolder(const CPidl& folder, bool top) {
    AddToFolderChoice(m_folders, m_folderList, folder, top, kMaxTwainFolders);
}

void CTwainFilenamePage::SaveLists() {
    // The first call decides what is stored; later ones do nothing.
    if (m_saved) return;
    m_saved = true;
    std::vector<std::wstring> offered;
    // Starts at 1 to leave out today's name, which the constructor adds afresh each time.
    for (unsigned i = 1; i < m_subfolder->GetCount(); ++i) offered.push_back(m_subfolder->GetString(i).ToStdWstring());
    // The value is the text in the box, which the user may have typed and which need not be one of
    // the entries.
    m_settings->SaveSubfolders(m_subfolder->GetValue().ToStdWstring(), offered);
    // The chosen folder first, the others in their order.
    std::vector<CPidl> folders;
    const int selected = m_folderList->GetSelection();
    if (selected >= 0) folders.push_back(m_folders[size_t(selected)]);
    // With folders A, B, C and B selected, B, A, C is saved. With no selection, -1 matches no
    // index and all of them are saved in their order.
    for (size_t i = 0; i < m_folders.size(); ++i)
        if (int(i) != selected) folders.push_back(m_folders[i]);
    m_settings->SaveFolders(folders);
}

bool CTwainFilenamePage::OnSetActive() {
    Sheet().SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    m_wizard.TellPage();
    return true;
}

int CTwainFilenamePage::OnWizardNext() {
    const int selected = m_folderList->GetSelection();
    std::wstring folder;
    // With no folder selected, an empty path is passed. The folder string is used in the refusal
    // message too, so it is read even when the call returns false.
    if (!MakeTwainDestination(selected >= 0 ? m_folders[size_t(selected)].GetPath() : std::wstring(),
                              m_subfolder->GetValue().ToStdWstring(), folder)) {
        const std::wstring text =
            wxString::Format(wxString(LoadResourceStringOr(nullptr, kNotWritableText, L"%s")), wxString(folder)).ToStdWstring();
        MessageBoxCaptionID(nullptr, this, text.c_str(), CAcquireWizard::kCaption, MB_OK | MB_ICONERROR);
        test_events::Event("acquire folder refused").Add("folder", win::WideToUtf8(folder));
        // -1 keeps the wizard on this page, with the user's input still in the controls.
        return -1;
    }
    // Set only once the destination is accepted, so that a refusal leaves the folder and the
    // settings as they were. All three values must be in place before NamesChosen, which gives the
    // result of this step.
    m_folder = folder;
    m_settings->m_filename = m_template->GetValue().ToStdWstring();
    m_settings->m_sequence = DWORD(m_start->GetValue());
    return m_wizard.NamesChosen();
}

int CTwainFilenamePage::OnWizardBack() { return m_wizard.PopPage(); }

void CTwainFilenamePage::OnHelp() { OpenHelpTopic(CAcquireWizard::kHelpTopic, this); }
