/*
 * Shows the result of a finished batch run: the counts, buttons for the output, the log and the
 * presets, and a choice to browse the output folder afterwards. When the wizard turns to the page,
 * OnSetActive copies the records and log out of the current settings; the counts, the output paths
 * and the log dialog work from those copies from then on. When the wizard leaves the page forward,
 * Finish remembers the preset and opens the output folder if asked. Most pointers handed in may be
 * null, and the methods then show zeros or do nothing.
 */
#include "BatchUI/BatchProcessFinish.h"

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "BatchEngine/BatchContext.h"
#include "BatchEngine/BatchEngine.h"
#include "BatchUI/BatchProcessFinishLog.h"
#include "BatchUI/BatchProcessFinishPreset.h"
#include "BatchUI/BatchProcessWizard.h"
#include "BatchWizard/BatchWizardRules.h"
#include "Browser/IBrowser.h"
#include "BrowserTreesUI/CopyPaste.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/DesktopOpener.h"
#include "Shell/ShellMenu.h"
#include "Win/TextCodec.h"
#include "Win/UriList.h"

CBatchProcessFinish::CBatchProcessFinish(wxWizard* wizard, IBrowser* frame, CBatchContext* context,
                                         CDirRefTable* items)
    : CBatchProcessPage(wizard, "BatchProcessFinish", kBatchFinishTitle, 0, kBatchFinishTemplate),
      m_frame(frame), m_context(context), m_items(items) {
    auto dlu = [this](int x, int y) { return ConvertDialogToPixels(wxSize(x, y)); };
    // The sizer comes from the base page, which must have set one by now; this constructor appends
    // to it.
    wxSizer* top = GetSizer();
    top->AddSpacer(dlu(0, 8).y);

    auto* counts = new wxFlexGridSizer(2, dlu(0, 3).y, dlu(8, 0).x);
    // The number gets the given id, by which OnSetActive finds it again to write the count; the
    // caption needs none.
    const auto addCount = [&](int id, const wchar_t* label) {
        counts->Add(new wxStaticText(this, wxID_ANY, wxString(label)));
        counts->Add(new wxStaticText(this, id, wxString(L"0")));
    };
    addCount(kFilesCount, L"Pictures in the run:");
    addCount(kDoneCount, L"Processed:");
    addCount(kExistingCount, L"Output existed (skipped or written under a new name):");
    addCount(kFailedCount, L"Failed:");
    top->Add(counts, 0, wxLEFT, dlu(4, 0).x);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* open = new wxBitmapButton(this, kOpenOutputCommand,
                                    wxArtProvider::GetBitmap(wxART_FOLDER_OPEN, wxART_BUTTON, wxSize(16, 16)));
    open->SetToolTip(wxString(L"Show the output in the file manager"));
    auto* copy = new wxButton(this, kCopyOutputsCommand, wxString(L"&Copy the pictures"));
    auto* log = new wxButton(this, kShowLogCommand, wxString(L"Show the &log..."));
    auto* presets = new wxBitmapButton(this, kPresetsCommand,
                                       wxArtProvider::GetBitmap(wxART_FILE_SAVE, wxART_BUTTON, wxSize(16, 16)));
    presets->SetToolTip(wxString(L"Save the settings as a preset"));
    for (wxWindow* button : std::initializer_list<wxWindow*>{open, copy, log, presets})
        buttons->Add(button, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, dlu(4, 0).x);
    top->Add(buttons, 0, wxLEFT | wxTOP, dlu(4, 10).x);

    m_showOutput = new wxCheckBox(this, kShowOutputCheck, wxString(L"&Browse the output folder when the wizard closes"));
    m_showOutput->SetValue(true);
    top->Add(m_showOutput, 0, wxLEFT | wxTOP, dlu(4, 10).x);

    // One handler serves the four buttons by id. Other buttons' events are skipped so that they
    // reach their own handlers further up.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        switch (event.GetId()) {
            case kOpenOutputCommand: OpenOutput(); break;
            case kCopyOutputsCommand: CopyOutputs(); break;
            case kPresetsCommand: ShowPresets(); break;
            case kShowLogCommand: ShowLog(); break;
            default: event.Skip(); break;
        }
    });
    // The wizard sends this event to the page it has just turned to, so the results are read each
    // time the page comes up, not when it is built.
    Bind(wxEVT_WIZARD_PAGE_CHANGED, [this](wxWizardEvent& event) {
        event.Skip();
        if (event.GetPage() == this) OnSetActive();
    });
    // Here the event names the page being left, and a true direction means forward. On the last
    // page that is the Finish button, so Finish runs before the wizard closes.
    Bind(wxEVT_WIZARD_PAGE_CHANGING, [this](wxWizardEvent& event) {
        event.Skip();
        if (event.GetPage() == this && event.GetDirection()) Finish();
    });
}

