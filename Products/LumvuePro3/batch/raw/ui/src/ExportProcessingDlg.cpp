/*
 * Runs a raw picture export on a worker thread while a modal dialog shows its progress, then turns
 * the same window into a summary of the results. Initialising the dialog collects the input files
 * and starts the worker; the run reports through a progress object that queues label and gauge
 * updates to the window thread. The worker's last act is to queue the finishing step, which joins
 * the thread, fills in the counts and swaps the visible controls. Cancelling a run in progress
 * only asks it to stop, so the window stays open until that finishing step has run.
 */
#include "BatchRawUI/ExportProcessingDlg.h"

#include <algorithm>
#include <atomic>

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "BatchClassic/BatchOperation.h"
#include "BatchRaw/CatalogExportTarget.h"
#include "BatchRaw/PlugInRawExportCodec.h"
#include "BatchUI/BatchProcessFinishLog.h"
#include "Data/DirRefTable.h"
#include "Data/ItemQueries.h"
#include "Foundation/TestEvents.h"
#include "Win/TextCodec.h"

namespace {

wxString Text(uint32_t id, const wchar_t* fallback) { return wxString(BatchText(id, fallback)); }

}  // namespace

// The run's reports reach the window on its own thread: the worker only queues them.
class CExportProcessingDlg::Progress : public IRawExportProgress {
public:
    explicit Progress(CExportProcessingDlg& dialog) : m_dialog(dialog) {}
    void Action(const std::wstring& text) override {
        // The text is captured by value because the closure runs later, when the worker's string
        // may be gone.
        m_dialog.CallAfter([this, text] { m_dialog.m_action->SetLabel(wxString(text)); });
    }
    void Step(int step, int steps) override {
        m_dialog.CallAfter([this, step, steps] {
            m_dialog.m_step->SetLabel(wxString::Format(L"%s %d %s %d", Text(21251, L"Step"), step,
                                                       Text(11057, L"of"), steps));
        });
    }
    // Position and range share one 64-bit atomic, so the window thread can't pair a position with
    // another report's range. Position 3 of 10 is stored as 3 * 2^32 + 10 and splits back into 3
    // and 10. The uint32_t cast keeps a negative range from spreading its sign bits over the
    // position.
    void StepBar(int position, int range) override {
        // Only the last report of many waiting counts: the bar is set once it is shown.
        m_stepPending.store(int64_t(position) << 32 | uint32_t(range));
        if (m_stepQueued.exchange(true)) return;
        m_dialog.CallAfter([this] {
            // The flag is cleared before the value is read. In the other order, a report arriving
            // between the two steps would queue no update and its value would stay unshown.
            m_stepQueued = false;
            const int64_t both = m_stepPending.load();
            const int range = std::max(int(uint32_t(both)), 1), position = int(both >> 32);
            // The range goes first because a gauge accepts only values within its current range. A
            // range of 0 becomes 1, so an empty step shows as 0 of 1.
            m_dialog.m_stepBar->SetRange(range);
            m_dialog.m_stepBar->SetValue(std::clamp(position, 0, range));
        });
    }
    void Overall(int position, int range) override {
        m_dialog.CallAfter([this, position, range] {
            m_dialog.m_overall->SetRange(std::max(range, 1));
            m_dialog.m_overall->SetValue(std::min(position, std::max(range, 1)));
        });
    }

private:
    CExportProcessingDlg& m_dialog;
    std::atomic<int64_t> m_stepPending{0};
    std::atomic<bool> m_stepQueued{false};
};

