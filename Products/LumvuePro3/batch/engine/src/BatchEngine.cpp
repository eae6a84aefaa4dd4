#include "BatchEngine/BatchEngine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "BatchOperations/BatchFilterColor.h"
#include "BatchOperations/BatchFilterDetail.h"
#include "BatchOperations/BatchFilterExposure.h"
#include "BatchOperations/BatchFilterGeometry.h"
#include "BatchOperations/BatchFilterImageOverlay.h"
#include "BatchOperations/BatchFilterTextOverlay.h"
#include "BatchOperations/BatchFilterVignette.h"
#include "BatchProfileSet/BatchProfile.h"
#include "BatchProfiles/BatchMD5.h"
#include "BatchProfiles/BatchText.h"
#include "Browser/FileCommands.h"
#include "Browser/IBrowser.h"
#include "Data/Asset.h"
#include "Data/DirEntry.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/ThreadLib.h"
#include "ImageDocument/Image.h"
#include "ImageLib/BitDepth.h"
#include "ImageLib/DIBManager.h"
#include "ImageLib/RowThreads.h"
#include "ImageOps/GeometryOps.h"
#include "Options/Options.h"
#include "PlugIns/PlugInManager.h"
#include "Win/TextCodec.h"

using Param = CBatchEngineCallbackParam;

namespace {

// The operations' log texts when a step fails, by operation id.
constexpr unsigned kFailureMessages[CBatchProfile::kOperationCount] = {
    21033, 21024, 21025, 21030, 21211, 21329, 21032, 21081, 21029, 21031, 21026, 21027, 21028};
// The log entry kinds.
constexpr unsigned kErrorKind = CBatchOutputWriter::kErrorKindID, kNoticeKind = CBatchOutputWriter::kNoticeKindID;

std::wstring Text(unsigned id) { return LoadResourceString(nullptr, id); }

bool FileExists(const std::wstring& path) {
    struct stat state {};
    return ::stat(win::WideToUtf8(path).c_str(), &state) == 0 && S_ISREG(state.st_mode);
}

uint64_t HalfTheMemory() {
    const long pages = ::sysconf(_SC_PHYS_PAGES), size = ::sysconf(_SC_PAGE_SIZE);
    return pages > 0 && size > 0 ? uint64_t(pages) * uint64_t(size) / 2 : uint64_t(1) << 31;
}

// Where the notifications of work outside a run go: nowhere.
class QuietSink : public IBatchEngineSink {
public:
    void OnEngineNotification(CBatchEngineCallbackParam) override {}
};

}  // namespace

// One worker's filters: a filter object serves one caller at a time.
struct CBatchEngine::Filters {
    explicit Filters(const CBatchEngine& engine) {
        for (int id = 0; id < kFilterCount; ++id) byId[id] = engine.m_filters[id]->Clone();
    }
    std::unique_ptr<CBatchBaseFilter> byId[kFilterCount];
};

// Something a file has to tell the outside, kept until the file's turn comes.
struct CBatchEngine::Pending {
    enum Kind { kNotice, kRecord, kStatus, kLog } kind = kNotice;
    Param record;
    std::wstring texts[4];  // record: the path; status: the path; log: kind, path, title, message
    int32_t status = 0;

    static Pending Status(const std::wstring& path, int32_t status) {
        Pending item;
        item.kind = kStatus;
        item.texts[0] = path;
        item.status = status;
        return item;
    }
    static Pending Log(std::wstring kind, const std::wstring& path, std::wstring title, std::wstring message) {
        Pending item;
        item.kind = kLog;
        item.texts[0] = std::move(kind);
        item.texts[1] = path;
        item.texts[2] = std::move(title);
        item.texts[3] = std::move(message);
        return item;
    }
};

// One file of a run (or the preview's one image): its images, sizes and notification record.
struct CBatchEngine::FileJob {
    Run* run = nullptr;
    int index = 0;
    std::wstring path;
    DirEntryRefCountPtr item;
    std::unique_ptr<Image> source;
    CDIBPtr input, working, stepOutput, final;
    CDIBPtr shownSource;  // the input reduced for a progress window, when the engine keeps one
    SIZE inputSize{0, 0};
    int result = 0;
    int32_t currentWidth = -1, currentHeight = -1, referenceWidth = -1, referenceHeight = -1;
    int32_t reference1 = 100, reference2 = 100;
    std::mutex recordLock;  // band threads of a filter may report progress side by side
    Param record;
    std::vector<Pending> pending;  // under the run's order lock
};

// A batch run or a preview run: what its workers share.
struct CBatchEngine::Run {
    CBatchEngine* engine = nullptr;
    IBatchEngineSink* sink = nullptr;
    int mode = kIdle;
    CThreadStore::QuitPtr quit{new CThreadStore::CQuitThread};
    std::unique_ptr<CBatchProfile> copy;  // the settings a batch run works with
    CBatchProfile* settings = nullptr;    // what the filters read
    CBatchProfile* live = nullptr;        // whose output option gets the records and log
    std::vector<DirEntryRefCountPtr> files;
    bool shrinkOnLoad = false;
    bool killed = false;  // ID_ENGINE_KILLED went out; under the order lock

    bool Quit() const { return quit->IsQuitRequested() != 0; }

    // Input order: the file whose turn it is, the files known, and those done and not yet written.
    std::mutex order;
    int head = 0;
    bool committing = false;
    std::map<int, FileJob*> jobs;
    std::map<int, std::unique_ptr<FileJob>> finished;

    // Files taken, files at work, and the largest decoded input, which bound the workers.
    std::mutex slots;
    std::condition_variable slotFree;
    int next = 0;
    int active = 0;
    int written = 0;  // files before this one are written
    int maxWorkers = 1;
    uint64_t largestInput = 0;
    uint64_t memoryBudget = 0;
};