CBatchProfile* CBatchProcessFinish::CurrentSettings() const {
    BatchProfileManager* manager = m_context ? m_context->GetProfileManager() : nullptr;
    return manager ? manager->GetCurrentProfile() : nullptr;
}

wxString CBatchProcessFinish::GetText(int id) const {
    const wxWindow* text = FindWindow(id);
    return text ? text->GetLabel() : wxString();
}

bool CBatchProcessFinish::GetShowOutput() const { return m_showOutput->GetValue(); }
void CBatchProcessFinish::SetShowOutput(bool show) { m_showOutput->SetValue(show); }

// The order matters: the copies come first, the counts are made from them, and the buttons are
// enabled by the output paths, which are read from the same copied records.
void CBatchProcessFinish::OnSetActive() {
    // The run is over: its records and log are taken now, so that a preset saved or deleted
    // here cannot take them away.
    m_records.clear();
    m_log.clear();
    if (CBatchProfile* settings = CurrentSettings()) {
        settings->GetOutputOption().CopyRecordsTo(m_records);
        m_log = settings->GetOutputOption().GetLogItems();
    }
    std::vector<std::wstring> files;
    // A null item still adds an empty path, so that the list of paths keeps one place for each
    // item of the table.
    for (int i = 0; m_items && i < m_items->GetCount(); ++i)
        files.push_back(m_items->GetAt(i) ? m_items->GetAt(i)->GetPath() : std::wstring());
    CBatchEngine* engine = m_context ? m_context->GetEngine() : nullptr;
    m_counts = CountBatchResults(engine ? engine->GetFileCount() : 0, files, m_records);
    const std::pair<int, int> shown[] = {{kFilesCount, m_counts.files},
                                         {kDoneCount, m_counts.done},
                                         {kExistingCount, m_counts.existing},
                                         {kFailedCount, m_counts.failed}};
    for (const auto& [id, count] : shown)
        if (wxWindow* text = FindWindow(id)) text->SetLabel(wxString::Format("%d", count));
    // Without an output there is nothing to show in the file manager or to copy.
    const bool outputs = !OutputPaths().empty();
    FindWindow(kOpenOutputCommand)->Enable(outputs);
    FindWindow(kCopyOutputsCommand)->Enable(outputs);
    // The labels were laid out for "0"; longer numbers need the space worked out again.
    Layout();
    test_events::Event("batch finish shown")
        .Add("files", m_counts.files)
        .Add("done", m_counts.done)
        .Add("existing", m_counts.existing)
        .Add("failed", m_counts.failed);
    // Finish only: the run cannot be taken back, and there is nothing left to cancel.
    if (wxWindow* wizard = GetParent()) {
        if (wxWindow* back = wizard->FindWindow(wxID_BACKWARD)) back->Enable(false);
        if (wxWindow* cancel = wizard->FindWindow(wxID_CANCEL)) cancel->Hide();
        if (wxWindow* finish = wizard->FindWindow(wxID_FORWARD)) finish->Enable(true);
    }
}

