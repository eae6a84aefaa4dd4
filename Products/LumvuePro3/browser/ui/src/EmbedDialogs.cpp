/*
 * Shows the dialogs around an embedding run: the question before it, the progress during it, the
 * summary after it, and the error log that the summary opens. The question hands its answers back
 * through includeRemote, writeSidecars and dontPrompt, which are read from the boxes just before
 * the dialog ends. The progress dialog runs the worker on a thread of its own, and the worker's
 * reports come back to the GUI thread as queued calls. That thread has to be joined before the
 * dialog goes, whether the run ends, is cancelled or the dialog is destroyed.
 */
#include "BrowserUI/EmbedDialogs.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "Browser/EmbedInFiles.h"
#include "ControlsUI/VykProgress.h"
#include "Foundation/NumberFormat.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/HtmlHelp.h"
#include "Win/TextCodec.h"

namespace {

constexpr const wchar_t* kTitle = L"Embed Catalog Information";

// A string of the bundle with one number put in ("%d"), or the fallback with it.
std::wstring Counted(unsigned id, const wchar_t* fallback, int count) {
    // The buffer starts empty, so text still empty after the call means that the bundle gave
    // nothing, and the fallback is used.
    wchar_t text[512] = L"";
    FormatStringID(text, 512, nullptr, id, count);
    if (text[0]) return text;
    std::wstring format = fallback;
    // Only the first "%d" is replaced: "%d files have information waiting." with 12 becomes "12
    // files have information waiting." A fallback without the mark is returned unchanged.
    const size_t at = format.find(L"%d");
    if (at != std::wstring::npos) format.replace(at, 2, std::to_wstring(count));
    return format;
}

// Lengths are in device-independent pixels and scaled by the parent. A wrap of 0 leaves the text
// on one line, as the progress line needs. The border has no bottom side, so the gap between
// stacked controls comes from the top border of the next one.
wxStaticText* AddText(wxWindow* parent, wxSizer* sizer, int id, const std::wstring& text, int wrap = 420) {
    auto* label = new wxStaticText(parent, id, text);
    if (wrap > 0) label->Wrap(parent->FromDIP(wrap));
    sizer->Add(label, 0, wxLEFT | wxRIGHT | wxTOP, parent->FromDIP(12));
    return label;
}

}  // namespace

// ---- The confirmation ----