// The writer's question about an existing output, answered "skip" once the run is stopped, so
// that a worker never waits for the user after a stop.
class CBatchEngine::StopAwarePrompt : public IBatchPrompt {
public:
    explicit StopAwarePrompt(CBatchEngine& engine) : m_engine(engine) {}
    int AskOutputExists(const std::wstring& title, bool& stopAsking) override {
        if (m_engine.IsCancelled() || !m_engine.m_pPrompt) return kSkip;
        const int answer = m_engine.m_pPrompt->AskOutputExists(title, stopAsking);
        // A question cut short by a stop: whatever it says, the existing file stays.
        if (m_engine.IsCancelled()) {
            stopAsking = false;
            return kSkip;
        }
        return answer;
    }

private:
    CBatchEngine& m_engine;
};

CBatchEngine::CBatchEngine(IBrowser* frame, CDataManager* data)
    : m_pFrame(frame), m_pData(data), m_writer(data, frame), m_stopAwarePrompt(new StopAwarePrompt(*this)) {
    m_writer.SetPrompt(m_stopAwarePrompt.get());
    m_filters[kThruFilter] = std::make_unique<CBatchFilterThru>();
    m_filters[CBatchProfile::kCrop] = std::make_unique<CBatchFilterCrop>();
    m_filters[CBatchProfile::kResize] = std::make_unique<CBatchFilterResize>();
    m_filters[CBatchProfile::kRotate] = std::make_unique<CBatchFilterRotate>();
    m_filters[CBatchProfile::kExposure] = std::make_unique<CBatchFilterExposure>();
    m_filters[CBatchProfile::kLCE] = std::make_unique<CBatchFilterLCE>();
    m_filters[CBatchProfile::kChannelMixer] = std::make_unique<CBatchFilterChannelMixer>();
    m_filters[CBatchProfile::kSepia] = std::make_unique<CBatchFilterSepia>();
    m_filters[CBatchProfile::kVignette] = std::make_unique<CBatchFilterVignette>();
    m_filters[CBatchProfile::kColor] = std::make_unique<CBatchFilterColor>();
    m_filters[CBatchProfile::kSharpness] = std::make_unique<CBatchFilterSharpness>();
    m_filters[CBatchProfile::kTextOverlay] = std::make_unique<CBatchFilterTextOverlay>();
    m_filters[CBatchProfile::kNoiseRemoval] = std::make_unique<CBatchFilterNoiseRemoval>();
    m_filters[CBatchProfile::kImageOverlay] = std::make_unique<CBatchFilterImageOverlay>();
}

CBatchEngine::~CBatchEngine() { StopAll(true); }

void CBatchEngine::AddFile(const DirEntryRefCountPtr& item) {
    if (!item.IsNull()) m_files.Add(item);
}

void CBatchEngine::ClearFiles() {
    m_files.RemoveAll();
    m_nCurrentFileIndex.store(-1, std::memory_order_release);
}

void CBatchEngine::SetProfile(CBatchProfile* profile) {
    if (GetMode() != kIdle) return;
    m_pProfile = profile;
    m_writer.SetProfile(profile);
    RebuildPreviewList();
}

void CBatchEngine::SetHighlightedOperation(int id) {
    batch::Trace(L"hilight op set by GUI = %d", id);
    m_nHighlighted.store(id, std::memory_order_release);
}

void CBatchEngine::SetFilter(int id, std::unique_ptr<CBatchBaseFilter> filter) {
    if (id >= 0 && id < kFilterCount && filter && GetMode() == kIdle) m_filters[id] = std::move(filter);
}

CDIBPtr CBatchEngine::GetFinalImage() const {
    std::lock_guard lock(m_imageLock);
    return m_final;
}
CDIBPtr CBatchEngine::GetInputImage() const {
    std::lock_guard lock(m_imageLock);
    return m_input;
}
CDIBPtr CBatchEngine::GetRunSourceImage(SIZE* fullSize) const {
    std::lock_guard lock(m_imageLock);
    if (fullSize) *fullSize = m_runSourceSize;
    return m_runSource;
}
CDIBPtr CBatchEngine::GetProcessedImage() const {
    std::lock_guard lock(m_imageLock);
    return m_processed;
}
CDIBPtr CBatchEngine::GetBaseImage() const {
    std::lock_guard lock(m_imageLock);
    return m_base;
}

void CBatchEngine::GetRunTables(CDirRefTable& processed, CDirRefTable& failed) const {
    if (!m_pProfile || !m_bRunStarted) return;
    const CBatchOutputOption& option = m_pProfile->GetOutputOption();
    for (int i = 0; i < m_files.GetCount(); ++i) {
        const DirEntryRefCountPtr item = m_files.GetAt(i);
        int32_t status = kStatusFailed;
        if (!option.GetRecordStatus(item->GetPath(), status) || status == kStatusFailed)
            failed.Add(item);
        else
            processed.Add(item);
    }
}

// ---- Starting and stopping ------------------------------------------------------------------

void CBatchEngine::Invoke(int action, IBatchEngineSink* sink) {
    if (!sink) return;
    switch (action) {
        case kStartPreview: StartPreview(sink); break;
        case kStop: Cancel(); break;
        case kStartBatch: StartBatch(sink); break;
        case kStopAndWait: StopAll(true); break;
        default: break;
    }
}

void CBatchEngine::Cancel() {
    std::shared_ptr<Run> run;
    {
        std::lock_guard lock(m_runLock);
        run = m_run;
    }
    if (run) {
        run->quit->SetQuitRequested(1);
        std::lock_guard slots(run->slots);
        run->slotFree.notify_all();
    }
    m_threads.StopAllThreads(0);
    if (m_pPrompt) m_pPrompt->CancelQuestion();
}

bool CBatchEngine::IsCancelled() const {
    std::lock_guard lock(m_runLock);
    return m_run && m_run->Quit();
}

