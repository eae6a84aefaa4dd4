// How the maintenance wizards' workers drive the progress page: the page's messages (ids are
// WM_USER + the numbers the pages have always used), the page's rows and bar as plain state, the
// link through which workers and catalog callbacks post to the page, the run state one wizard
// run shares with its callbacks (the completion semaphore, the result code, the phase map), the
// progress callbacks' helper and the worker thread. Workers never touch a window: they post.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "Foundation/ThreadLib.h"
#include "Maintenance/MaintenanceWizard.h"

inline constexpr int kProgressWmUser = 1024;

// The messages besides the rows' (rows: ProgressRowMessage).
enum ProgressMessageId : int {
    kProgressStatusText = kProgressWmUser + 18,      // the text, or none for an empty line
    kProgressAdvanceBar = kProgressWmUser + 19,      // position: forward only, 0 ignored
    kProgressRowRunning = kProgressWmUser + 20,      // row in `row`
    kProgressRowDone = kProgressWmUser + 21,
    kProgressRowFailed = kProgressWmUser + 22,
    kProgressShowBar = kProgressWmUser + 23,         // shown, at 0
    kProgressShowStatus = kProgressWmUser + 24,
    kProgressHideBar = kProgressWmUser + 25,
    kProgressHideStatus = kProgressWmUser + 26,
    kProgressTextAndPosition = kProgressWmUser + 27, // the text when it differs, a non-zero position
    // Ours: what the workers once did to the windows themselves.
    kProgressSetRange = kProgressWmUser + 40,        // position = the bar's end
    kProgressWorkerDone = kProgressWmUser + 41,      // the sheet goes on to the finish page
    kProgressWorkerRefused = kProgressWmUser + 42,   // the sheet allows Back only, Cancel again
    kProgressTell = kProgressWmUser + 43,            // a message box of string `position`, with OK
};

enum class ProgressRowState : int { running = 0, done = 1, failed = 2 };
inline constexpr int kProgressRows = 7;
// The message of row 0-6 in a state: WM_USER + 3 × row + state, row 6 at WM_USER + 28.
int ProgressRowMessage(int row, ProgressRowState state);

// The status icons.
enum ProgressStepIcon : int { kStepNoIcon = 0, kStepRunningIcon = 6056, kStepDoneIcon = 6057, kStepFailedIcon = 6058 };

// One posted message; it owns its text, so a message that is dropped frees it.
struct ProgressMessage {
    ProgressMessage(int id = 0, int row = 0, int position = 0, std::optional<std::wstring> text = std::nullopt)
        : id(id), row(row), position(position), text(std::move(text)) {}
    int id = 0;
    int row = 0;
    int position = 0;
    std::optional<std::wstring> text;
};

// The page's rows, bar and status line, changed only by messages.
class CProgressPageModel {
public:
    struct Row {
        unsigned label = 0;  // 0: hidden with its icon
        int icon = kStepNoIcon;
        bool operator==(const Row&) const = default;
    };
    // What a message changed.
    enum Change : unsigned { kNothing = 0, kRowChanged = 1, kBarChanged = 2, kTextChanged = 4, kShownChanged = 8 };

    // The rows of the state's kind and options; kind 3 enters each label in `phases` with its row.
    void LayOut(const MaintenanceWizardState& state, std::map<unsigned, int>* phases = nullptr);
    unsigned Apply(const ProgressMessage& message);

    const Row& RowAt(int row) const { return m_rows[size_t(row)]; }
    int ShownRows() const;
    bool BarShown() const { return m_barShown; }
    int BarPosition() const { return m_barPosition; }
    int BarRange() const { return m_barRange; }
    bool StatusShown() const { return m_statusShown; }
    const std::wstring& StatusText() const { return m_statusText; }

private:
    Row m_rows[kProgressRows];
    bool m_barShown = false, m_statusShown = true;
    int m_barPosition = 0, m_barRange = 100;
    std::wstring m_statusText;
};

