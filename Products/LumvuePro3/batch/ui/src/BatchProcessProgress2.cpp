/*
 * Runs a batch from a wizard page and shows its progress, remaining time and latest pictures.
 * Showing the page hands the operation set and the files to the engine, starts the run, and starts
 * a side thread that reads picture sizes for the time estimate. Engine workers report through
 * OnEngineNotification, which passes each record to the UI thread and holds the worker until it is
 * handled or the run is stopped. Leaving, cancelling or destroying the page goes through StopRun,
 * which must free held workers before it waits for the engine.
 */
#include "BatchUI/BatchProcessProgress2.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <mutex>

#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "BatchEngine/BatchContext.h"
#include "BatchEngine/BatchEngine.h"
#include "BatchUI/BatchProcessWizard.h"
#include "Data/DirEntry.h"
#include "EditUI/EditDIBView.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/WindowHelpers.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"

namespace {

// Guards g_starter, which SetRunStarter swaps and StartRun copies.
std::mutex g_starterLock;
// While this is empty, StartRun falls back to StartEngineRun.
CBatchProcessProgress2::RunStarter g_starter;

// Where a view sits: the page shows the result left of its source.
constexpr int kViewWidth = 240, kViewHeight = 180;

uint64_t NowMs() {
    using namespace std::chrono;
    // A steady clock never jumps when the system time is set, so the difference of two readings is
    // a true duration.
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::wstring FileNameOf(const std::wstring& path) {
    // "a/b.tif" gives "b.tif", a path without a slash comes back whole, and one ending in a slash
    // gives an empty name.
    const size_t slash = path.find_last_of(L'/');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The size the file reports, read without decoding it; 0 when it cannot be read.
uint64_t PixelsOf(const std::wstring& path) {
    Image image(path.c_str());
    if (image.ReadAllPageInfo() != 0) return 0;
    const int width = image.GetWidth(-1), height = image.GetHeight(-1);
    // Both sides are widened before multiplying: 60000 x 60000 is 3,600,000,000, more than a
    // 32-bit int holds.
    return width > 0 && height > 0 ? uint64_t(width) * uint64_t(height) : 0;
}

}  // namespace

// With views of 240 x 180 the source side asked for is 480. The returned functions hold the engine
// by reference, so it must outlive the control they are stored in.
BatchRunControl CBatchProcessProgress2::StartEngineRun(CBatchEngine& engine, IBatchEngineSink& sink) {
    // Sources kept large enough for the view on a display of twice the density.
    engine.SetRunSourceSide(2 * std::max(kViewWidth, kViewHeight));
    engine.Invoke(CBatchEngine::kStartBatch, &sink);
    return {[&engine] { engine.Cancel(); }, [&engine] { engine.Wait(); }};
}

// Hands back the previous starter, so that a caller can put it back later. An empty starter
// restores the normal engine run.
CBatchProcessProgress2::RunStarter CBatchProcessProgress2::SetRunStarter(RunStarter starter) {
    std::lock_guard lock(g_starterLock);
    std::swap(g_starter, starter);
    return starter;
}

CBatchProcessProgress2::CBatchProcessProgress2(wxWizard* wizard, IBrowser* frame, CBatchContext* context,
                                               CDirRefTable* items)
    : CBatchProcessPage(wizard, "BatchProcessProgress2", kBatchProgressTitle, kBatchProgressSubtitle,
                        kBatchProgressTemplate),
      m_frame(frame), m_context(context), m_items(items) {
    // Distances are given in dialog units and converted to pixels, so the layout follows the
    // page's font.
    auto dlu = [this](int x, int y) { return ConvertDialogToPixels(wxSize(x, y)); };
    wxSizer* top = GetSizer();
    top->AddSpacer(dlu(0, 6).y);
    const auto addText = [&](int id) {
        // The labels start empty and are filled during the run. Without auto-resize they keep the
        // width the sizer gave them instead of shrinking to each new text.
        auto* text = new wxStaticText(this, id, wxString(), wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
        top->Add(text, 0, wxEXPAND | wxTOP, dlu(0, 3).y);
        return text;
    };
    const auto addBar = [&](int id, const wchar_t* label) {
        top->Add(new wxStaticText(this, wxID_ANY, wxString(label)), 0, wxTOP, dlu(0, 4).y);
        auto* bar = new wxGauge(this, id, 100, wxDefaultPosition, wxSize(-1, dlu(0, 9).y));
        top->Add(bar, 0, wxEXPAND | wxTOP, dlu(0, 1).y);
        return bar;
    };
    addText(kFilesText);
    m_overall = addBar(kOverallBar, L"All pictures:");
    addText(kFileText);
    m_operations = addBar(kOperationsBar, L"Operations on this picture:");
    addText(kOperationText);
    m_operation = addBar(kOperationBar, L"This operation:");
    addText(kTimeText);

    auto* views = new wxBoxSizer(wxHORIZONTAL);
    const auto addView = [&](int id, const wchar_t* label) {
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(new wxStaticText(this, wxID_ANY, wxString(label)), 0, wxBOTTOM, dlu(0, 2).y);
        auto* view = new CEditDIBView(this, id, wxDefaultPosition, wxSize(kViewWidth, kViewHeight));
        view->SetWindowStyleFlag(view->GetWindowStyleFlag() | wxBORDER_SIMPLE);
        view->SetMinSize(wxSize(kViewWidth, kViewHeight));
        // An empty view shows the page, not a black hole.
        const wxColour back = GetBackgroundColour();
        // COLORREF keeps red in the lowest byte, then green, then blue: red 255, green 128, blue 0
        // becomes 0x0080FF.
        view->SetBackgroundColour(COLORREF(back.Red() | back.Green() << 8 | back.Blue() << 16));
        column->Add(view, 1, wxEXPAND);
        views->Add(column, 1, wxEXPAND | wxRIGHT, dlu(4, 0).x);
        return view;
    };
    m_finalView = addView(kFinalView, L"Result:");
    m_sourceView = addView(kSourceView, L"Original:");
    top->Add(views, 1, wxEXPAND | wxTOP, dlu(0, 6).y);

    // The run starts when the wizard reports this page as the current one, not at construction, so
    // coming back to the page starts a new run.
    Bind(wxEVT_WIZARD_PAGE_CHANGED, [this](wxWizardEvent& event) {
        event.Skip();
        if (event.GetPage() == this) OnSetActive();
    });
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &CBatchProcessProgress2::OnPageChanging, this);
    Bind(wxEVT_WIZARD_CANCEL, &CBatchProcessProgress2::OnCancel, this);
}

CBatchProcessProgress2::~CBatchProcessProgress2() {
    // The engine outlives the page: no worker may call it once it is gone.
    StopRun();
    // The thread uses this page, and destroying a std::thread that is still joinable ends the
    // program, so it is joined here.
    StopMeasuring();
    // The prompt is a member of this page, so the engine must let go of it before the page's
    // members are destroyed.
    if (m_promptedEngine) m_promptedEngine->SetPrompt(nullptr);
}

CBatchEngine* CBatchProcessProgress2::Engine() const { return m_context ? m_context->GetEngine() : nullptr; }

// An id that belongs to no gauge gives null, as does an unknown id.
wxGauge* CBatchProcessProgress2::GetBar(int id) const { return dynamic_cast<wxGauge*>(FindWindow(id)); }

wxString CBatchProcessProgress2::GetText(int id) const {
    const wxWindow* text = FindWindow(id);
    return text ? text->GetLabel() : wxString();
}

void CBatchProcessProgress2::SetText(int id, const wxString& text) {
    // An unchanged label is left alone, which spares a redraw when notifications come quickly.
    if (auto* control = dynamic_cast<wxStaticText*>(FindWindow(id)); control && control->GetLabel() != text)
        control->SetLabel(text);
}

// The buttons belong to the wizard, so they are looked up in the parent by their standard ids; a
// missing one is passed over.
void CBatchProcessProgress2::SetButtons(bool back, bool next) {
    wxWindow* wizard = GetParent();
    if (wxWindow* button = wizard ? wizard->FindWindow(wxID_BACKWARD) : nullptr) button->Enable(back);
    if (wxWindow* button = wizard ? wizard->FindWindow(wxID_FORWARD) : nullptr) button->Enable(next);
}

// ---------------------------------------------------------------- starting

void CBatchProcessProgress2::OnSetActive() {
    // Next stays disabled until the engine reports that it has stopped; Back remains open as a way
    // out of the run.
    SetButtons(true, false);
    for (wxGauge* bar : {m_overall, m_operations, m_operation}) {
        bar->SetRange(100);
        bar->SetValue(0);
    }
    CBatchEngine* engine = Engine();
    // The operation set the pages edited and the wizard's files as the main page left them (the
    // same list the options page hands over), so that a run after Back takes what changed.
    if (engine) {
        if (BatchProfileManager* manager = m_context->GetProfileManager()) {
            // Done before SetProfile, so that the engine is handed the set with its final name.
            KeepRunSettings(*manager);
            engine->SetProfile(manager->GetCurrentProfile());
        }
        if (m_items) {
            // Without clearing first, a second visit to the page would add the same files again.
            engine->ClearFiles();
            for (int i = 0; i < m_items->GetCount(); ++i) engine->AddFile(m_items->GetAt(i));
        }
    }
    const int files = engine ? engine->GetFileCount() : 0;
    // The two numbers are the total and the files left: a batch of 5 starts with 5 and 5, and
    // shows 5 and 4 after the first file.
    SetText(kFilesText, wxString::Format(BatchText(kBatchFilesFormat), files, files));
    SetText(kOperationText, wxString::Format(BatchText(kBatchOperationFormat), wxString()));
    SetText(kFileText, wxString());
    // Cleared before StartRun, because the run's own notifications change both counters.
    m_running = 0;
    m_filesDone = 0;
    StartRun();
}

void CBatchProcessProgress2::KeepRunSettings(BatchProfileManager& manager) {
    CBatchProfile* set = manager.GetCurrentProfile();
    if (!set) return;
    // The run's settings become the last used preset, which the next opening starts from, as the
    // filter pages keep theirs. The set takes the preset's name, so that Finish records it; a
    // preset that cannot be written leaves the set and the run as they are.
    const std::wstring name = LoadResourceStringOr(nullptr, kBatchLastUsedPreset, L"Last used");
    const bool saved = manager.SaveProfileAs(name);
    // Only a successful save renames the set.
    if (saved) set->SetName(BatchProfileManager::MakeProfileFileName(name));
    test_events::Event("batch settings kept").Add("name", wxString(name).utf8_string()).Add("saved", saved);
}

void CBatchProcessProgress2::StartRun() {
    CBatchEngine* engine = Engine();
    m_stopRequested.store(false, std::memory_order_release);
    m_release.Reset();
    if (!engine) return;
    // An existing output is asked about here, over the wizard.
    engine->SetPrompt(&m_prompt);
    // Remembered so that the destructor takes the prompt off this very engine, whatever Engine()
    // returns by then.
    m_promptedEngine = engine;
    // The estimate is reset before the engine starts, so no finished file can be counted against
    // the previous run.
    m_estimate.Reset(engine->GetFileCount());
    ShowTime(m_estimate.Current());
    RunStarter starter;
    {
        // The starter is copied under the lock and called after it is released, so a starter that
        // itself calls SetRunStarter does not deadlock.
        std::lock_guard lock(g_starterLock);
        starter = g_starter;
    }
    m_run = starter ? starter(*engine, *this) : StartEngineRun(*engine, *this);
    // The sizes are read beside the run: a large batch must not hold the page up.
    StartMeasuring();
}

void CBatchProcessProgress2::StartMeasuring() {
    StopMeasuring();
    CBatchEngine* engine = Engine();
    if (!engine) return;
    std::vector<std::wstring> paths;
    // Paths are gathered here on the UI thread, so the measuring thread never touches the engine.
    // A missing entry adds an empty path, which keeps positions equal to file indexes.
    for (int i = 0; i < engine->GetFileCount(); ++i)
        paths.push_back(engine->GetFile(i) ? engine->GetFile(i)->GetPath() : std::wstring());
    // Each count gets its own flag, shared with its thread and its queued call. A late call from
    // an earlier count still finds its own flag set, even after a new count has replaced
    // m_measureCancel.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    m_measureCancel = cancel;
    m_measure = std::thread([this, cancel, paths = std::move(paths)] {
        std::vector<uint64_t> pixels;
        for (const std::wstring& path : paths) {
            // Checked between files, so StopMeasuring waits for the file being read at most.
            if (cancel->load(std::memory_order_acquire)) return;
            // An unreadable or missing file still adds a 0, so that later sizes stay at their
            // files' indexes.
            pixels.push_back(path.empty() ? 0 : PixelsOf(path));
        }
        // The page joins this thread before it goes, so the call finds it; a cancelled count
        // is dropped there.
        CallAfter([this, cancel, pixels = std::move(pixels)]() mutable {
            if (cancel->load(std::memory_order_acquire)) return;
            m_estimate.SetFilePixels(std::move(pixels));
            if (!IsStopRequested()) ShowTime(m_estimate.Current());
        });
    });
}

void CBatchProcessProgress2::StopMeasuring() {
    // The flag is set before the join, or the join would last until the whole list was read. The
    // thread only queues its result and does not wait for the UI thread, so joining it from there
    // cannot deadlock.
    if (m_measureCancel) m_measureCancel->store(true, std::memory_order_release);
    if (m_measure.joinable()) m_measure.join();
}

// ---------------------------------------------------------------- stopping

void CBatchProcessProgress2::StopRun() {
    {
        // Setting the flag under m_askLock keeps a worker in WaitWhileAsking from testing its
        // condition just before the change and then sleeping through the wake-up.
        std::lock_guard lock(m_askLock);
        m_stopRequested.store(true, std::memory_order_release);
    }
    m_askChanged.notify_all();
    // A worker waiting for this thread goes on at once; none waits from now on.
    m_release.Release();
    // Stop comes before wait, and both come after the release above: a worker still held for the
    // UI thread could not finish while that thread waits here.
    if (m_run.stop) m_run.stop();
    if (m_run.wait) m_run.wait();
    // With the functions emptied, a second StopRun, such as the destructor's after the page was
    // left, has nothing more to call.
    m_run = {};
}

// Holds back workers that reach WaitWhileAsking while the question is open. It only returns the
// answer; stopping the run is left to the caller.
bool CBatchProcessProgress2::AskToStop() {
    {
        std::lock_guard lock(m_askLock);
        m_asking = true;
    }
    test_events::Event("batch stop asked").Add("running", m_running).Add("done", m_filesDone);
    const std::wstring caption = BatchText(kBatchCaption).ToStdWstring();
    const bool yes =
        ShowMessageBox(this, BatchText(kBatchStopQuestion).ToStdWstring(), caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
    {
        std::lock_guard lock(m_askLock);
        m_asking = false;
    }
    // Wakes the held workers after either answer; on Yes the caller then stops the run.
    m_askChanged.notify_all();
    return yes;
}

// Called on a worker. It returns at once when no question is open, and a requested stop ends the
// wait too.
void CBatchProcessProgress2::WaitWhileAsking() {
    std::unique_lock lock(m_askLock);
    m_askChanged.wait(lock, [this] { return !m_asking || IsStopRequested(); });
}

void CBatchProcessProgress2::OnPageChanging(wxWizardEvent& event) {
    if (event.GetPage() != this) return event.Skip();
    // A true direction means forward, which asks first if a run is still going. Going back stops
    // the run without a question, and both buttons are disabled while that happens.
    if (event.GetDirection()) {
        if (m_running && !AskToStop()) {
            event.Veto();
            return;
        }
    } else {
        SetButtons(false, false);
    }
    StopRun();
    StopMeasuring();
    ClearViews();
    m_running = 0;
    event.Skip();
}

void CBatchProcessProgress2::OnCancel(wxWizardEvent& event) {
    if (event.GetPage() != this) return event.Skip();
    // Cancel asks even when no run is going. Answering No vetoes the cancel, unless a stop was
    // already requested earlier.
    if (AskToStop()) {
        StopRun();
        test_events::Event("batch run stopped").Add("done", m_filesDone);
    }
    // Cancel goes on only once the run was told to stop, now or before.
    if (!IsStopRequested()) {
        event.Veto();
        return;
    }
    // Reached only when the cancel goes through, so a refused one leaves the size count running.
    StopMeasuring();
    event.Skip();
}

// ---------------------------------------------------------------- notifications

void CBatchProcessProgress2::OnEngineNotification(CBatchEngineCallbackParam record) {
    // Runs on an engine worker. The stop flag is tested after the wait, because the wait may have
    // ended through a Yes to the question.
    WaitWhileAsking();
    if (IsStopRequested()) return;
    // The record is captured by value: a release can let this worker go on before the queued call
    // has run, and a reference would then point to nothing.
    RunOnUiThreadAndWait([this, record] { OnEngineNotify(record); }, m_release);
}

int CBatchProcessProgress2::OnEngineNotify(const CBatchEngineCallbackParam& record) {
    // A notification that was already on its way when the stop was requested changes nothing on
    // the page.
    if (IsStopRequested()) return kStop;
    CBatchEngine* engine = Engine();
    if (!engine || !engine->GetProfile()) return kGoOn;
    using Param = CBatchEngineCallbackParam;
    const int files = engine->GetFileCount();
    switch (record.GetActionId()) {
        case Param::ID_PROGRESS_UPDATED:
            m_operation->SetValue(BatchPercent(record.GetProgressNumerator(), record.GetProgressDenominator()));
            break;
        case Param::ID_ABOUT_TO_START_OPERATION:
            SetText(kOperationText, wxString::Format(BatchText(kBatchOperationFormat), record.GetOperationName()));
            break;
        case Param::ID_ABOUT_TO_STOP_OPERATION:
            // The index counts from 0, so finishing operation 0 of 4 is shown as 1 of 4.
            m_operations->SetValue(BatchPercent(record.GetOperationIndex() + 1, record.GetOperationCount()));
            m_operation->SetValue(100);
            break;
        case Param::ID_ABOUT_TO_START_ENGINE:
            for (wxGauge* bar : {m_overall, m_operations, m_operation}) bar->SetValue(0);
            // A batch run says no more than this before its files: it runs from here.
            m_running = 1;
            test_events::Event("batch run started").Add("files", files);
            break;
        case Param::ID_ABOUT_TO_PROCESS_FILE:
            SetText(kFileText, wxString::Format(BatchText(kBatchFileFormat), FileNameOf(record.GetInputFileName())));
            m_fileStart = NowMs();
            break;
        case Param::ID_FILE_PROCESSING_DONE: {
            // For index 2 of 10 files, 10 - 2 - 1 = 7 are left and the bar stands at 3 of 10.
            const int index = record.GetFileIndex();
            SetText(kFilesText, wxString::Format(BatchText(kBatchFilesFormat), files, files - index - 1));
            m_overall->SetValue(BatchPercent(index + 1, files));
            ++m_filesDone;
            m_operations->SetValue(100);
            m_operation->SetValue(100);
            // Measured from the start noted at ID_ABOUT_TO_PROCESS_FILE. 32 bits of milliseconds
            // reach about 49 days.
            m_lastFileTime = uint32_t(NowMs() - m_fileStart);
            ShowTime(m_estimate.FileDone(index, m_lastFileTime));
            break;
        }
        case Param::ID_ENGINE_STARTED:
            m_running = 1;
            SetButtons(true, false);
            break;
        case Param::ID_ENGINE_STOPPED:
            // Must be 0 before the press queued below arrives, or OnPageChanging would ask whether
            // to stop a run that has ended.
            m_running = 0;
            SetText(kTimeText, BatchText(kBatchRunEnded));
            SetButtons(true, true);
            // Next is pressed once the worker has its answer: the press waits for the run's end.
            CallAfter([this] {
                wxWindow* next = GetParent() ? GetParent()->FindWindow(wxID_FORWARD) : nullptr;
                // The user may have left the page before this queued call runs; pressing Next then
                // would move on from some other page.
                if (!next || !IsShownOnScreen()) return;
                // The made-up click takes the wizard's usual button path, so OnPageChanging
                // handles it like a real one.
                wxCommandEvent press(wxEVT_BUTTON, wxID_FORWARD);
                press.SetEventObject(next);
                next->GetEventHandler()->ProcessEvent(press);
            });
            break;
        case Param::ID_OPERATION_DONE:
            m_operation->SetValue(100);
            break;
        case Param::ID_FINAL_IMAGE_AVAILABLE:
            ShowImages();
            break;
        default:
            break;
    }
    return kGoOn;
}

void CBatchProcessProgress2::ShowTime(const BatchTimeText& text) {
    // Keep means the text already on the page still holds. An id of 0 blanks the line instead, and
    // only the hours text takes two numbers.
    if (text.keep) return;
    wxString shown;
    if (text.id == kBatchTimeHours)
        shown = wxString::Format(BatchText(text.id), text.first, text.second);
    else if (text.id)
        shown = wxString::Format(BatchText(text.id), text.first);
    SetText(kTimeText, shown);
}

// Shows the newest result beside its source at matching scales. The page takes its own copies, so
// the views do not depend on pictures the engine replaces as it goes on.
void CBatchProcessProgress2::ShowImages() {
    CBatchEngine* engine = Engine();
    if (!engine) return;
    CDIBManagerPtr manager = GetDIBManager();
    // The run keeps a reduced source; the zooms are those of its full size, so that the views
    // compare the two pictures' real sizes.
    SIZE sourceSize{0, 0};
    // The call also fills sourceSize with the source's full size, which the reduced picture itself
    // no longer tells.
    const CDIBPtr source = engine->GetRunSourceImage(&sourceSize), final = engine->GetFinalImage();
    m_sourceImage = manager && !source.IsNull() ? manager->CopyDIB(source) : CDIBPtr();
    m_finalImage = manager && !final.IsNull() ? manager->CopyDIB(final) : CDIBPtr();
    const SIZE none{0, 0};
    // Both views are created with the same size and share the row equally, so the result view's
    // area serves for both.
    const wxSize place = m_finalView->GetClientSize();
    // A missing picture is passed as 0 x 0, in place of a size that belongs to nothing shown.
    const BatchViewZooms zooms = BatchSideBySideZooms({place.x, place.y}, m_sourceImage.IsNull() ? none : sourceSize,
                                                      m_finalImage.IsNull() ? none : m_finalImage->GetSize());
    m_finalView->SetImage(m_finalImage);
    m_finalView->SetZoom(zooms.final, 100);
    m_sourceView->SetImage(m_sourceImage);
    // zoom % of the full width over the reduced width, kept as a fraction so that it adds no
    // rounding of its own
    const int64_t fullWidth = sourceSize.cx, shownWidth = m_sourceImage.IsNull() ? 0 : m_sourceImage->GetWidth();
    // Full width 4800, reduced width 480 and zoom 10 give 48000 / 48000: the reduced picture is
    // drawn 1:1, 480 pixels wide, just as 10% of the full one would be. The products are tested in
    // 64 bits, and when one does not fit an int, or there is no source, the plain percentage is
    // used.
    if (shownWidth > 0 && fullWidth > 0 && int64_t(zooms.source) * fullWidth <= INT32_MAX && 100 * shownWidth <= INT32_MAX)
        m_sourceView->SetZoom(int(zooms.source * fullWidth), int(100 * shownWidth));
    else
        m_sourceView->SetZoom(zooms.source, 100);
}

// Drops the page's references and the views' pictures together, so that a later visit starts with
// empty views.
void CBatchProcessProgress2::ClearViews() {
    m_sourceImage.Release();
    m_finalImage.Release();
    m_finalView->SetImage(CDIBPtr());
    m_sourceView->SetImage(CDIBPtr());
}