void CBatchEngine::Wait() {
    std::thread worker;
    {
        std::lock_guard lock(m_runLock);
        worker = std::move(m_thread);
    }
    if (worker.joinable()) worker.join();
    m_nMode.store(kIdle, std::memory_order_release);
}

// A stop joins every worker: the first worker joins its helpers before it ends, and no worker
// waits for the user-interface thread (the existing-file question answers "skip" once stopped).
void CBatchEngine::StopAll(bool wait) {
    Cancel();
    if (wait) Wait();
}

// The frame's option container, taken when a run starts (the frame is complete by then).
void CBatchEngine::TakeOptions() {
    m_pOptions = m_pFrame ? m_pFrame->GetOptions() : nullptr;
    m_writer.SetOptions(m_pOptions);
}

void CBatchEngine::StartBatch(IBatchEngineSink* sink) {
    StopAll(true);
    if (!m_pProfile) return;
    auto run = std::make_shared<Run>();
    run->engine = this;
    run->sink = sink;
    run->mode = kBatch;
    // Filters read their settings without locks, so the run works on its own copy.
    run->copy = std::make_unique<CBatchProfile>();
    run->copy->CopyFrom(m_pProfile);
    run->settings = run->copy.get();
    run->live = m_pProfile;
    std::vector<std::wstring> inputs;
    for (int i = 0; i < m_files.GetCount(); ++i) {
        run->files.push_back(m_files.GetAt(i));
        inputs.push_back(m_files.GetAt(i)->GetPath());
    }
    run->memoryBudget = m_nMemoryBudget ? m_nMemoryBudget : HalfTheMemory();
    // A smaller decode serves when the resize comes first and nothing needs the full frame.
    std::vector<std::wstring> names;
    run->settings->GetEnabledOperationNames(&names);
    run->shrinkOnLoad = m_bShrinkOnLoad && !names.empty() && run->settings->GetOperationId(names.front()) == CBatchProfile::kResize;
    TakeOptions();
    if (m_pPrompt) m_pPrompt->ResumeQuestions();
    m_writer.SetProfile(m_pProfile);
    m_writer.BeginRun(inputs);
    m_bCategoriesChanged.store(false, std::memory_order_release);
    m_bRunStarted = true;
    m_nCurrentFileIndex.store(-1, std::memory_order_release);
    m_nMode.store(kBatch, std::memory_order_release);
    std::lock_guard lock(m_runLock);
    m_run = run;
    m_thread = std::thread([this, run] { BatchThreadProc(*run); });
}

void CBatchEngine::StartPreview(IBatchEngineSink* sink) {
    StopAll(true);
    batch::Trace(L"[BatchEngine 888] =======================================");
    auto run = std::make_shared<Run>();
    run->engine = this;
    run->sink = sink;
    run->mode = kPreview;
    run->settings = run->live = m_pProfile;
    TakeOptions();
    m_nMode.store(kPreview, std::memory_order_release);
    std::lock_guard lock(m_runLock);
    m_run = run;
    m_thread = std::thread([this, run] { PreviewThreadProc(*run); });
}

// ---- Notifications in input order -----------------------------------------------------------

void CBatchEngine::Deliver(Run& run, const Pending& item) {
    CBatchOutputOption* option = run.live ? &run.live->GetOutputOption() : nullptr;
    switch (item.kind) {
        case Pending::kNotice:
            if (item.record.GetActionId() == Param::ID_ABOUT_TO_PROCESS_FILE)
                m_nCurrentFileIndex.store(item.record.GetFileIndex(), std::memory_order_release);
            // Once a stop is asked for, only the word that the run was stopped goes out.
            if (!run.Quit()) run.sink->OnEngineNotification(item.record);
            break;
        case Pending::kRecord:
            if (option) option->AddRecord(item.texts[0]);
            break;
        case Pending::kStatus:
            if (option) option->SetRecordStatus(item.texts[0], item.status);
            break;
        case Pending::kLog:
            if (option) option->AddLogItem(item.texts[0], item.texts[1], item.texts[2], item.texts[3]);
            break;
    }
}

void CBatchEngine::Post(Run& run, FileJob& job, Pending item) {
    std::lock_guard lock(run.order);
    if (job.index == run.head) {
        Deliver(run, item);
        return;
    }
    // Progress of a file that waits for its turn: only the last report matters.
    const bool progress = item.kind == Pending::kNotice && item.record.GetActionId() == Param::ID_PROGRESS_UPDATED;
    if (progress && !job.pending.empty() && job.pending.back().kind == Pending::kNotice &&
        job.pending.back().record.GetActionId() == Param::ID_PROGRESS_UPDATED)
        job.pending.back() = std::move(item);
    else
        job.pending.push_back(std::move(item));
}

void CBatchEngine::Notify(Run& run, FileJob& job, int action) {
    Pending item;
    {
        std::lock_guard lock(job.recordLock);
        job.record.SetActionId(action);
        item.record = job.record;
    }
    Post(run, job, std::move(item));
}

void CBatchEngine::NotifyRun(Run& run, int action) {
    std::lock_guard lock(run.order);
    Param record;
    record.SetFileCount(int32_t(run.files.size()));
    record.SetActionId(action);
    if (!run.Quit()) run.sink->OnEngineNotification(record);
}

void CBatchEngine::SendKilled(Run& run) {
    std::lock_guard lock(run.order);
    if (std::exchange(run.killed, true)) return;
    Param record;
    record.SetFileCount(int32_t(run.files.size()));
    record.SetActionId(Param::ID_ENGINE_KILLED);
    run.sink->OnEngineNotification(record);
}

void CBatchEngine::AddRecord(Run& run, FileJob& job) {
    Pending item;
    item.kind = Pending::kRecord;
    item.texts[0] = job.path;
    Post(run, job, std::move(item));
}

void CBatchEngine::SetStatus(Run& run, FileJob& job, int32_t status) { Post(run, job, Pending::Status(job.path, status)); }

