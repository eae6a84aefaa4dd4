/*
 * Lets the user pick develop settings, applies them to the request's files and, if asked, exports
 * the results. ShowModal fills the settings list and creates the options dialog, whose default
 * sets serve an export even if Options is never opened. OnOk drives the work in a fixed order: the
 * question about existing settings, ProcessItems, the log, Export. ProcessItems leaves its result
 * in m_outcome, which both the log and Export read. m_optionSets only borrows a list that
 * m_options owns, so the options dialog has to outlive its use.
 */
#include "BatchRawUI/BatchRawProcessing.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "BatchClassic/BatchOperation.h"
#include "BatchClassicUI/QuestionBox.h"
#include "BatchRaw/RawFormatList.h"
#include "BatchRawUI/BatchRawProcessingOptions.h"
#include "BatchRawUI/ExportProcessingDlg.h"
#include "BatchUI/BatchProcessFinishLog.h"
#include "Data/DirRefTable.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/HtmlHelp.h"
#include "FoundationUI/ProgressWindow.h"
#include "ImageDocument/Image.h"

namespace {

wxString Text(uint32_t id, const wchar_t* fallback) { return wxString(BatchText(id, fallback)); }

// "n of count pictures", the status line while the files are gone through.
wxString CountLine(int n, int count) {
    return wxString::Format(L"%d %s %d %s", n, Text(11057, L"of"), count, Text(11055, L"pictures"));
}

// The option list as the status line: that line only.
void ShowOnly(wxListBox* list, const wxString& line) {
    wxArrayString lines;
    lines.Add(line);
    list->Set(lines);
}

}  // namespace

CBatchRawProcessing::CBatchRawProcessing(const BatchRawProcessingRequest& request, IRawSettingsItems* items)
    : wxDialog(request.parent, kTemplateId, Text(11053, L"Batch RAW Processing"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE),
      m_request(request),
      m_items(items) {
    // Without items from the caller the dialog makes its own catalog-backed ones. m_catalogItems
    // then doubles as the test for whether there is a progress callback to set.
    if (!m_items) {
        m_catalogItems = std::make_unique<CCatalogRawSettingsItems>(
            request.dataManager, RawProxyValues{request.thumbWidth, request.thumbHeight, request.maxDisplayThumbSize,
                                                request.proxyValue});
        m_items = m_catalogItems.get();
    }
    m_dialogQuestions = std::make_unique<CBatchDialogQuestions>();
    m_questions = m_dialogQuestions.get();
    CreateControls();
}

CBatchRawProcessing::~CBatchRawProcessing() {
    // The catalog's items resume the background engine they paused; then the options go.
    m_catalogItems.reset();
    if (m_options) m_options->Destroy();
}

void CBatchRawProcessing::CreateControls() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, L"Develop settings to apply:"), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    m_settingsList = new wxListBox(this, kSettingsList, wxDefaultPosition, wxSize(360, 140), 0, nullptr, wxLB_SINGLE);
    column->Add(m_settingsList, 1, wxEXPAND | wxALL, 10);
    m_export = new wxCheckBox(this, kExportBox, L"Export the developed pictures");
    m_optionsButton = new wxButton(this, kOptionsButton, L"Options...");
    auto* exportRow = new wxBoxSizer(wxHORIZONTAL);
    exportRow->Add(m_export, 1, wxALIGN_CENTER_VERTICAL);
    exportRow->Add(m_optionsButton, 0);
    column->Add(exportRow, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    m_status = new wxStaticText(this, kStatusLabel, L"Progress:");
    column->Add(m_status, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    m_optionList = new wxListBox(this, kOptionList, wxDefaultPosition, wxSize(360, 60));
    column->Add(m_optionList, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    m_progress = new wxGauge(this, kProgressBar, 1, wxDefaultPosition, wxSize(360, -1));
    column->Add(m_progress, 0, wxEXPAND | wxALL, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_HELP), 0);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL), 0);
    column->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(column);

    Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { ChooseSettings(m_settingsList->GetSelection()); }, kSettingsList);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnExportBox(); }, kExportBox);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOptions(); }, kOptionsButton);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenHelpTopic(kHelpTopic, this); }, wxID_HELP);
}