CEmbedVykInfoDialog::CEmbedVykInfoDialog(wxWindow* parent, int total, int remoteCount, bool include, bool dontAsk,
                                         bool promptMode, bool sidecars, bool selectionMode)
    : wxDialog(parent, wxID_ANY, kTitle), includeRemote(include), dontPrompt(dontAsk), writeSidecars(sidecars) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    AddText(this, sizer, kIntroText,
            LoadResourceStringOr(nullptr, kEmbedIntroText, L"The catalog keeps information that the files themselves do not hold yet. "
                                  L"Lumvue Pro can write it into them, so that other programs see it too."));
    // The singular has a string of its own with no number in it, so only totals other than 1 go
    // through Counted. With selectionMode, 1 gives "One selected file..." and 5 gives "5 selected
    // files...".
    const std::wstring count =
        selectionMode ? (total == 1 ? LoadResourceStringOr(nullptr, kEmbedSelectedFileText, L"One selected file has information waiting.")
                                    : Counted(kEmbedSelectedFilesText, L"%d selected files have information waiting.", total))
                      : (total == 1 ? LoadResourceStringOr(nullptr, kEmbedFileText, L"One file has information waiting.")
                                    : Counted(kEmbedFilesText, L"%d files have information waiting.", total));
    AddText(this, sizer, kCountText, count);
    AddText(this, sizer, kRemoteText,
            remoteCount == 1 ? LoadResourceStringOr(nullptr, kEmbedRemoteFileText, L"One of them lies on a network volume.")
                             : Counted(kEmbedRemoteFilesText, L"%d of them lie on network volumes.", remoteCount));
    // Controls are created in the order in which they appear, which also makes that the order of
    // the Tab key.
    const auto box = [&](int id, const wchar_t* label, bool value) {
        auto* check = new wxCheckBox(this, id, label);
        check->SetValue(value);
        sizer->Add(check, 0, wxLEFT | wxRIGHT | wxTOP, FromDIP(12));
        return check;
    };
    includeBox_ = box(kIncludeRemoteCheck, L"Include files on &network volumes", include);
    // With nothing on a network volume the box has nothing to decide; its value is kept as it is.
    includeBox_->Enable(remoteCount != 0);
    sidecarBox_ = box(kWriteSidecarsCheck, L"Write &sidecar files for formats that cannot hold the information", sidecars);
    promptBox_ = box(kDontPromptCheck, L"&Do not ask when the last window closes", dontAsk);
    // Hidden before the sizer is fitted, so the box takes no room in the dialog. It still holds
    // dontAsk, and TakeBoxes therefore hands back the value that came in.
    promptBox_->Show(promptMode);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* help = new wxButton(this, wxID_HELP);
    buttons->Add(help);
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(this, wxID_OK);
    auto* cancel = new wxButton(this, wxID_CANCEL);
    buttons->Add(ok, 0, wxRIGHT, FromDIP(6));
    buttons->Add(cancel);
    sizer->Add(buttons, 0, wxEXPAND | wxALL, FromDIP(12));
    SetSizerAndFit(sizer);
    ok->SetDefault();
    // Either answer keeps what the boxes say, so that the caller stores it.
    const auto end = [this](int answer) {
        // The boxes are read before EndModal, because the caller looks at the public fields as
        // soon as ShowModal returns.
        TakeBoxes();
        EndModal(answer);
    };
    Bind(wxEVT_BUTTON, [end](wxCommandEvent&) { end(wxID_OK); }, wxID_OK);
    Bind(wxEVT_BUTTON, [end](wxCommandEvent&) { end(wxID_CANCEL); }, wxID_CANCEL);
    // The title bar's close button counts as Cancel, and it too goes through the lambda, so the
    // boxes are read on this way out as well.
    Bind(wxEVT_CLOSE_WINDOW, [end](wxCloseEvent&) { end(wxID_CANCEL); });
    Bind(wxEVT_BUTTON, [parent](wxCommandEvent&) { OpenHelpTopic(kEmbedHelpContext, parent); }, wxID_HELP);
}

// A disabled or hidden box still returns the value it was given, so settings that the user could
// not change pass through unaltered.
void CEmbedVykInfoDialog::TakeBoxes() {
    includeRemote = includeBox_->GetValue();
    writeSidecars = sidecarBox_->GetValue();
    dontPrompt = promptBox_->GetValue();
}

// ---- The progress ----

CEmbedVykInfoInFiles::CEmbedVykInfoInFiles(wxWindow* parent, CEmbedWorker& worker)
    : wxDialog(parent, wxID_ANY, kTitle), worker_(worker) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    progressText_ = AddText(this, sizer, kProgressText, ProgressLine(0, worker.Total()), 0);
    progress_ = new CVykProgress;
    progress_->Create(wxRect(wxPoint(0, 0), FromDIP(wxSize(360, 18))), this, wxID_ANY);
    progress_->SetBarColor(wxColour(250, 131, 58));
    // The range is at least 1 long, so that a worker with no files does not give the bar an empty
    // range.
    progress_->SetRange(0, std::max(1, worker.Total()));
    progress_->SetPos(0, true);
    progress_->SetMinSize(FromDIP(wxSize(360, 18)));
    progress_->Show();
    sizer->Add(progress_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, FromDIP(12));
    // The label keeps its width while paths of any length pass through it. The ellipsis goes in
    // the middle, so the start of the path and the file name at its end stay readable.
    currentText_ = new wxStaticText(this, kCurrentFileText, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(360, -1)),
                                    wxST_ELLIPSIZE_MIDDLE | wxST_NO_AUTORESIZE);
    sizer->Add(currentText_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, FromDIP(12));
    auto* cancel = new wxButton(this, wxID_CANCEL);
    sizer->Add(cancel, 0, wxALIGN_RIGHT | wxALL, FromDIP(12));
    SetSizerAndFit(sizer);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CancelRun(); }, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { CancelRun(); });
    // The run starts when the dialog is initialised for showing, not when it is constructed, so
    // the queued calls find a dialog on the screen. Skip lets the default initialisation run too.
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& e) {
        e.Skip();
        Start();
    });
}

CEmbedVykInfoInFiles::~CEmbedVykInfoInFiles() {
    // The worker never outlives the dialog its calls are queued to.
    Stop();
}

