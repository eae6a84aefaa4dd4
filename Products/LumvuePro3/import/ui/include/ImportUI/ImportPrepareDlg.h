// The small modal window shown while an import source is prepared: a text and the running snake,
// and Cancel. The preparation (the session made, its source listed and paired) runs on a worker
// of the window; its end comes back as a posted result, OK when it finished, Cancel when it was
// cancelled or failed.
//
// Threads: the worker never touches the window; Cancel only sets the session's cancel flag and
// joins the worker, with no lock of ours taken.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

#include <wx/dialog.h>
#include <wx/timer.h>

class CEZSnakeCtrl;
class CImportSession;
class wxStaticText;

// What the window prepares through (the import dialog).
class IImportPreparation {
public:
    virtual ~IImportPreparation() = default;
    // On the prepare worker: makes the session, hands it to `made` as soon as it exists (before
    // its source is listed, so that a cancel reaches the listing), then lists the source.
    virtual void CreateSession(const std::function<void(CImportSession&)>& made) = 0;
};

class CImportPrepareDlg : public wxDialog {
public:
    static constexpr int kSnakeId = 22018, kTextId = 22019, kCancelId = 22023;
    static constexpr int kFinishedMessage = 10001, kCancelledMessage = 10002;
    static constexpr unsigned kTemplateId = 22018, kPreparingText = 220, kCancellingText = 283;
    static constexpr int kSnakeLength = 40, kSnakeRange = 150, kSnakeStep = 1, kTimerMilliseconds = 10;

    CImportPrepareDlg(wxWindow* parent, IImportPreparation* owner);
    ~CImportPrepareDlg() override;

    // Starts the worker and runs modally: wxID_OK when the preparation finished, wxID_CANCEL
    // when it was cancelled or failed.
    int ShowModal() override;
    // What the Cancel button and the close box do; a second press finds the worker ended.
    void Cancel();
    bool IsWorkerRunning() const { return m_worker.joinable(); }
    // The preparation has finished, uncancelled: its result is on its way.
    bool IsPrepared() const { return m_state.load() == kFinished; }
    CEZSnakeCtrl* GetSnake() const { return m_snake; }

private:
    enum State : int { kRunning, kCancelling, kFinished };
    void Work();
    void Join();

    IImportPreparation* m_owner;
    CEZSnakeCtrl* m_snake = nullptr;
    wxStaticText* m_text = nullptr;
    wxTimer m_timer;
    std::thread m_worker;
    // Published by the worker as soon as it exists; the cancel and the worker's end meet through
    // the state, so that a cancel either reaches the session or finds the preparation finished.
    std::atomic<CImportSession*> m_session{nullptr};
    std::atomic<int> m_state{kRunning};
};