// Returns 0 without showing the dialog when there are no presets, a value that is neither wxID_OK
// nor wxID_CANCEL. Otherwise each showing starts with the first preset chosen and the export box
// cleared.
int CBatchRawProcessing::ShowModal() {
    // The option list stands for the status line while the files are gone through.
    m_statusText = m_status->GetLabel();
    m_status->Hide();
    m_optionList->Hide();
    const int count = m_request.items ? m_request.items->GetCount() : 0;
    m_progress->SetRange(std::max(count, 1));
    m_progress->SetValue(0);
    ShowOnly(m_optionList, CountLine(0, count));
    FillSettingsList();
    if (m_presets.empty()) {
        m_questions->ShowMessage(Text(11059, L"There are no develop settings to apply. Develop a picture or save a "
                                             L"develop preset first.").ToStdWstring(),
                                 this);
        test_events::Event("batch raw processing").Add("settings", 0);
        return 0;
    }
    // A wxListBox sends no event for a selection made by code, so ChooseSettings is called
    // directly; otherwise m_settings would not follow the highlighted row.
    m_settingsList->SetSelection(0);
    ChooseSettings(0);
    m_export->SetValue(false);
    m_optionsButton->Disable();
    // Created once and reused by later showings. The default sets are fetched only here, so sets
    // confirmed in an earlier showing stay in m_optionSets.
    if (!m_options) {
        m_options = new CBatchRawProcessingOptions(this, m_request.registryKey, m_request.items,
                                                   m_request.dataManager, m_request.newFolderTarget);
        m_optionSets = m_options->GetDefaultProcessingOptions();
    }
    Layout();
    Fit();
    CentreOnParent();
    test_events::Event("batch raw processing open").Add("settings", int(m_presets.size())).Add("items", count);
    return wxDialog::ShowModal();
}

// The list box is unsorted, so a row number is also the index into m_presets; ChooseSettings
// depends on that.
void CBatchRawProcessing::FillSettingsList() {
    m_presets = ReadBatchDevelopSettings();
    wxArrayString names;
    for (const DevelopPreset& preset : m_presets) names.Add(preset.name);
    m_settingsList->Set(names);
}

// A row of -1, which wxWidgets reports for no selection, leaves the earlier settings in force.
void CBatchRawProcessing::ChooseSettings(int row) {
    if (row >= 0 && row < int(m_presets.size())) m_settings = m_presets[row].settings;
}

// The status label does two jobs: while the box is ticked it heads the list of output lines, and
// clearing the box puts m_statusText back. Options stays disabled when the first file yields no
// picture size, even with the box ticked.
void CBatchRawProcessing::OnExportBox() {
    const bool on = m_export->GetValue();
    m_optionsButton->Enable(on && FirstSourceSize().IsImage());
    if (on) {
        m_status->SetLabel(Text(21223, L"The pictures are exported with these options:"));
        FillOptionList();
    } else {
        m_status->SetLabel(m_statusText);
    }
    m_status->Show(on);
    m_optionList->Show(on);
    Layout();
    Fit();
}

// A set whose format has no row in the current list still gets a line, with an empty extension. A
// null m_optionSets leaves the list untouched.
void CBatchRawProcessing::FillOptionList() {
    if (!m_optionSets) return;
    const std::vector<RawFormatRow> formats = ListRawFormats(GetImagePlugInManager());
    wxArrayString lines;
    for (const ProcessingOptions& set : *m_optionSets) {
        if (set.Enabled != 1) continue;
        const int row = FindFormatRow(formats, set.FormatID);
        const std::wstring extension = row >= 0 ? formats[row].extension : std::wstring();
        lines.Add(SlotSummaryLine(set, extension, Text(kTextFullSize, L"Full size").ToStdWstring()));
    }
    m_optionList->Set(lines);
}

void CBatchRawProcessing::OnOptions() {
    // The sizes are those of the first file; one that does not open as a picture has none to offer.
    const RawSourceSize size = FirstSourceSize();
    if (!m_options || !size.IsImage()) return;
    // Items and size must be in place before ShowModal, since the dialog derives its default
    // folder and its size ranges from them while it initialises.
    m_options->SetItems(m_request.items);
    m_options->SetImageSize(size.width, size.height);
    const bool ok = m_options->ShowModal() == wxID_OK;
    if (ok) {
        // A new hand-out destroys the list handed out before, so the old m_optionSets pointer is
        // replaced at once. After Cancel nothing is fetched and the earlier pointer stays valid.
        m_optionSets = m_options->GetProcessingOptions();
        FillOptionList();
    }
    test_events::Event("raw options closed").Add("ok", ok).Add("lines", int(m_optionList->GetCount()));
}

