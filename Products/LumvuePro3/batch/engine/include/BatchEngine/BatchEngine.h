// The batch edit engine: runs the enabled operations of an operation set over a list of image
// files and writes each result through the output writer, or, as a preview, runs them once on
// the loaded input image without writing. It is bound to the frame the batch wizard was opened
// from and that frame's catalog data, and reports what it does to a sink (the wizard's progress
// page), which stops a run with Cancel.
//
// A batch run works on several files at once, each file on a worker of its own inside its share
// of the processors, yet everything the outside sees keeps input order: notifications, the output
// option's records and log, and the writes. A file's notifications wait while an earlier file is
// still going and are delivered, with its output written, once that one is done.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BatchEngine/BatchEngineCallbackParam.h"
#include "BatchEngine/BatchOutputWriter.h"
#include "BatchOperations/BatchBaseFilter.h"
#include "Data/DirRefTable.h"
#include "Foundation/ThreadStore.h"

class CBatchProfile;
class CBatchProOperation;
class CBrowserOptions;
class CDataManager;
class COptions;
class IBrowser;
class Image;

// The engine's quit records are the foundation's thread store; the engine joins its own workers.
using CBatchEngineThreadManager = CThreadStore;

class CBatchEngine {
public:
    // Invoke's actions.
    enum Action : int { kStartPreview = 1, kStop = 2, kStartBatch = 3, kStopAndWait = 4 };
    // The engine's mode.
    enum Mode : int { kIdle = 0, kPreview = 5, kBatch = 6 };
    // Where the fourteen filters sit; ids 0 to 12 are the operations' own, 13 the pass-through.
    static constexpr int kThruFilter = 13, kFilterCount = 14;
    // Log texts of the engine's own entries.
    static constexpr unsigned kInputTitleID = 21019, kNoCopyID = 21020, kStopTitleID = 21021, kNoInputID = 21022,
                              kStoppedID = 21023, kNoOutputID = 21034, kFormatTitleID = 21035,
                              kFormatFailedID = 21036;
    // The record status of a file that was read, and of one that failed.
    static constexpr int32_t kStatusRead = 0, kStatusFailed = 5;

    // Neither is owned.
    CBatchEngine(IBrowser* frame, CDataManager* data);
    // Stops every worker and joins it.
    ~CBatchEngine();
    CBatchEngine(const CBatchEngine&) = delete;
    CBatchEngine& operator=(const CBatchEngine&) = delete;

    IBrowser* GetFrame() const { return m_pFrame; }
    CDataManager* GetDataManager() const { return m_pData; }

    // ---- The file list (user-interface thread, between runs) ------------------------------
    // An empty handle is not added.
    void AddFile(const DirEntryRefCountPtr& item);
    void ClearFiles();
    int GetFileCount() const { return m_files.GetCount(); }
    // The empty handle out of range.
    DirEntryRefCountPtr GetFile(int index) const { return m_files.GetAt(index); }
    // The file whose notifications are being delivered now; -1 before the first.
    int GetCurrentFileIndex() const { return m_nCurrentFileIndex.load(std::memory_order_acquire); }

    // ---- The operation set ----------------------------------------------------------------
    // Binds the operation set (not owned) and rebuilds the preview list; refused while a run
    // goes, so that no worker has its settings swapped under it.
    void SetProfile(CBatchProfile* profile);
    CBatchProfile* GetProfile() const { return m_pProfile; }
    // The operation the user interface shows (any thread).
    void SetHighlightedOperation(int id);
    int GetHighlightedOperation() const { return m_nHighlighted.load(std::memory_order_acquire); }

    // ---- Running --------------------------------------------------------------------------
    // Starts a preview (1) or a batch run (3) after stopping and joining any earlier run, or
    // stops (2) or stops and joins (4). Without a sink nothing happens.
    void Invoke(int action, IBatchEngineSink* sink);
    // Asks every worker to stop at its next step or progress report; any thread, without waiting.
    void Cancel();
    bool IsCancelled() const;
    // Waits until the running workers have ended (user-interface thread; never from the sink).
    void Wait();
    int GetMode() const { return m_nMode.load(std::memory_order_acquire); }