// The percentage is rounded down: 3 of 8 is 300 / 8 = 37, so 100 appears only once done reaches
// total. A total of 0 gives 0 percent instead of a division by zero.
std::wstring CEmbedVykInfoInFiles::ProgressLine(int done, int total) {
    wchar_t text[256] = L"";
    const int percent = total > 0 ? done * 100 / total : 0;
    FormatStringID(text, 256, nullptr, kEmbedProgressText, done, total, percent);
    if (text[0]) return text;
    return std::to_wstring(done) + L" of " + std::to_wstring(total) + L" files (" + std::to_wstring(percent) + L"%)";
}

void CEmbedVykInfoInFiles::Start() {
    // A second initialisation must not start a second run: assigning to a std::thread that is
    // still joinable ends the program.
    if (thread_.joinable()) return;
    thread_ = std::thread([this] {
        CEmbedWorker::Events events;
        // Each report travels in its own queued call, the path with it; the dialog waits for the
        // thread before it goes, which drops the calls still queued.
        events.current = [this](const std::wstring& path) {
            // The lambda holds a copy of the path, since the reference may be gone when the GUI
            // thread gets to the call. The label is touched on the GUI thread only.
            CallAfter([this, path] { currentText_->SetLabel(path); });
        };
        events.progress = [this](int done) { CallAfter([this, done] { OnProgress(done); }); };
        events.done = [this] {
            CallAfter([this] {
                // This runs on the GUI thread, as a thread cannot join itself. The report can
                // arrive before Run has returned, and the join waits for that, so Attempted() is
                // read after the worker's thread has ended. A cancelled run may have joined
                // already, hence the test.
                if (thread_.joinable()) thread_.join();
                test_events::Event("embed run ended").Add("attempted", worker_.Attempted());
                if (IsModal()) EndModal(wxID_OK);
            });
        };
        // Run occupies this thread until the work ends or is cancelled. The events object lives on
        // the thread's own stack and so lasts for the whole call.
        worker_.Run(events);
    });
}

// The bar counts files, not percent, matching the range set in the constructor; only the text line
// works out a percentage.
void CEmbedVykInfoInFiles::OnProgress(int done) {
    progress_->SetPos(done);
    progressText_->SetLabel(ProgressLine(done, worker_.Total()));
    test_events::Event("embed progress").Add("done", done).Add("total", worker_.Total());
}

// Cancel has to come before the join, or the join would wait for the whole run. The calling thread
// blocks until the worker returns. Calling it again does nothing more than repeat the cancel, so
// CancelRun and then the destructor can both use it.
void CEmbedVykInfoInFiles::Stop() {
    worker_.Cancel();
    if (thread_.joinable()) thread_.join();
}

void CEmbedVykInfoInFiles::CancelRun() {
    Stop();
    // EndModal is valid only while the dialog runs modally, so a dialog shown in another way is
    // merely stopped.
    if (IsModal()) EndModal(wxID_CANCEL);
}

// ---- The summary ----

CEmbedSummary::CEmbedSummary(wxWindow* parent, int total, int attempted, const std::vector<EmbedErrorRecord>& failures)
    : wxDialog(parent, wxID_ANY, kTitle), failures_(failures) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, FromDIP(4), FromDIP(16));
    const int failed = int(failures.size());
    // Written is worked out as attempted minus failed, which relies on one failure record for each
    // failed file. With 10 waiting, 7 attempted and 2 failures the rows show 10, 7*, 5 and 2; the
    // 3 never reached appear only as the difference between the first two.
    const struct {
        const wchar_t* label;
        int id;
        std::wstring value;
    } rows[] = {{L"Files with waiting information:", kTotalText, std::to_wstring(total)},
                {L"Files attempted:", kAttemptedText, std::to_wstring(attempted) + L"*"},
                {L"Files written:", kWrittenText, std::to_wstring(attempted - failed)},
                {L"Files that failed:", kFailedText, std::to_wstring(failed)}};
    for (const auto& row : rows) {
        grid->Add(new wxStaticText(this, wxID_ANY, row.label));
        grid->Add(new wxStaticText(this, row.id, row.value), 0, wxALIGN_RIGHT);
    }
    sizer->Add(grid, 0, wxALL, FromDIP(12));
    sizer->Add(new wxStaticText(this, wxID_ANY, L"* A cancelled run counts only the files it reached."), 0,
               wxLEFT | wxRIGHT, FromDIP(12));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* log = new wxButton(this, kShowLogButton, L"Show &Log...");
    log->Enable(failed > 0);
    buttons->Add(log);
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(this, wxID_OK);
    buttons->Add(ok);
    sizer->Add(buttons, 0, wxEXPAND | wxALL, FromDIP(12));
    SetSizerAndFit(sizer);
    ok->SetDefault();
    // There is no Cancel button, so Escape is mapped to OK; the error log does the same.
    SetEscapeId(wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        CEmbedErrorLog dialog(this, failures_);
        dialog.ShowModal();
    }, kShowLogButton);
}