void CBatchEngine::Log(Run& run, FileJob& job, unsigned kind, const std::wstring& title, const std::wstring& message) {
    if (run.mode != kBatch) return;  // the log belongs to batch runs
    Post(run, job, Pending::Log(Text(kind), job.path, title, message));
}

// After a stop: the records and log entries of the files that were still waiting, in order.
void CBatchEngine::FlushRecords(Run& run) {
    std::lock_guard lock(run.order);
    for (auto& [index, job] : run.finished) {
        for (const Pending& item : job->pending)
            if (item.kind != Pending::kNotice) Deliver(run, item);
        // Not written: no success to count, and a picture that was ready says why.
        Deliver(run, Pending::Status(job->path, kStatusFailed));
        if (job->result == 1)
            Deliver(run, Pending::Log(Text(kNoticeKind), job->path, Text(kStopTitleID), Text(kStoppedID)));
    }
    run.finished.clear();
    run.jobs.clear();
}

// Every filter reports through here; once the run is stopped the answer 0 makes it abort.
int CBatchEngine::ProgressCallback(void* context, int done, int total) {
    auto* job = static_cast<FileJob*>(context);
    if (!job) return 1;
    Run& run = *job->run;
    {
        std::lock_guard lock(job->recordLock);
        job->record.SetProgressNumerator(done);
        job->record.SetProgressDenominator(total);
    }
    run.engine->Notify(run, *job, Param::ID_PROGRESS_UPDATED);
    if (!run.Quit()) return 1;
    batch::Trace(L"[BatchEngine 2634] ** batch engine thread catches quit event, stops IP function now, and kill "
                 L"batch engine thread now.");
    run.engine->SendKilled(run);
    return 0;
}

// ---- The batch run --------------------------------------------------------------------------

int CBatchEngine::AllowedWorkers(const Run& run) const {
    if (m_nWorkerCount > 0 || run.largestInput == 0) return run.maxWorkers;
    const uint64_t byMemory = run.memoryBudget / (4 * run.largestInput);
    return int(std::clamp<uint64_t>(byMemory, 1, uint64_t(run.maxWorkers)));
}

void CBatchEngine::BatchThreadProc(Run& run) {
    m_threads.AddThread(run.quit, ThreadLib::GetCurrentThreadId());
    const int count = int(run.files.size());
    NotifyRun(run, Param::ID_ABOUT_TO_START_ENGINE);
    run.live->GetOutputOption().ClearRecords();
    if (RefuseWithoutOverlayPicture(run)) {
        run.quit->Detach();
        NotifyRun(run, Param::ID_ENGINE_STOPPED);
        m_nMode.store(kIdle, std::memory_order_release);
        return;
    }

    const int wanted = m_nWorkerCount > 0 ? m_nWorkerCount : Processors();
    run.maxWorkers = std::max(1, std::min(wanted, count));
    // Each worker's filters get their share of the processors, so the band runners and row
    // loops of all workers together never ask for more than the machine has.
    const int share = std::max(1, Processors() / run.maxWorkers);
    auto work = [this, &run, share] {
        BudgetScope budget(share);
        Filters filters(*this);
        WorkOnFiles(run, filters);
    };
    std::vector<std::thread> helpers;
    if (count > 0) {
        for (int k = 1; k < run.maxWorkers; ++k) {
            try {
                helpers.emplace_back(work);
            } catch (const std::system_error&) {
                break;  // fewer threads: the ones running take the files
            }
        }
        work();
    }
    for (std::thread& helper : helpers) helper.join();

    const bool stopped = run.Quit();
    if (stopped) {
        // A stop seen between files, with no filter running to report it.
        SendKilled(run);
        FlushRecords(run);
    }
    run.quit->Detach();
    if (!stopped) NotifyRun(run, Param::ID_ENGINE_STOPPED);
    m_nMode.store(kIdle, std::memory_order_release);
}

// A watermark run whose picture cannot be had would write every file without it and count it
// done: the run stops before any file, each file failed with the message naming the picture.
bool CBatchEngine::RefuseWithoutOverlayPicture(Run& run) {
    std::vector<std::wstring> names;
    run.settings->GetEnabledOperationNames(&names);
    const auto overlay = std::ranges::find_if(
        names, [&run](const std::wstring& name) { return run.settings->GetOperationId(name) == CBatchProfile::kImageOverlay; });
    if (overlay == names.end()) return false;
    const std::wstring problem = CBatchFilterImageOverlay::PictureProblem(run.settings->GetImageOverlay());
    if (problem.empty()) return false;
    std::lock_guard lock(run.order);
    for (const DirEntryRefCountPtr& file : run.files) {
        Pending record;
        record.kind = Pending::kRecord;
        record.texts[0] = file->GetPath();
        Deliver(run, record);
        Deliver(run, Pending::Status(file->GetPath(), kStatusFailed));
        Deliver(run, Pending::Log(Text(kErrorKind), file->GetPath(), *overlay, problem));
    }
    return true;
}

void CBatchEngine::WorkOnFiles(Run& run, Filters& filters) {
    const int count = int(run.files.size());
    for (;;) {
        int index = 0;
        {
            std::unique_lock lock(run.slots);
            // Files done wait for the ones before them; so that they cannot pile up, no worker runs
            // further ahead of the file whose turn it is than two files each.
            run.slotFree.wait(lock, [&] {
                return run.Quit() || run.next >= count ||
                       (run.active < AllowedWorkers(run) && run.next < run.written + 2 * run.maxWorkers);
            });
            if (run.Quit() || run.next >= count) return;
            index = run.next++;
            ++run.active;
        }
        auto job = std::make_unique<FileJob>();
        job->run = &run;
        job->index = index;
        job->item = run.files[size_t(index)];
        job->path = job->item->GetPath();
        {
            std::lock_guard lock(run.order);
            run.jobs[index] = job.get();
        }
        job->record.SetFileIndex(index);
        job->record.SetInputFileName(job->path);
        job->record.SetFileCount(count);
        job->record.SetOutputFileName(job->path);
        Notify(run, *job, Param::ID_ABOUT_TO_PROCESS_FILE);
        if (!run.Quit()) LoadFile(run, *job);
        if (!run.Quit()) ProcessFile(run, *job, filters);
        if (job->result == 1 && !run.Quit()) KeepShownSource(*job);
        job->input.Release();
        job->working.Release();
        job->stepOutput.Release();
        {
            std::lock_guard lock(run.slots);
            --run.active;
            run.slotFree.notify_all();
        }
        FinishFile(run, std::move(job));
    }
}