// The way from workers to one page. The page hands `deliver` (which queues the message for the
// user-interface thread) and detaches before it dies; a post after that is dropped.
class CProgressPageLink {
public:
    using Deliver = std::function<void(ProgressMessage&& message)>;
    explicit CProgressPageLink(Deliver deliver) : m_deliver(std::move(deliver)) {}
    // False when the page is gone.
    bool Post(ProgressMessage message);
    bool PostRow(int row, ProgressRowState state) { return Post({ProgressRowMessage(row, state)}); }
    // The status line's text and the bar's position (0 leaves the bar where it is).
    bool PostText(const std::wstring& text, int position) { return Post({kProgressTextAndPosition, 0, position, text}); }
    bool ShowBar(bool shown) { return Post({shown ? kProgressShowBar : kProgressHideBar}); }
    bool ShowStatus(bool shown) { return Post({shown ? kProgressShowStatus : kProgressHideStatus}); }
    bool Tell(unsigned stringID) { return Post({kProgressTell, 0, int(stringID)}); }
    void Detach();

private:
    std::mutex m_mutex;
    Deliver m_deliver;
};
using ProgressPageHandle = std::shared_ptr<CProgressPageLink>;

// What one wizard run shares with the callbacks of its requests; process-wide, one run at a time.
struct MaintenanceRunState {
    // Released by the callback that saw a request's end; the worker waits on it.
    ThreadLib::Semaphore completion{0, 1};
    std::atomic<int> resultCode{513};
    // Kind 3: which row a phase's string is shown in, and the last phase's character.
    std::map<unsigned, int> phases;
    wchar_t lastPhase = 0;
    int optimizeFlags = 0;  // 7 when optimising
};
MaintenanceRunState& MaintenanceRun();
// A run starts: result code 513, the semaphore at 0, the phases cleared.
void BeginMaintenanceRun();

// The progress report of a request's callback: status 513 is success.
inline constexpr int kReportSucceeded = 513;
// A callback's report as text: on success the text and the report's position go to the page
// and a final report releases the semaphore; any other status becomes the run's result code
// and releases it at once. Answers 0 (the engine goes on).
int PostProgressText(int status, int position, CProgressPageLink* page, const std::wstring& text, bool final);

// Holds the catalog exclusively for a worker: taken on construction, released on every path.
class CMaintenanceCatalogLock {
public:
    CMaintenanceCatalogLock(const std::function<int()>& lock, std::function<void()> unlock);
    ~CMaintenanceCatalogLock();
    CMaintenanceCatalogLock(const CMaintenanceCatalogLock&) = delete;
    CMaintenanceCatalogLock& operator=(const CMaintenanceCatalogLock&) = delete;
    bool Held() const { return m_code == kReportSucceeded; }
    int Code() const { return m_code; }

private:
    int m_code = 0;
    std::function<void()> m_unlock;
};

// What a worker gets: the page and the state. The worker of a kind answers 1 when it ran (the
// export may refuse, which keeps the user on the progress page to go Back).
struct MaintenanceWorkerContext {
    ProgressPageHandle page;
    MaintenanceWizardState* state = nullptr;
    // A step that could not take the catalog: its row failed, the result flag 1.
    void FailStep(int row) const;
};
using MaintenanceWorker = std::function<int(MaintenanceWorkerContext& context)>;
// The kinds' workers are registered by their libraries (and by tests); a kind without one
// fails its run.
void SetMaintenanceWorker(int kind, MaintenanceWorker worker);
MaintenanceWorker FindMaintenanceWorker(int kind);

// The worker thread's body: runs the kind's worker, then tells the page to go on (or, for an
// export that refused, to let the user go Back). It owns the context.
void MaintenanceWorkerThread(std::unique_ptr<MaintenanceWorkerContext> context);
// One thread per run.
std::thread StartMaintenanceWorker(std::unique_ptr<MaintenanceWorkerContext> context);