// ---- The error log ----

CEmbedErrorLog::CEmbedErrorLog(wxWindow* parent, const std::vector<EmbedErrorRecord>& failures)
    : wxDialog(parent, wxID_ANY, L"Embedding Errors", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      failures_(failures) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    list_ = new wxListCtrl(this, kList, wxDefaultPosition, FromDIP(wxSize(620, 240)), wxLC_REPORT | wxLC_SINGLE_SEL);
    list_->AppendColumn(LoadResourceStringOr(nullptr, kEmbedLogFileNameHeader, L"File Name"), wxLIST_FORMAT_LEFT, FromDIP(160));
    list_->AppendColumn(LoadResourceStringOr(nullptr, kEmbedLogProblemHeader, L"Problem"), wxLIST_FORMAT_LEFT, FromDIP(200));
    list_->AppendColumn(LoadResourceStringOr(nullptr, kEmbedLogFolderHeader, L"Folder"), wxLIST_FORMAT_LEFT, FromDIP(250));
    for (const EmbedErrorRecord& failure : failures) {
        // InsertItem returns the index of the new row and fills column 0; the other two columns
        // need that index.
        const long row = list_->InsertItem(list_->GetItemCount(), failure.fileName);
        list_->SetItem(row, 1, EmbedErrorMessage(failure.code));
        list_->SetItem(row, 2, failure.folder);
    }
    // Columns are fitted to their contents only when there are rows. An empty list keeps the
    // starting widths, and the last column also takes its header into account.
    if (!failures.empty()) {
        list_->SetColumnWidth(0, wxLIST_AUTOSIZE);
        list_->SetColumnWidth(1, wxLIST_AUTOSIZE);
        list_->SetColumnWidth(2, wxLIST_AUTOSIZE_USEHEADER);
    }
    sizer->Add(list_, 1, wxEXPAND | wxALL, FromDIP(12));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kSaveButton, L"&Save As..."));
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(this, wxID_OK);
    buttons->Add(ok);
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(12));
    SetSizerAndFit(sizer);
    ok->SetDefault();
    SetEscapeId(wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Save(); }, kSaveButton);
}

// The filter string is made of pairs, a description and a pattern, and their order matters: index
// 0 is read as text and anything else as CSV. A new format needs its pair here and its case in the
// choice below.
void CEmbedErrorLog::Save() {
    const std::wstring filters = LoadResourceStringOr(nullptr, kEmbedLogTextFilter, L"Text files") + L" (*.txt)|*.txt|" +
                                 LoadResourceStringOr(nullptr, kEmbedLogCsvFilter, L"CSV files") + L" (*.csv)|*.csv";
    wxFileDialog chooser(this, wxEmptyString, wxEmptyString, wxEmptyString, filters, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (chooser.ShowModal() != wxID_OK) return;
    SaveAs(chooser.GetPath().ToStdWstring(), chooser.GetFilterIndex() == 0 ? EmbedLogFilter::text : EmbedLogFilter::csv);
}

// Does the writing without the chooser, so the path and format can come from elsewhere. A failure
// is shown to the user and returned as false; the dialog stays open, and another place can be
// chosen.
bool CEmbedErrorLog::SaveAs(const std::wstring& chosen, EmbedLogFilter filter) {
    std::error_code error;
    if (SaveEmbedErrorLog(EmbedLogFileName(chosen, filter), failures_, filter, error)) return true;
    wxMessageBox(LoadResourceStringOr(nullptr, kEmbedLogNotSaved, L"The log could not be saved."), kTitle, wxOK | wxICON_ERROR, this);
    return false;
}
