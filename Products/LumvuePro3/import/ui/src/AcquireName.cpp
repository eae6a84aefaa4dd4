/*
 * Asks where acquired files are saved and how they are named. OnInitDialog fills the controls from
 * the preset members and the stored options, and OnOK copies them back to the members once the
 * chosen folder has proved writable. m_folders runs parallel to the folder list, so a selected row
 * is used directly as an index into it. The folder history is saved when the window goes,
 * whichever button closed it, so a folder found by browsing is remembered even after a cancel.
 */
#include "ImportUI/AcquireName.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "Data/DataManager.h"
#include "Data/MetadataUtility.h"
#include "Foundation/FilesAndFolders.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/HtmlHelp.h"
#include "FoundationUI/WindowHelpers.h"
#include "Import/AcquireNaming.h"
#include "Import/ImportHistories.h"
#include "ImportUI/AcquireEditTemplateDlg.h"
#include "ImportUI/ImportFolderBox.h"
#include "Options/AcquireOptions.h"
#include "Options/Options.h"
#include "Options/SpecialFolders.h"
#include "Win/TextCodec.h"

namespace {

// The default template's field: slot 76 of group 8.
constexpr int32_t kDefaultGroup = 8, kDefaultField = 76;

wxString Text(unsigned id, const wchar_t* fallback) { return wxString(LoadResourceStringOr(nullptr, id, fallback)); }

}  // namespace

CAcquireName::CAcquireName(wxWindow* parent, COptions* options, CDataManager* data, int)
    : wxDialog(parent, wxID_ANY, "Naming Options"), m_options(options), m_data(data) {
    SetName("AcquireName");
    m_folderList = new wxChoice(this, kFolderId);
    m_folderList->SetName("AcquireFolderList");
    auto* browse = new wxButton(this, kBrowseId, _("&Browse..."));
    m_subfolder = new wxChoice(this, kSubfolderId);
    // wxRB_GROUP starts the group, and the rename button made next joins it, so checking one
    // clears the other. Another radio button made between them would join the group too.
    m_keepNames = new wxRadioButton(this, kKeepNamesId, _("&Keep the names of the files"), wxDefaultPosition,
                                    wxDefaultSize, wxRB_GROUP);
    m_rename = new wxRadioButton(this, kRenameId, _("&Rename the files by the template:"));
    m_templateEdit = new wxTextCtrl(this, kTemplateId);
    auto* edit = new wxButton(this, kEditTemplateId, _("&Edit..."));
    m_example = new wxStaticText(this, kExampleId, wxEmptyString);
    m_autoRotateCheck = new wxCheckBox(this, kAutoRotateId, _("Turn the pictures &upright by their orientation"));
    m_extraCheck = new wxCheckBox(this, kExtraId, _("Leave &videos with their own names"));

    auto* grid = new wxFlexGridSizer(3, FromDIP(6), FromDIP(8));
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, _("Save &in:")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_folderList, 1, wxEXPAND);
    grid->Add(browse, 0, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, _("&Subfolder:")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_subfolder, 1, wxEXPAND);
    // Fills the third column of the second row, which has no button.
    grid->AddSpacer(0);

    auto* naming = new wxStaticBoxSizer(wxVERTICAL, this, _("File names"));
    naming->Add(m_keepNames, 0, wxALL, FromDIP(4));
    naming->Add(m_rename, 0, wxLEFT | wxRIGHT | wxTOP, FromDIP(4));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_templateEdit, 1, wxRIGHT, FromDIP(6));
    row->Add(edit);
    naming->Add(row, 0, wxEXPAND | wxALL, FromDIP(4));
    naming->Add(m_example, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(4));

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(this, wxID_OK, _("OK"));
    ok->SetDefault();
    buttons->Add(ok, 0, wxLEFT, FromDIP(6));
    buttons->Add(new wxButton(this, wxID_CANCEL, _("Cancel")), 0, wxLEFT, FromDIP(6));
    buttons->Add(new wxButton(this, kHelpId, _("&Help")), 0, wxLEFT, FromDIP(6));

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 0, wxEXPAND | wxALL, FromDIP(10));
    column->Add(naming, 0, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(10));
    column->Add(m_autoRotateCheck, 0, wxLEFT | wxRIGHT | wxTOP, FromDIP(10));
    column->Add(m_extraCheck, 0, wxLEFT | wxRIGHT | wxTOP, FromDIP(10));
    column->Add(buttons, 0, wxEXPAND | wxALL, FromDIP(10));
    SetSizer(column);
    m_folderList->SetMinSize(FromDIP(wxSize(300, -1)));

    // Presets must be set before the dialog is shown: the controls take their values in this
    // handler, not in the constructor.
    Bind(wxEVT_INIT_DIALOG, &CAcquireName::OnInitDialog, this);
    Bind(wxEVT_BUTTON, &CAcquireName::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CAcquireName::OnBrowse, this, kBrowseId);
    Bind(wxEVT_BUTTON, &CAcquireName::OnEditTemplate, this, kEditTemplateId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenHelpTopic(kHelpTopic, this); }, kHelpId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenHelpTopic(kHelpTopic, this); }, wxID_HELP);
    Bind(wxEVT_DESTROY, &CAcquireName::OnDestroy, this);
}