RawSourceSize CBatchRawProcessing::FirstSourceSize() {
    if (!m_request.items || m_request.items->GetCount() == 0 || !m_request.items->GetAt(0)) return {};
    return m_items->SourceSize(m_request.items->GetAt(0));
}

// Declining the question ends the dialog with wxID_CANCEL before any settings are applied. The
// question is skipped when there is no table or no file carries settings.
void CBatchRawProcessing::OnOk() {
    if (m_request.items && AnyItemHasSettings(*m_request.items, *m_items) &&
        !m_questions->AskOkCancel(Text(22003, L"Some of the pictures already carry develop settings. They are "
                                              L"replaced by the chosen settings.")
                                      .ToStdWstring(),
                                  this)) {
        test_events::Event("batch raw processing").Add("replaced", 0);
        EndModal(wxID_CANCEL);
        return;
    }
    m_status->Show();
    m_optionList->Show();
    m_status->SetLabel(m_statusText);
    Layout();
    Fit();
    ProcessItems();
    if (!m_outcome.log.empty()) {
        CBatchProcessFinishLog log(this);
        log.SetTitle(Text(kTextSettingsNotApplied, L"Develop Settings Not Applied").ToStdWstring());
        log.SetEntries(&m_outcome.log);
        log.ShowModal();
    }
    if (m_export->GetValue()) Export();
    test_events::Event("batch raw processed")
        .Add("rebuilt", m_outcome.rebuilt)
        .Add("queued", m_outcome.queued)
        .Add("logged", int(m_outcome.log.size()))
        .Add("exported", m_export->GetValue());
    EndModal(wxID_OK);
}

void CBatchRawProcessing::ShowStatus(int index) {
    const int count = m_request.items->GetCount();
    ShowOnly(m_optionList, CountLine(index + 1, count));
}

void CBatchRawProcessing::ProcessItems() {
    m_outcome = {};
    if (!m_request.items) return;
    const int count = m_request.items->GetCount();
    m_progress->SetValue(0);
    ProgressWindow window(nullptr, this, 0, 0, 0, 0, 1);
    // The catalog's items receive the address of a local window, so it is taken back before the
    // function returns; left in place it would dangle.
    if (m_catalogItems) m_catalogItems->SetProgress(ProgressCallback, &window);
    bool shown = false;
    // The index counts from 0, so during the run the bar stands at the number of files already
    // done and reaches count only afterwards. For index 0 of 12 files the list reads "1 of 12
    // pictures". The window is shown at the first call, and pumping messages keeps it painted
    // between files.
    m_outcome = ApplyRawSettings(*m_request.items, m_settings, *m_items, m_request.processed, [&](int index) {
        m_progress->SetValue(index);
        ShowStatus(index);
        window.SetTitleID(22002);
        window.SetText(wxString::Format(L"%s %d %s %d", Text(11152, L"Processing picture"), index + 1,
                                        Text(11057, L"of"), count)
                           .wc_str());
        window.ShowProgressBar(1);
        window.ShowCancelButton(0);
        window.SetProgress(index, count);
        if (!shown) window.Show(), shown = true;
        window.PumpMessages();
    });
    m_progress->SetValue(count);
    if (m_catalogItems) m_catalogItems->SetProgress(nullptr, nullptr);
}

void CBatchRawProcessing::Export() {
    // This shortens the request's own table, not a copy, so its holder sees the passed-over files
    // gone as well. It needs the outcome of ProcessItems and has to run after it.
    RemovePassedOver(*m_request.items, m_outcome.passedOver);
    if (m_request.items->GetCount() == 0) return;
    m_status->Hide();
    m_optionList->Hide();
    // The progress dialog keeps a reference to this request, so the request is declared first and
    // outlives it.
    ExportRequest request;
    request.files = m_request.items;
    request.results = m_request.exported;
    request.dataManager = m_request.dataManager;
    request.registryKey = m_request.registryKey;
    request.optionSets = m_optionSets;
    request.parent = this;
    request.developSettings = m_settings;
    CExportProcessingDlg exporting(this, request);
    exporting.ShowModal();
}