    // Where a run's added and replaced items go (not owned; null: nowhere).
    void SetResults(FileOperationResults* results) { m_writer.SetResults(results); }
    // The last run's files by their records (between runs): those written, replaced or kept
    // (status 0 or 4) and those that failed or were never reached. With the results' added
    // table these are what the viewer's batch hand-off reports. Nothing before the first run.
    void GetRunTables(CDirRefTable& processed, CDirRefTable& failed) const;
    // Whether the last run wrote catalog data (categories among it) into an output's item.
    bool GetCategoriesChanged() const { return m_bCategoriesChanged.load(std::memory_order_acquire); }
    // Asks about existing output files (not owned; it outlives the engine or is taken back with
    // null). A stop answers "skip": it cancels a question being asked and keeps new ones from
    // being asked.
    void SetPrompt(IBatchPrompt* prompt) { m_pPrompt = prompt; }

    // Files a batch run works on at once: 0 (the default) lets the engine choose from the
    // processors and the memory the decoded inputs need.
    void SetWorkerCount(int workers) { m_nWorkerCount = workers; }
    // The memory a run may give decoded images; 0 (the default) is half the machine's.
    void SetMemoryBudget(uint64_t bytes) { m_nMemoryBudget = bytes; }
    // Whether a run whose first operation is a resize may decode its files smaller (on by
    // default); the result stays within a JPEG encoder's loss of the full-size path.
    void SetShrinkOnLoad(bool on) { m_bShrinkOnLoad = on; }
    // Whether a batch run keeps, for each file it makes a final image of, a copy of its source
    // reduced to fit `longestSide` pixels each way (0, the default, keeps none): what a progress
    // window shows beside the result. A run frees each full-size source once the file is done.
    void SetRunSourceSide(int longestSide) { m_nRunSourceSide.store(std::max(longestSide, 0), std::memory_order_release); }
    // Replaces the filter of an operation id (0 to 12, 13 the pass-through); each worker runs a
    // clone of it.
    void SetFilter(int id, std::unique_ptr<CBatchBaseFilter> filter);
    // The filter of an operation id (0 to 13) for the user interface's size rules; null otherwise.
    const CBatchBaseFilter* GetFilter(int id) const { return id >= 0 && id < kFilterCount ? m_filters[id].get() : nullptr; }

    // ---- Images for the user interface (any thread) -------------------------------------
    CDIBPtr GetFinalImage() const;
    CDIBPtr GetInputImage() const;
    CDIBPtr GetProcessedImage() const;
    CDIBPtr GetBaseImage() const;
    // The reduced source of the file whose final image a batch run made available last, and that
    // source's full size (null, 0 × 0 before one or without `SetRunSourceSide`).
    CDIBPtr GetRunSourceImage(SIZE* fullSize = nullptr) const;

    // Decodes the file for the preview (16 bits per channel where the file has them, develop
    // settings for RAW items) and keeps it as the input image; the same path again reuses it.
    // Null when the file is missing or cannot be decoded. Not while a run goes.
    CDIBPtr LoadInputImage(const DirEntryRefCountPtr& item);

    // Runs the step of one operation id (any other id: the pass-through step) on `image` with the
    // bound set's settings, as a batch run does, outside any run: 1 with the step's output and
    // the reference size carried through the operation's size rule, else 0.
    int RunSingleStep(int id, const CDIBPtr& image, SIZE& reference, CDIBPtr& output);

    // ---- The preview's operation list -----------------------------------------------------
    // The nearest enabled operation at or before the highlighted one in the preview list; -1 when
    // none or when the highlighted id is not in the list.
    int FindHighlightedOperation() const;
    // The nearest enabled operation strictly before the highlighted one; -1 when none, -2 when
    // the highlighted id is not in the list.
    int FindOperationBeforeHighlighted() const;
    // The MD5 of the settings of the enabled operations before the highlighted one; "-1" when the
    // highlighted id is not in the list.
    std::wstring GetPreviewKey() const;

