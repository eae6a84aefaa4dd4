/*
 * Shows the output options that batch operations share and writes them back. The caller fills a
 * BatchOutputOptions with pointers to its settings; the constructor loads the controls from them,
 * and Accept stores the controls through the same pointers when OK is pressed. EnableControls
 * keeps the folder and overwrite controls in step with the chosen output place.
 * AddJpegOptionsButton equips the options with one extra button, whose callback the dialog runs
 * with itself as the parent.
 */
#include "BatchClassicUI/OutputOptionsDialog.h"

#include <algorithm>
#include <string>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "BatchClassic/BatchOperation.h"
#include "ControlsUI/PropertySheetWithHelp.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/HtmlHelp.h"
#include "FoundationUI/WindowHelpers.h"
#include "FoundationUI/WindowPlacement.h"
#include "ImageDocument/Image.h"
#include "PlugIns/PlugIn.h"
#include "PlugIns/PlugInManager.h"
#include "Win/TextCodec.h"

namespace {

// The output places, as the operations store them.
constexpr int32_t kOutputInPlace = 0, kOutputBeside = 1, kOutputIntoFolder = 2;
// The output folders of the resize, the rotation and the filter share one history.
constexpr const wchar_t* kFolderHistory = L"BatchRotateHistDstFolders";
constexpr unsigned kFolderHistoryLength = 12;

std::string EventName(const char* events, const char* what) { return std::string(events) + " " + what; }

}  // namespace

// Copies options.events into the callback, so that field must be set before this call; a later
// change would not reach it. Both functions are called anew at each press and so work with the
// parameters of that moment.
void AddJpegOptionsButton(BatchOutputOptions& options, std::function<void*()> encoderParams,
                          std::function<void()> storeIfDefault) {
    options.buttonId = 4491;
    options.buttonText = L"&JPEG Options\u2026";
    options.onButton = [encoderParams = std::move(encoderParams), storeIfDefault = std::move(storeIfDefault),
                        events = options.events](wxWindow* dialog) {
        CPlugInManager* manager = GetImagePlugInManager();
        IE_PlugIn* encoder = manager ? manager->FindEncoderByFormat(CBatchOperation::kJpegFormat) : nullptr;
        void* params = encoderParams();
        // Without an encoder, a dialog of its own or parameters to edit, the press does nothing.
        if (!encoder || !encoder->HasEncodeParamsDialog() || !params) return;
        // Zero is the one result that goes on to storeIfDefault; with any other the method leaves
        // before it.
        if (encoder->ShowEncodeParamsDialog(CBatchOperation::kJpegFormat, dialog, params) != 0) return;
        storeIfDefault();
        test_events::Event(EventName(events, "jpeg options"));
    };
}

namespace {

}  // namespace