// Covers a dialog that goes without OnDestroy having run; after it has, m_saved makes this call do
// nothing.
CAcquireName::~CAcquireName() { SaveFolderList(); }

std::wstring CAcquireName::KeyPath() const {
    return m_options ? m_options->GetAcquireOptions().Lock()->GetKeyPath() : std::wstring();
}

// Gives the field's token followed by "_####". Without a data manager or its metadata handler the
// token stays empty, and the template is just "_####".
std::wstring CAcquireName::DefaultTemplate() const {
    std::wstring token;
    if (CMetadataHandler* handler = m_data ? m_data->GetMetadataHandler() : nullptr)
        CMetadataUtility::FormatFieldToken(token, *handler, kDefaultGroup, kDefaultField);
    return token + L"_####";
}

void CAcquireName::OnInitDialog(wxInitDialogEvent&) {
    std::wstring nameTemplate = m_presetTemplate;
    // The first template that is not empty wins: the caller's preset, then the stored one, then
    // the default.
    if (nameTemplate.empty() && m_options) nameTemplate = m_options->GetAcquireOptions().Lock()->m_nameTemplate;
    if (nameTemplate.empty()) nameTemplate = DefaultTemplate();
    m_template = nameTemplate;
    // There is no sample file here: the example explains why none is shown.
    m_example->SetLabel(Text(kAcquireNoExampleText, L"No example can be shown without a file."));
    // Put in without a text event; the example label is set separately and does not follow typing
    // in this dialog.
    m_templateEdit->ChangeValue(wxString(m_template));
    (m_renameMode ? m_rename : m_keepNames)->SetValue(true);
    m_autoRotateCheck->SetValue(m_autoRotate != 0);
    m_extraCheck->SetValue(m_extraChoice != 0);

    // The order of these two rows is the meaning of m_subfolderChoice: 0 for the day's subfolder,
    // 1 for none.
    m_subfolder->Append(Text(kBySubfolderText, L"A subfolder named after the day"));
    m_subfolder->Append(Text(kNoSubfolderText, L"No subfolder"));

    // Added at the end one by one, so the list keeps the order of the history, where
    // SaveFolderList put the last chosen folder first.
    for (const CPidl& folder : LoadFolderHistory(KeyPath(), kAcquireFoldersValue, kMaxAcquireFolders))
        AddFolderToList(folder, false);
    // My Pictures is offered only when the history gave nothing; if it cannot be found either, the
    // list may stay empty, and OnOK then refuses until a folder is added.
    if (m_folders.empty()) {
        LPITEMIDLIST pictures = nullptr;
        if (GetMyPicturesIDList(&pictures) && pictures) AddFolderToList(CPidl(pictures, FALSE), false);
    }
    if (!m_folders.empty()) m_folderList->SetSelection(0);
    // Comes after the history and the default selection, so that the preset is placed ahead of the
    // remembered folders.
    if (m_presetFolder.GetPidl()) AddFolderToList(m_presetFolder, true);
    // Any value other than 1 shows as the day's subfolder, as OnOK reads it back.
    m_subfolder->SetSelection(m_subfolderChoice == 1 ? 1 : 0);
    Fit();
    CentreOnParent();
    test_events::Event("acquire naming shown").Add("folders", int(m_folders.size()));
}

void CAcquireName::AddFolderToList(const CPidl& folder, bool atTop) {
    // The vector and the control are handed over together because they must stay in step: a row
    // added to only one of them would make the selection point at the wrong folder.
    AddToFolderChoice(m_folders, m_folderList, folder, atTop, kMaxAcquireFolders);
}