// A finished file waits for the files before it; whoever finishes the file whose turn it is
// writes it and every file after it that is done too.
void CBatchEngine::FinishFile(Run& run, std::unique_ptr<FileJob> job) {
    std::unique_lock lock(run.order);
    const int index = job->index;
    run.finished[index] = std::move(job);
    if (run.committing) return;
    run.committing = true;
    for (;;) {
        auto it = run.finished.find(run.head);
        if (it == run.finished.end() || run.Quit()) break;
        std::unique_ptr<FileJob> next = std::move(it->second);
        run.finished.erase(it);
        lock.unlock();
        CommitFile(run, *next);
        lock.lock();
        run.jobs.erase(next->index);
        ++run.head;
        {
            std::lock_guard slots(run.slots);
            run.written = run.head;
            run.slotFree.notify_all();
        }
        // The next file's turn: what it has said so far goes out now, the rest as it comes.
        if (auto waiting = run.jobs.find(run.head); waiting != run.jobs.end()) {
            for (const Pending& item : waiting->second->pending) Deliver(run, item);
            waiting->second->pending.clear();
        }
    }
    run.committing = false;
}

// A full-size source waiting in the reorder buffer would double what the files ahead hold; the
// window beside the result needs only a picture of its own size.
void CBatchEngine::KeepShownSource(FileJob& job) const {
    const int side = m_nRunSourceSide.load(std::memory_order_acquire);
    if (side <= 0 || job.input.IsNull()) return;
    const int width = job.input->GetWidth(), height = job.input->GetHeight();
    if (width <= 0 || height <= 0) return;
    job.inputSize = {width, height};
    if (width <= side && height <= side) {
        job.shownSource = job.input;
        return;
    }
    const double scale = double(side) / std::max(width, height);
    CImagePtr reduced;
    ResizeDIB(reduced, job.input, std::max(1, int(width * scale + 0.5)), std::max(1, int(height * scale + 0.5)), 0);
    job.shownSource = reduced.GetDIB();
}

void CBatchEngine::CommitFile(Run& run, FileJob& job) {
    job.record.SetFileIndex(job.index);
    job.record.SetInputFileName(job.path);
    job.record.SetFileCount(int32_t(run.files.size()));
    if (job.result == 1) {
        {
            std::lock_guard lock(m_imageLock);
            m_final = job.final;
            m_runSource = job.shownSource;
            m_runSourceSize = job.shownSource.IsNull() ? SIZE{0, 0} : job.inputSize;
        }
        job.shownSource.Release();
        Notify(run, job, Param::ID_FINAL_IMAGE_AVAILABLE);
    }
    if (run.Quit()) return;
    const int state = m_writer.WriteOutput(job.result == 1 ? job.final : CDIBPtr(), job.source.get(), job.path, job.index);
    if (state != CBatchOutputWriter::kFailed && state != CBatchOutputWriter::kSkipped &&
        run.live->GetOutputOption().GetCopyDatabaseInfo())
        m_bCategoriesChanged.store(true, std::memory_order_release);
    Notify(run, job, Param::ID_FILE_PROCESSING_DONE);
    job.source.reset();
    job.final.Release();
}

void CBatchEngine::LoadFile(Run& run, FileJob& job) {
    AddRecord(run, job);
    if (!FileExists(job.path)) {
        SetStatus(run, job, kStatusFailed);
        return;
    }
    auto image = std::make_unique<Image>(job.path.c_str());
    // The source's list comes with the pages' information when the output copies it: the writer
    // would otherwise open the file once more for it (in a worker a round trip and the file's
    // bytes sent again).
    if (image->ReadAllPageInfo(run.live && run.live->GetOutputOption().GetMetadata() != 0) != 0) {
        SetStatus(run, job, kStatusFailed);
        return;
    }
    // A format the program cannot write (a camera RAW file) is decoded as developed.
    const CPlugInManager* plugIns = GetImagePlugInManager();
    const bool raw = image->IsRawImage() || (plugIns && !plugIns->FindEncoderByFormat(image->GetFormatID()));
    if (raw && !job.item.IsNull()) {
        if (const std::shared_ptr<CAsset> asset = job.item->GetAsset()) {
            std::wstring settings;
            if (asset->GetDevelopSettings(settings, 0) && !settings.empty()) {
                image->SetDevelopSettings(settings.c_str(), int(settings.size()));
                image->SetUseDevelopedSize(true);
            }
        }
    }
    const int fullWidth = image->GetWidth(-1), fullHeight = image->GetHeight(-1);
    ImageLoadOptions options;
    options.width = fullWidth;
    options.height = fullHeight;
    options.bitsPerPixel = 64;
    options.highBitDepth = 1;
    options.paletteMode = 0;
    // A resize that comes first lets the decoder shrink on load, as long as the decoded picture
    // keeps at least twice the result's size each way.
    SIZE target{0, 0};
    if (run.shrinkOnLoad && !raw) {
        target = m_filters[CBatchProfile::kResize]->GetOutputSize(fullWidth, fullHeight, &run.settings->GetResize());
        if (target.cx > 0 && target.cy > 0 && int64_t(target.cx) * 2 < fullWidth && int64_t(target.cy) * 2 < fullHeight) {
            options.width = 2 * target.cx;
            options.height = 2 * target.cy;
            options.keepAspect = 0;
        } else {
            target = SIZE{0, 0};
        }
    }
    CDIBPtr picture = image->Decode(options) ? image->GetPageBestDIB(-1) : CDIBPtr();
    if (!picture.IsNull() && target.cx > 0 &&
        (picture->GetWidth() < 2 * target.cx || picture->GetHeight() < 2 * target.cy)) {
        // The decoder's scale fell short: the full picture after all.
        options.width = fullWidth;
        options.height = fullHeight;
        image = std::make_unique<Image>(job.path.c_str());
        picture = image->ReadAllPageInfo() == 0 && image->Decode(options) ? image->GetPageBestDIB(-1) : CDIBPtr();
        target = SIZE{0, 0};
    }
    if (picture.IsNull()) {
        SetStatus(run, job, kStatusFailed);
        return;
    }
    const int format = picture->GetPixelFormat();
    if (format != PF_RGB24 && format != PF_RGB48) {
        CDIBPtr converted = ConvertDIBFormat(picture, PF_RGB24);
        if (!converted.IsNull()) picture = converted;
    }
    job.currentWidth = picture->GetWidth();
    job.currentHeight = picture->GetHeight();
    // The settings are laid out against the full-size picture, also when it was decoded smaller.
    job.referenceWidth = target.cx > 0 ? fullWidth : job.currentWidth;
    job.referenceHeight = target.cx > 0 ? fullHeight : job.currentHeight;
    job.reference1 = job.reference2 = 100;
    {
        std::lock_guard lock(run.slots);
        run.largestInput = std::max<uint64_t>(run.largestInput, picture->GetImageSize());
    }
    job.input = picture;
    job.source = std::move(image);
    SetStatus(run, job, kStatusRead);
}