// The base class is constructed before the members, so options.caption is read while options is
// still whole; the move into m_options comes after it. From then on the body uses m_options.
CBatchOutputOptionsDialog::CBatchOutputOptionsDialog(wxWindow* parent, CBatchOperation& operation,
                                                     BatchOutputOptions options)
    : wxDialog(parent, wxID_ANY, options.caption), m_operation(operation), m_options(std::move(options)) {
    SetName(m_options.name);
    auto* body = new wxBoxSizer(wxVERTICAL);
    m_replace = new wxRadioButton(this, kReplace, L"&Replace the original files", wxDefaultPosition, wxDefaultSize,
                                  wxRB_GROUP);
    m_beside = new wxRadioButton(this, kBeside, L"Save them &next to the originals, with a new name");
    m_intoFolder = new wxRadioButton(this, kIntoFolder, L"Save them &into this folder:");
    for (wxWindow* radio : {m_replace, m_beside, m_intoFolder}) body->Add(radio, 0, wxBOTTOM, FromDIP(4));
    auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
    m_folder = new wxComboBox(this, kFolder);
    folderRow->Add(m_folder, 1, wxRIGHT, FromDIP(4));
    folderRow->Add(new wxButton(this, kBrowse, L"&Browse\u2026"));
    body->Add(folderRow, 0, wxEXPAND | wxLEFT | wxBOTTOM, FromDIP(12));
    auto* overwriteRow = new wxBoxSizer(wxHORIZONTAL);
    // The row is the value stored in the overwrite setting, so the order is fixed: 0 asks, 1
    // skips, 2 overwrites, 3 gives a new name.
    const wxString modes[] = {L"Ask", L"Skip the file", L"Overwrite it", L"Give the output a new name"};
    m_overwrite = new wxChoice(this, kOverwrite, wxDefaultPosition, wxDefaultSize, 4, modes);
    overwriteRow->Add(new wxStaticText(this, wxID_ANY, L"When a file &exists:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
                      FromDIP(6));
    overwriteRow->Add(m_overwrite, 1);
    body->Add(overwriteRow, 0, wxEXPAND | wxBOTTOM, FromDIP(10));
    for (const auto& box : m_options.boxes) {
        auto* check = new wxCheckBox(this, box.id, box.text);
        check->SetValue(*box.setting != 0);
        body->Add(check, 0, wxBOTTOM, FromDIP(4));
        // Each check box is kept with the address of its setting, so Accept can write all of them
        // back without knowing their ids.
        m_boxes.emplace_back(check, box.setting);
    }
    if (m_options.buttonText) body->Add(new wxButton(this, m_options.buttonId, m_options.buttonText), 0, wxTOP, FromDIP(6));
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(body, 1, wxEXPAND | wxALL, FromDIP(12));
    outer->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL | wxHELP), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM,
               FromDIP(12));
    SetSizerAndFit(outer);

    const wchar_t* key = m_options.registryKeyPath->c_str();
    LoadComboHistory(m_folder, key, kFolderHistory);
    // An empty history falls back to the operation's folder. If that is empty too, the list has no
    // entry and nothing gets selected.
    if (!m_options.outputFolder->empty() && m_folder->GetCount() == 0) m_folder->Append(*m_options.outputFolder);
    // The newest folder of the history shows.
    if (m_folder->GetCount() > 0) m_folder->SetSelection(0);
    // The row is clamped, so a stored 9 shows as 3. Of the output places, any value that is
    // neither in place nor into a folder selects the button for next to the originals.
    m_overwrite->SetSelection(std::clamp(*m_options.overwrite, 0, 3));
    (*m_options.fileOutput == kOutputInPlace ? m_replace
     : *m_options.fileOutput == kOutputIntoFolder ? m_intoFolder
                                               : m_beside)
        ->SetValue(true);
    // Setting a radio button from code raises no event, so the first enabled state is set by hand.
    EnableControls();

    for (wxRadioButton* radio : {m_replace, m_beside, m_intoFolder})
        radio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent& event) {
            EnableControls();
            if (event.GetId() == kIntoFolder && m_folder->GetCount() > 0) m_folder->SetSelection(0);
        });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(); }, kBrowse);
    if (m_options.onButton)
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_options.onButton(this); }, m_options.buttonId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        ShowHtmlHelp(this, m_operation.HelpFile, HH_HELP_CONTEXT, m_options.helpContext);
    }, wxID_HELP);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Accept(); }, wxID_OK);
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& event) {
        event.Skip();
        test_events::Event(EventName(m_options.events, "options shown"))
            .Add("folder", m_folder->GetValue().ToStdString());
    });
}

// Replacing the originals leaves no choice about existing files, and the folder field with its
// Browse button matters only for output into a folder. It may be called only once all these
// controls exist.
void CBatchOutputOptionsDialog::EnableControls() {
    m_overwrite->Enable(!m_replace->GetValue());
    m_folder->Enable(m_intoFolder->GetValue());
    FindWindow(kBrowse)->Enable(m_intoFolder->GetValue());
}

// Passes at most 260 characters of the field to the folder dialog. A chosen path goes to the top
// of the list and is selected; after a cancelled choice the list stays as it was.
void CBatchOutputOptionsDialog::Browse() {
    std::wstring path = m_folder->GetValue().ToStdWstring().substr(0, 260);
    if (!m_operation.BrowseForOutputFolder(this, path)) return;
    m_folder->Insert(path, 0);
    m_folder->SetSelection(0);
}

// Stores the controls through the option pointers and closes the dialog. For output into a folder
// the path is resolved and validated first; if it is refused, the dialog stays open and neither
// the folder nor its history is stored.
void CBatchOutputOptionsDialog::Accept() {
    int32_t& output = *m_options.fileOutput;
    output = m_replace->GetValue() ? kOutputInPlace : m_intoFolder->GetValue() ? kOutputIntoFolder : kOutputBeside;
    *m_options.overwrite = m_overwrite->GetSelection();
    for (const auto& [check, setting] : m_boxes) *setting = check->GetValue() ? 1 : 0;
    if (output == kOutputIntoFolder) {
        // A relative folder is the first item's folder's: it is shown and kept so.
        const std::wstring folder = m_operation.ResolvePath(m_folder->GetValue().ToStdWstring());
        // The resolved path is put into the field before the check, so the user sees which folder
        // was meant, and SaveComboHistory then works on a field that holds it.
        m_folder->SetValue(folder);
        if (!m_operation.ValidateOutputFolder(folder, this)) return;
        *m_options.outputFolder = folder;
        SaveComboHistory(m_folder, true, kFolderHistoryLength, 0, m_options.registryKeyPath->c_str(), kFolderHistory);
    }
    test_events::Event(EventName(m_options.events, "options"))
        .Add("output", output)
        .Add("overwrite", *m_options.overwrite)
        .Add("folder", win::WideToUtf8(*m_options.outputFolder));
    EndModal(wxID_OK);
}
