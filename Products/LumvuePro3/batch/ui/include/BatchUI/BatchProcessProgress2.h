// The batch wizard's third page: it hands the operation set to the batch engine, starts the run
// over the files and follows it, with three bars (files, the current file's operations, the
// current operation), the file and operation on hand, the time left and the current file's
// result beside its source; when the engine stops it moves on to the finish page by itself.
// Back, Next and Cancel stop the engine.
//
// The engine's workers hand every notification to the page and wait until the user-interface
// thread has handled it; once a stop is asked for they no longer wait, so that the stop may join
// them. While the page asks whether to stop, the run holds at its workers' next notification:
// what the user sees when he presses Cancel is what the run has done when he answers, and a
// "yes" leaves no file that was written while he read the question.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "BatchEngine/BatchEngineCallbackParam.h"
#include "BatchUI/BatchProcessPages.h"
#include "BatchUI/OutputFileExistMessageBox.h"
#include "BatchWizard/BatchRunReport.h"
#include "FoundationUI/UiThread.h"
#include "ImageLib/DIB.h"

class BatchProfileManager;
class CBatchContext;
class CBatchEngine;
class CDirRefTable;
class IBrowser;
class CEditDIBView;
class wxGauge;
class wxStaticText;

// A run the page started: how to stop it and how to wait for its end.
struct BatchRunControl {
    std::function<void()> stop;
    std::function<void()> wait;
};

class CBatchProcessProgress2 : public CBatchProcessPage, public IBatchEngineSink {
public:
    // The page's controls.
    enum : int {
        kOverallBar = 3735,
        kOperationsBar = 3667,
        kOperationBar = 11055,
        kFilesText = 11057,
        kFileText = 11058,
        kOperationText = 11059,
        kFinalView = 11062,
        kSourceView = 11063,
        kTimeText = 11152,
    };
    // The engine's answers: go on, stop.
    static constexpr int kGoOn = 1, kStop = 7;

    CBatchProcessProgress2(wxWizard* wizard, IBrowser* frame, CBatchContext* context, CDirRefTable* items);
    ~CBatchProcessProgress2() override;

    // Starts the batch run of `engine` that notifies `sink`: the engine's own unless a test plays
    // one. The old starter.
    using RunStarter = std::function<BatchRunControl(CBatchEngine& engine, IBatchEngineSink& sink)>;
    static RunStarter SetRunStarter(RunStarter starter);
    // What the page does without one: the engine's batch run, keeping each file's source reduced
    // for the page's view.
    static BatchRunControl StartEngineRun(CBatchEngine& engine, IBatchEngineSink& sink);

    // A worker's notification: handled on the user-interface thread while the worker waits;
    // after a stop it returns at once.
    void OnEngineNotification(CBatchEngineCallbackParam record) override;
    // The page's answer on the user-interface thread: kStop once a stop was asked for (the record
    // then changes nothing), else kGoOn after the record was shown.
    int OnEngineNotify(const CBatchEngineCallbackParam& record);

    bool IsRunning() const { return m_running != 0; }
    bool IsStopRequested() const { return m_stopRequested.load(std::memory_order_acquire); }
    wxGauge* GetBar(int id) const;
    wxString GetText(int id) const;
    CEditDIBView* GetFinalView() const { return m_finalView; }
    CEditDIBView* GetSourceView() const { return m_sourceView; }
    // Pixels still to process; -1 until the files are measured.
    double GetRemainingWork() const { return m_estimate.GetRemaining(); }

private:
    void OnSetActive();
    void OnPageChanging(wxWizardEvent& event);
    void OnCancel(wxWizardEvent& event);
    // The stop question, with the run held until it is answered; true for "yes".
    bool AskToStop();
    // Waits, on a worker, while the stop question is open and no stop was asked for.
    void WaitWhileAsking();
    // The run's settings kept as the last used preset.
    void KeepRunSettings(BatchProfileManager& manager);
    void StartRun();
    // Stops the run (the engine hears of it, no worker waits for this thread any more) and waits
    // for its end.
    void StopRun();
    void StartMeasuring();
    void StopMeasuring();
    void SetButtons(bool back, bool next);
    void SetText(int id, const wxString& text);
    void ShowTime(const BatchTimeText& text);
    void ShowImages();
    void ClearViews();
    CBatchEngine* Engine() const;

    IBrowser* m_frame;
    CBatchContext* m_context;
    CDirRefTable* m_items;
    wxGauge* m_overall = nullptr;
    wxGauge* m_operations = nullptr;
    wxGauge* m_operation = nullptr;
    CEditDIBView* m_finalView = nullptr;
    CEditDIBView* m_sourceView = nullptr;
    int m_running = 0;
    CDIBPtr m_sourceImage, m_finalImage;
    uint64_t m_fileStart = 0;      // milliseconds of the steady clock
    uint32_t m_lastFileTime = 0;   // milliseconds
    CBatchTimeEstimate m_estimate;
    std::atomic<bool> m_stopRequested{false};
    std::mutex m_askLock;
    std::condition_variable m_askChanged;
    bool m_asking = false;  // under m_askLock
    int m_filesDone = 0;
    UiWaitRelease m_release;
    // Asks about existing outputs for the run's workers; a stop answers it with "skip".
    CBatchOutputPrompt m_prompt{this, m_release};
    CBatchEngine* m_promptedEngine = nullptr;  // told of m_prompt, which goes with the page
    BatchRunControl m_run;
    std::thread m_measure;
    std::shared_ptr<std::atomic<bool>> m_measureCancel;
};