void CBatchEngine::ProcessFile(Run& run, FileJob& job, Filters& filters) {
    job.result = 0;
    if (job.input.IsNull()) {
        SetStatus(run, job, kStatusFailed);
        Log(run, job, kErrorKind, Text(kInputTitleID), Text(kNoInputID));
        return;
    }
    if (run.Quit()) {
        Log(run, job, kNoticeKind, Text(kStopTitleID), Text(kStoppedID));
        batch::Trace(L"[BatchEngine 1016] batch engine thread catchs a quit event. now it is stopped.");
        SendKilled(run);
        return;
    }
    std::vector<std::wstring> names;
    run.settings->GetEnabledOperationNames(&names);
    if (!names.empty()) {
        RunOperationList(run, job, filters, names);
        return;
    }
    CDIBPtr copy = job.input;
    if (!ConvertToOutputFormat(run, job, copy)) return;
    job.final = copy;
    job.result = 1;
    Notify(run, job, Param::ID_ABOUT_TO_STOP_ENGINE);
}

bool CBatchEngine::ConvertToOutputFormat(Run& run, FileJob& job, CDIBPtr& image) {
    const int32_t format = run.settings->GetOutputOption().GetPixelFormat();
    if (format == 0 || format == CBatchOutputOption::kKeepPixelFormat || image->GetPixelFormat() == format) return true;
    CDIBPtr converted = ConvertDIBFormat(image, format);
    if (converted.IsNull()) {
        Notify(run, job, Param::ID_ENGINE_DETECTED_ERRORS);
        Notify(run, job, Param::ID_ABOUT_TO_STOP_ENGINE);
        SetStatus(run, job, kStatusFailed);
        Log(run, job, kErrorKind, Text(kFormatTitleID), Text(kFormatFailedID));
        return false;
    }
    image = converted;
    return true;
}

// A file whose list failed or was stopped keeps no final image: writing the result of the
// operations before the failure would put a half-edited picture where the output (perhaps the
// original itself) belongs.
void CBatchEngine::RunOperationList(Run& run, FileJob& job, Filters& filters, const std::vector<std::wstring>& names) {
    job.result = 0;
    Notify(run, job, Param::ID_OPERATION_SET_STARTED);
    job.working = job.input;
    batch::Trace(L"[BatchEngine 1549] image size (w, h, d) = %d, %d, %d", job.working->GetWidth(),
                 job.working->GetHeight(), job.working->GetBitCount());
    const int32_t count = int32_t(names.size());
    for (int32_t position = 0; position < count; ++position) {
        const std::wstring& name = names[size_t(position)];
        const int id = run.settings->GetOperationId(name);
        {
            std::lock_guard lock(job.recordLock);
            job.record.SetProgressNumerator(0);
            job.record.SetProgressDenominator(1);
            job.record.SetOperationCount(count);
            job.record.SetOperationIndex(position);
            job.record.SetOperationName(name);
            job.record.SetCurrentOperation(id);
        }
        Notify(run, job, Param::ID_ABOUT_TO_START_OPERATION);
        // A picture gone in the middle of a run fails this file and every one after it.
        if (id == CBatchProfile::kImageOverlay && run.mode == kBatch) {
            if (const std::wstring problem = CBatchFilterImageOverlay::PictureProblem(run.settings->GetImageOverlay());
                !problem.empty()) {
                SetStatus(run, job, kStatusFailed);
                Log(run, job, kErrorKind, name, problem);
                job.working.Release();
                return;
            }
        }
        if (!RunStep(run, job, filters, id)) {
            SetStatus(run, job, kStatusFailed);
            const bool stopped = run.Quit();
            Log(run, job, stopped ? kNoticeKind : kErrorKind, name,
                Text(stopped ? kStoppedID : id >= 0 && id < CBatchProfile::kOperationCount ? kFailureMessages[id] : kNoOutputID));
            job.working.Release();
            return;
        }
        Notify(run, job, Param::ID_ABOUT_TO_STOP_OPERATION);
        if (run.Quit()) {
            batch::Trace(L"[BatchEngine 1694] ** thread is about quit after %ls is done", name.c_str());
            SetStatus(run, job, kStatusFailed);
            Log(run, job, kNoticeKind, name, Text(kStoppedID));
            job.working.Release();
            return;
        }
        if (job.stepOutput.IsNull()) {
            Notify(run, job, Param::ID_ENGINE_DETECTED_ERRORS);
            Notify(run, job, Param::ID_ABOUT_TO_STOP_ENGINE);
            SetStatus(run, job, kStatusFailed);
            Log(run, job, kErrorKind, name, Text(kNoOutputID));
            return;
        }
        job.working = std::move(job.stepOutput);
        Notify(run, job, Param::ID_OPERATION_DONE);
    }
    CDIBPtr result = std::move(job.working);
    if (!ConvertToOutputFormat(run, job, result)) return;
    job.final = result;
    job.result = 1;
}