void CAcquireName::OnBrowse(wxCommandEvent&) {
    const int selected = m_folderList->GetSelection();
    // With nothing selected the row is -1, which must not reach the vector; the picker then gets
    // an empty start path.
    const std::wstring start = selected >= 0 ? m_folders[size_t(selected)].GetPath() : std::wstring();
    // The folder picker of the import windows (title 618), a link followed to its target.
    if (const CPidl chosen = BrowseForImportFolder(this, start); chosen.GetPidl()) AddFolderToList(chosen, true);
}

void CAcquireName::OnEditTemplate(wxCommandEvent&) {
    // The template dialog gets no sample item from here, only the data manager and the options,
    // which are empty when this dialog has none.
    CAcquireEditTemplateDlg dialog(m_data, m_options ? m_options->GetBrowserOptions() : OptionsPtr<CBrowserOptions>(), this);
    dialog.m_template = m_templateEdit->GetValue().ToStdWstring();
    if (dialog.ShowModal() != wxID_OK) return;
    // The accepted text goes only into the edit; m_template changes at OK, so cancelling this
    // dialog still drops the edit.
    m_templateEdit->ChangeValue(wxString(dialog.m_template));
    m_example->SetLabel(Text(kAcquireNoExampleText, L"No example can be shown without a file."));
}

// The folder is checked before any member is written, so a refusal leaves the earlier results
// intact and the dialog open. With no row selected the path is empty and is refused without a
// probe.
void CAcquireName::OnOK(wxCommandEvent&) {
    const int selected = m_folderList->GetSelection();
    const std::wstring folder = selected >= 0 ? m_folders[size_t(selected)].GetPath() : std::wstring();
    // The probe file is made exclusively and deleted again (its name starts "vyk"): nothing of the
    // user's is touched and no folder is made.
    if (folder.empty() || !IsFolderWritable(folder.c_str())) {
        MessageBoxCaptionID(nullptr, this,
                            LoadResourceStringOr(nullptr, kNotWritableText,
                                                 L"No file can be saved in the chosen folder. Please choose another one.")
                                .c_str(),
                            608, MB_OK | MB_ICONERROR);
        // Puts the user on the button that can mend the refusal.
        FindWindow(kBrowseId)->SetFocus();
        test_events::Event("acquire naming folder refused").Add("folder", win::WideToUtf8(folder));
        return;
    }
    m_renameMode = m_rename->GetValue() ? 1 : 0;
    m_autoRotate = m_autoRotateCheck->GetValue() ? 1 : 0;
    m_extraChoice = m_extraCheck->GetValue() ? 1 : 0;
    m_template = m_templateEdit->GetValue().ToStdWstring();
    m_folderPath = folder;
    // Row 1 gives 1; row 0 or no selection (-1) gives 0.
    m_subfolderChoice = m_subfolder->GetSelection() == 1 ? 1 : 0;
    EndModal(wxID_OK);
}

void CAcquireName::OnDestroy(wxWindowDestroyEvent& event) {
    // Destroy events of child windows travel up to the dialog too. Without this test the first
    // child to go would trigger the save and use up m_saved while the dialog itself was still
    // alive.
    if (event.GetWindow() == this) SaveFolderList();
    event.Skip();
}

// Writes the history once, with the selected folder first and the others in their order: with A,
// B, C listed and row 2 selected it stores C, A, B. The next dialog therefore opens with C
// selected, unless a preset is given.
void CAcquireName::SaveFolderList() {
    if (m_saved) return;
    m_saved = true;
    std::vector<CPidl> folders;
    // Without a list control or a selection this is -1, which matches no index below, so the
    // folders are stored in the order they have.
    const int selected = m_folderList ? m_folderList->GetSelection() : -1;
    if (selected >= 0 && size_t(selected) < m_folders.size()) folders.push_back(m_folders[size_t(selected)]);
    for (size_t i = 0; i < m_folders.size(); ++i)
        if (int(i) != selected) folders.push_back(m_folders[i]);
    // A key that cannot be opened leaves the history as it was, without a message.
    if (!folders.empty()) SaveFolderHistory(KeyPath(), kAcquireFoldersValue, folders);
    test_events::Event("acquire naming folders saved").Add("count", int(folders.size()));
}