    // The output's path and the writing of one result, as the output writer does them.
    bool GetOutputPath(int fileIndex, const std::wstring& inputPath, std::wstring& outputPath) {
        return m_writer.GetOutputPath(fileIndex, inputPath, outputPath);
    }
    int WriteOutput(const CDIBPtr& finalImage, Image* source, const std::wstring& inputPath, int fileIndex) {
        return m_writer.WriteOutput(finalImage, source, inputPath, fileIndex);
    }
    CBatchOutputWriter& GetOutputWriter() { return m_writer; }

private:
    struct Filters;
    struct Pending;
    struct FileJob;
    struct Run;
    class StopAwarePrompt;

    void TakeOptions();
    void StartBatch(IBatchEngineSink* sink);
    void StartPreview(IBatchEngineSink* sink);
    void StopAll(bool wait);

    // Batch run.
    void BatchThreadProc(Run& run);
    bool RefuseWithoutOverlayPicture(Run& run);
    void WorkOnFiles(Run& run, Filters& filters);
    int AllowedWorkers(const Run& run) const;
    void LoadFile(Run& run, FileJob& job);
    void ProcessFile(Run& run, FileJob& job, Filters& filters);
    void RunOperationList(Run& run, FileJob& job, Filters& filters, const std::vector<std::wstring>& names);
    void FinishFile(Run& run, std::unique_ptr<FileJob> job);
    void CommitFile(Run& run, FileJob& job);
    void KeepShownSource(FileJob& job) const;

    // Preview run.
    void PreviewThreadProc(Run& run);
    void RunPreview(Run& run, FileJob& job);

    // One operation step on the job's working image.
    int RunStep(Run& run, FileJob& job, Filters& filters, int id);
    bool ConvertToOutputFormat(Run& run, FileJob& job, CDIBPtr& image);

    // Notifications and the output option's records and log, in input order.
    void Notify(Run& run, FileJob& job, int action);
    void AddRecord(Run& run, FileJob& job);
    void SetStatus(Run& run, FileJob& job, int32_t status);
    void Log(Run& run, FileJob& job, unsigned kind, const std::wstring& title, const std::wstring& message);
    void NotifyRun(Run& run, int action);
    void SendKilled(Run& run);
    void Post(Run& run, FileJob& job, Pending item);
    void Deliver(Run& run, const Pending& item);
    void FlushRecords(Run& run);
    static int ProgressCallback(void* context, int done, int total);

    void RebuildPreviewList();

    IBrowser* m_pFrame;
    CDataManager* m_pData;
    COptions* m_pOptions = nullptr;
    CBatchOutputWriter m_writer;
    IBatchPrompt* m_pPrompt = nullptr;
    std::unique_ptr<StopAwarePrompt> m_stopAwarePrompt;

    // Created at reset in the order thru, crop, resize, rotate, exposure, LCE, channel mixer,
    // sepia, vignette, color, sharpness, text overlay, noise removal, image overlay; kept by id.
    std::unique_ptr<CBatchBaseFilter> m_filters[kFilterCount];
    std::unique_ptr<Filters> m_previewFilters;  // the preview worker's, kept for their caches

    CDirRefTable m_files;
    std::atomic<int> m_nCurrentFileIndex{-1};
    std::atomic<int> m_nHighlighted{-1};
    std::atomic<int> m_nMode{kIdle};
    CBatchProfile* m_pProfile = nullptr;
    // The preview list: (settings, id) in the operation table's order.
    std::vector<std::pair<CBatchProOperation*, int>> m_previewList;
    int m_nWorkerCount = 0;
    bool m_bShrinkOnLoad = true;
    uint64_t m_nMemoryBudget = 0;
    std::atomic<bool> m_bCategoriesChanged{false};
    bool m_bRunStarted = false;  // a batch run was started (user-interface thread)

    mutable std::mutex m_imageLock;  // the images below
    CDIBPtr m_input, m_final, m_processed, m_base;
    CDIBPtr m_runSource;
    SIZE m_runSourceSize{0, 0};
    std::atomic<int> m_nRunSourceSide{0};
    SIZE m_baseReference{0, 0};     // the reference size that goes with the base image
    std::wstring m_strSourcePath;   // the input image's path
    std::wstring m_strPreviewKey;   // the settings the base image was made with

    CBatchEngineThreadManager m_threads;
    mutable std::mutex m_runLock;      // m_run and m_thread
    std::shared_ptr<Run> m_run;        // the run going or last gone
    std::thread m_thread;              // its first worker, which joins the others
};