CExportProcessingDlg::CExportProcessingDlg(wxWindow* parent, ExportRequest& request, IRawExportCodec* codec,
                                           IRawExportCatalog* catalog)
    : wxDialog(parent, kTemplateId, Text(21272, L"Exporting Developed Pictures")), m_request(request) {
    // A caller may supply its own codec or catalog; for a null one the dialog creates a default
    // and keeps it in a member, because the run uses it for as long as it works.
    if (!codec) {
        m_ownCodec = std::make_unique<CPlugInRawExportCodec>(request.registryKey);
        codec = m_ownCodec.get();
    }
    if (!catalog) {
        m_ownCatalog = std::make_unique<CCatalogExportTarget>(request.dataManager, request.results);
        catalog = m_ownCatalog.get();
    }
    m_progress = std::make_unique<Progress>(*this);
    m_run = std::make_unique<CRawExportRun>(*codec, catalog, m_progress.get());

    auto* column = new wxBoxSizer(wxVERTICAL);
    m_step = new wxStaticText(this, kStepLabel, wxEmptyString, wxDefaultPosition, wxSize(420, -1));
    m_overall = new wxGauge(this, kOverallBar, 100, wxDefaultPosition, wxSize(420, -1));
    m_action = new wxStaticText(this, kActionLabel, wxEmptyString, wxDefaultPosition, wxSize(420, -1),
                                wxST_ELLIPSIZE_MIDDLE);
    m_stepBar = new wxGauge(this, kStepBar, 100, wxDefaultPosition, wxSize(420, -1));
    for (wxWindow* w : std::initializer_list<wxWindow*>{m_step, m_overall, m_action, m_stepBar})
        column->Add(w, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    column->Add(new wxStaticText(this, kClearedText, wxEmptyString), 0, wxLEFT, 10);
    auto* summary = new wxFlexGridSizer(2, 4, 20);
    const wchar_t* captions[] = {L"Outputs planned:", L"Outputs created:", L"Outputs failed:",
                                 L"Outputs whose name existed:"};
    for (int i = 0; i < 4; ++i) {
        // Ids advance by two per row, so row 3 uses kPlannedCaption + 6 and kPlanned + 6. The row
        // order here must match the order of the values array in Finished.
        m_captions[i] = new wxStaticText(this, kPlannedCaption + 2 * i, captions[i]);
        m_values[i] = new wxStaticText(this, kPlanned + 2 * i, L"0");
        summary->Add(m_captions[i]);
        summary->Add(m_values[i]);
    }
    column->Add(summary, 0, wxALL, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_log = new wxButton(this, kLogButton, Text(21244, L"&Log\u2026"));
    buttons->Add(m_log);
    buttons->AddStretchSpacer();
    m_ok = new wxButton(this, wxID_OK);
    m_cancel = new wxButton(this, wxID_CANCEL);
    buttons->Add(m_ok, 0, wxRIGHT, 6);
    buttons->Add(m_cancel);
    column->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(column);

    Bind(wxEVT_INIT_DIALOG, &CExportProcessingDlg::OnInitDialog, this);
    m_ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_OK); });
    m_cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); });
    // The event isn't skipped, so the window's close box follows the same path as the Cancel
    // button and can't end the dialog while the run is working.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCancel(); });
    // The button stays hidden until Finished has joined the worker, so the log is read only when
    // the run no longer writes to it.
    m_log->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        CBatchProcessFinishLog log(this);
        log.SetEntries(&m_run->Log());
        log.ShowModal();
    });
}

CExportProcessingDlg::~CExportProcessingDlg() {
    // The worker never outlives the window it reports to.
    if (m_worker.joinable()) {
        m_run->Cancel();
        m_worker.join();
    }
}

void CExportProcessingDlg::OnInitDialog(wxInitDialogEvent& event) {
    event.Skip();
    // A second start must be prevented: assigning to a std::thread that is still joinable
    // terminates the program.
    if (m_started) return;
    CentreOnParent();
    FindWindow(kClearedText)->SetLabel(wxEmptyString);
    for (int i = 0; i < 4; ++i) {
        m_captions[i]->Hide();
        m_values[i]->Hide();
    }
    m_log->Hide();
    m_ok->Hide();
    Layout();
    std::vector<RawExportFile> files;
    if (m_request.files)
        for (int i = 0; i < m_request.files->GetCount(); ++i)
            if (const DirEntryRefCountPtr item = m_request.files->GetAt(i); !item.IsNull())
                files.push_back({item->GetPath(), itemquery::IsRaw(*item.GetPointer())});
    m_started = true;
    // The run works on a copy of the sets only for the time it runs: loaded encoder settings are
    // kept in the request's sets afterwards.
    m_worker = std::thread([this, files] {
        static ProcessingOptionsList none;
        m_run->Run(files, m_request.optionSets ? *m_request.optionSets : none, m_request.developSettings);
        // Queued after the run's own reports, so those are handled before the controls are hidden.
        // Finished must run on the window thread, as it touches controls and joins this very
        // worker.
        CallAfter([this] { Finished(); });
    });
}

void CExportProcessingDlg::OnCancel() {
    if (m_finished) {
        EndModal(wxID_CANCEL);
        return;
    }
    if (m_started) m_run->Cancel();
}

void CExportProcessingDlg::Finished() {
    // Joining first means the summary is read after the worker has ended; the wait is short, since
    // the worker has nothing left to do once it has queued this call.
    if (m_worker.joinable()) m_worker.join();
    m_finished = true;
    FindWindow(kClearedText)->SetLabel(wxEmptyString);
    const RawExportSummary summary = m_run->Summary();
    // With nothing planned, the value labels keep the "0" they were created with.
    if (summary.planned > 0) {
        const int values[] = {summary.planned, summary.created, summary.failed, summary.existed};
        for (int i = 0; i < 4; ++i) m_values[i]->SetLabel(wxString::Format("%d", values[i]));
    }
    SetTitle(Text(21287, L"Export Finished"));
    for (wxWindow* w : std::initializer_list<wxWindow*>{m_cancel, m_step, m_overall, m_action, m_stepBar}) w->Hide();
    for (int i = 0; i < 4; ++i) {
        m_captions[i]->Show();
        m_values[i]->Show();
    }
    m_log->Show();
    m_ok->Show();
    m_ok->SetDefault();
    // The running dialog's bars set its least size: the summary alone takes less room.
    SetMinSize(wxDefaultSize);
    GetSizer()->SetSizeHints(this);
    // Sent last, when the window already shows its final state, so a listener can rely on the
    // summary being visible.
    test_events::Event("raw export finished")
        .Add("planned", summary.planned)
        .Add("created", summary.created)
        .Add("failed", summary.failed)
        .Add("existed", summary.existed)
        .Add("cancelled", m_run->Cancelled());
}