// A record without text stands for no output and is left out, so the result can be shorter than
// the records and may be empty.
std::vector<std::wstring> CBatchProcessFinish::OutputPaths() const {
    std::vector<std::wstring> paths;
    for (const auto& record : m_records)
        if (!record.text.empty()) paths.push_back(record.text);
    return paths;
}

// Just the first output is pointed out, even if the run wrote into several folders. The fallback
// below is reached both when no file manager is available and when the call to it fails.
void CBatchProcessFinish::OpenOutput() {
    const std::vector<std::wstring> outputs = OutputPaths();
    if (outputs.empty()) return;
    if (shell::FileManagerAvailable() && shell::CallFileManager("ShowItems", {win::FileUri(outputs.front())}))
        return;
    // Without a file manager on the bus, the folder opens with the desktop's default application.
    ShellOpen(LinkForTarget(win::WideToUtf8(BatchFolderOf(outputs.front()))));
}

// Outputs that yield no entry, such as when there is no data manager, are left out. If none
// remains, the clipboard is not touched.
void CBatchProcessFinish::CopyOutputs() {
    CDataManager* data = m_frame ? m_frame->GetDataManager() : nullptr;
    CDirRefTable outputs;
    for (const std::wstring& path : OutputPaths())
        if (const DirEntryRefCountPtr item = data ? data->GetDirEntry(path) : DirEntryRefCountPtr()) outputs.Add(item);
    if (outputs.GetCount() > 0) ExportItemsToClipboard(outputs, false, this);
}

// The engine gets the current settings after any way of closing the dialog, since a preset is
// deleted there at once and Cancel does not bring it back.
void CBatchProcessFinish::ShowPresets() {
    CBatchProcessFinishPreset dialog(m_context, this);
    dialog.ShowModal();
    // A deleted preset makes another set current: the engine keeps none that is gone.
    if (CBatchEngine* engine = m_context ? m_context->GetEngine() : nullptr) engine->SetProfile(CurrentSettings());
}

// The dialog gets a pointer to the page's own copy of the log and does not outlive this modal
// call.
void CBatchProcessFinish::ShowLog() {
    CBatchProcessFinishLog dialog(this);
    dialog.SetEntries(&m_log);
    dialog.ShowModal();
}

bool CBatchProcessFinish::Finish() {
    // No log file is kept beside the program (its folder is not the user's to write): nothing
    // to remove. The frames hear of the outputs through the run's result tables.
    const CBatchProfile* settings = CurrentSettings();
    // The main page reads this name under the same key when the wizard opens next, to choose the
    // preset to start with. Without current settings an empty name is written.
    WriteLastUsedPreset(BatchApplicationKey(),
                        settings ? BatchProfileManager::ProfileNameFromFile(settings->GetName()) : std::wstring());
    const std::vector<std::wstring> outputs = OutputPaths();
    CDataManager* data = m_frame ? m_frame->GetDataManager() : nullptr;
    // A data manager is obtained only through the frame, so testing it also covers the use of the
    // frame below.
    if (GetShowOutput() && !outputs.empty() && data) {
        std::wstring folder = BatchFolderOf(outputs.front());
        // The closing slash is cut off, but the root keeps its own: "/pics/out/" becomes
        // "/pics/out" while "/" stays as it is.
        if (folder.size() > 1 && folder.back() == L'/') folder.pop_back();
        if (const DirEntryRefCountPtr item = data->GetDirEntry(folder)) {
            CDirRefTable shown;
            shown.Add(item);
            m_frame->BrowseItems(shown, 0, 0);
        }
    }
    return true;
}

// Compares the path of the first item the frame lists with the output paths. An empty listing, or
// no frame, means no refresh.
int CBatchProcessFinish::NeedsRefresh() const {
    if (!m_frame) return 0;
    CDirRefTable listed;
    m_frame->GetItems(kSourceViewFilter, listed, false);
    if (listed.GetCount() == 0 || !listed.GetAt(0)) return 0;
    return BatchNeedsRefresh(listed.GetAt(0)->GetPath(), OutputPaths()) ? 1 : 0;
}