int CBatchEngine::RunStep(Run& run, FileJob& job, Filters& filters, int id) {
    const bool known = id >= 0 && id < CBatchProfile::kOperationCount;
    CBatchBaseFilter* filter = filters.byId[known ? id : kThruFilter].get();
    CBatchProOperation* settings = known ? run.settings->GetOperation(id) : &run.settings->GetRotate();
    if (job.working.IsNull() || !filter || !settings) return 0;
    job.stepOutput.Release();
    // Sizes come from a profile, which may ask for anything: checked before any pixel is made.
    const SIZE size = filter->GetOutputSize(job.currentWidth, job.currentHeight, settings);
    const SIZE reference = filter->GetOutputSize(job.referenceWidth, job.referenceHeight, settings);
    int32_t ok = IsWorkableImageSize(size.cx, size.cy) && IsWorkableImageSize(reference.cx, reference.cy);
    if (ok) {
        if (id == CBatchProfile::kLCE) filter->Invalidate();
        OptionsPtr<CBrowserOptions> options;
        if (m_pOptions) options = m_pOptions->GetBrowserOptions();
        CDIBPtr output;
        ok = filter->Apply(job.working, output, job.reference1, job.reference2, 0, job.referenceWidth,
                           job.referenceHeight, nullptr, &CBatchEngine::ProgressCallback, &job, settings, job.item,
                           options.GetPointer());
        ok = ok == 1 && !output.IsNull() && !run.Quit();
        if (ok) {
            job.stepOutput = output;
            job.currentWidth = output->GetWidth();
            job.currentHeight = output->GetHeight();
            job.referenceWidth = reference.cx;
            job.referenceHeight = reference.cy;
        }
    }
    if (!ok) {
        if (!known) {
            Notify(run, job, Param::ID_ENGINE_DETECTED_ERRORS);
            Notify(run, job, Param::ID_OPERATION_STOPPED);
            Notify(run, job, Param::ID_ABOUT_TO_STOP_ENGINE);
        }
        return 0;
    }
    if (run.mode == kPreview) {
        if (FindHighlightedOperation() == id) {
            {
                std::lock_guard lock(m_imageLock);
                m_processed = job.stepOutput;
            }
            Notify(run, job, Param::ID_PROCESSED_IMAGE_AVAILABLE);
        }
    } else {
        Notify(run, job, Param::ID_OPERATION_DONE);
    }
    return 1;
}

int CBatchEngine::RunSingleStep(int id, const CDIBPtr& image, SIZE& reference, CDIBPtr& output) {
    output.Release();
    if (image.IsNull() || !m_pProfile || GetMode() != kIdle) return 0;
    QuietSink quiet;
    Run run;
    run.engine = this;
    run.sink = &quiet;
    run.mode = kBatch;
    run.settings = m_pProfile;
    FileJob job;
    job.run = &run;
    job.working = image;
    job.currentWidth = image->GetWidth();
    job.currentHeight = image->GetHeight();
    job.referenceWidth = reference.cx;
    job.referenceHeight = reference.cy;
    Filters filters(*this);
    if (!RunStep(run, job, filters, id)) return 0;
    output = job.stepOutput;
    reference = SIZE{job.referenceWidth, job.referenceHeight};
    return 1;
}

// ---- The preview ----------------------------------------------------------------------------

void CBatchEngine::RebuildPreviewList() {
    m_previewList.clear();
    if (!m_pProfile) return;
    static constexpr int kOrder[] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 8, 10, 11, 12};
    for (int id : kOrder) m_previewList.emplace_back(m_pProfile->GetOperation(id), id);
}

int CBatchEngine::FindHighlightedOperation() const {
    const int highlighted = GetHighlightedOperation();
    int found = -1;
    for (const auto& [settings, id] : m_previewList) {
        if (settings->IsEnabled()) found = id;
        if (id == highlighted) return found;
    }
    batch::Trace(L"[BatchEngine 1526] **** --- **** error : unknown operation = %d", highlighted);
    return -1;
}

int CBatchEngine::FindOperationBeforeHighlighted() const {
    const int highlighted = GetHighlightedOperation();
    int found = -1;
    for (const auto& [settings, id] : m_previewList) {
        if (id == highlighted) return found;
        if (settings->IsEnabled()) found = id;
    }
    batch::Trace(L"[BatchEngine 1565] **** --- **** error : unknown operation = %d", highlighted);
    return -2;
}

std::wstring CBatchEngine::GetPreviewKey() const {
    const int highlighted = GetHighlightedOperation();
    auto at = std::find_if(m_previewList.begin(), m_previewList.end(), [&](const auto& entry) { return entry.second == highlighted; });
    if (at == m_previewList.end()) {
        batch::Trace(L"[BatchEngine 1611] **** --- **** error : unknown operation = %d", highlighted);
        return L"-1";
    }
    std::u16string joined;
    for (auto it = std::make_reverse_iterator(at); it != m_previewList.rend(); ++it)
        if (it->first->IsEnabled()) joined += win::WideToUtf16(it->first->GetXML(0));
    return CBatchMD5::DigestOfBuffer(joined.data(), joined.size() * sizeof(char16_t));
}

CDIBPtr CBatchEngine::LoadInputImage(const DirEntryRefCountPtr& item) {
    if (item.IsNull() || GetMode() != kIdle) return {};
    const std::wstring path = item->GetPath();
    {
        std::lock_guard lock(m_imageLock);
        if (path == m_strSourcePath && !m_input.IsNull()) return m_input;
    }
    Run run;
    run.engine = this;
    run.mode = kPreview;
    run.settings = m_pProfile;
    FileJob job;
    job.run = &run;
    job.path = path;
    job.item = item;
    // The records of a preview load go nowhere: only a batch run reports into the option.
    QuietSink quiet;
    run.sink = &quiet;
    LoadFile(run, job);
    std::lock_guard lock(m_imageLock);
    m_input = job.input;
    m_strSourcePath = path;
    // Another picture: what was kept of the last one's earlier operations no longer applies.
    m_base.Release();
    m_strPreviewKey.clear();
    return m_input;
}

void CBatchEngine::PreviewThreadProc(Run& run) {
    m_threads.AddThread(run.quit, ThreadLib::GetCurrentThreadId());
    const auto start = std::chrono::steady_clock::now();
    FileJob job;
    job.run = &run;
    run.jobs[0] = &job;
    NotifyRun(run, Param::ID_ABOUT_TO_START_ENGINE);
    RunPreview(run, job);
    run.quit->Detach();
    if (run.Quit()) {
        SendKilled(run);
    } else {
        NotifyRun(run, Param::ID_ENGINE_STOPPED);
        if (job.result == 1) NotifyRun(run, Param::ID_FINAL_IMAGE_AVAILABLE);
    }
    batch::Trace(L"[BatchEngine 1226] time for one preview thread (ms) = %ld",
                 long(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count()));
    m_nMode.store(kIdle, std::memory_order_release);
}

void CBatchEngine::RunPreview(Run& run, FileJob& job) {
    {
        std::lock_guard lock(m_imageLock);
        job.input = m_input;
    }
    if (job.input.IsNull() || !run.settings) return;
    Notify(run, job, Param::ID_ENGINE_STARTED);
    if (run.Quit()) {
        batch::Trace(L"[BatchEngine 1369] *** batch engine thread catchs a quit event, and now it is stopped.");
        SendKilled(run);
        return;
    }
    job.record.Reset();
    job.currentWidth = job.referenceWidth = job.input->GetWidth();
    job.currentHeight = job.referenceHeight = job.input->GetHeight();
    std::vector<std::wstring> names;
    batch::Trace(L"[BatchEngine 1118] selected operations = %d", run.settings->GetEnabledOperationNames(&names));
    if (names.empty()) {
        {
            std::lock_guard lock(m_imageLock);
            m_processed = job.input;
        }
        Notify(run, job, Param::ID_PROCESSED_IMAGE_AVAILABLE);
        std::lock_guard lock(m_imageLock);
        m_final = job.input;
        job.result = 1;
        return;
    }
    const int highlighted = FindHighlightedOperation();
    if (highlighted < 0) batch::Trace(L"[BatchEngine 1181] ****** ====== missing case ====== ******");
    if (!m_previewFilters) m_previewFilters = std::make_unique<Filters>(*this);

    Notify(run, job, Param::ID_OPERATION_SET_STARTED);
    const int32_t count = int32_t(names.size());
    std::vector<int> ids;
    for (const std::wstring& name : names) ids.push_back(run.settings->GetOperationId(name));
    // The image before the highlighted operation is kept with the settings it was made with;
    // while they stay the same, a rerun starts there.
    const int before = FindOperationBeforeHighlighted();
    const auto positionOf = [&](int id) { return int32_t(std::find(ids.begin(), ids.end(), id) - ids.begin()); };
    const bool keepsBase = before >= 0 && highlighted >= 0 && positionOf(before) + 1 == positionOf(highlighted);
    const std::wstring key = keepsBase ? GetPreviewKey() : std::wstring();
    int32_t first = 0;
    job.working = job.input;
    if (keepsBase) {
        std::lock_guard lock(m_imageLock);
        if (key == m_strPreviewKey && !m_base.IsNull()) {
            job.working = m_base;
            first = positionOf(highlighted);
            job.currentWidth = m_base->GetWidth();
            job.currentHeight = m_base->GetHeight();
            job.referenceWidth = m_baseReference.cx;
            job.referenceHeight = m_baseReference.cy;
        }
    }
    bool failed = false;
    for (int32_t position = first; position < count && !failed; ++position) {
        const int id = ids[size_t(position)];
        {
            std::lock_guard lock(job.recordLock);
            job.record.SetProgressNumerator(0);
            job.record.SetProgressDenominator(1);
            job.record.SetOperationCount(count);
            job.record.SetOperationIndex(position);
            job.record.SetOperationName(names[size_t(position)]);
            job.record.SetCurrentOperation(id);
        }
        Notify(run, job, Param::ID_ABOUT_TO_START_OPERATION);
        if (!RunStep(run, job, *m_previewFilters, id)) {
            failed = true;
            break;
        }
        job.working = job.stepOutput;
        if (keepsBase && id == before) {
            std::lock_guard lock(m_imageLock);
            m_base = job.working;
            m_baseReference = SIZE{job.referenceWidth, job.referenceHeight};
            m_strPreviewKey = key;
        }
    }
    Notify(run, job, Param::ID_ABOUT_TO_STOP_OPERATION);
    if (run.Quit()) return;
    if (failed) {
        Notify(run, job, Param::ID_ENGINE_DETECTED_ERRORS);
        Notify(run, job, Param::ID_OPERATION_STOPPED);
        Notify(run, job, Param::ID_ABOUT_TO_STOP_ENGINE);
        return;
    }
    Notify(run, job, Param::ID_OPERATION_DONE);
    job.result = 1;
    std::lock_guard lock(m_imageLock);
    m_final = job.working;
}
