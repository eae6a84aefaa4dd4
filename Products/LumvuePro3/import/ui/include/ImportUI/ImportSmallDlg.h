// The small window that stays up while an import runs in the background: the picture of the file
// being copied, a bar and "n of N"; it minimises into the frame's status bar with a short
// animation, asks before it stops the import, and at the end lists the errors and offers to
// browse the imported files. From the hand-over on it owns the session and deletes it when it
// goes, once the task has left the engine.
//
// Threads: the session notifies on the import worker. The worker decodes the next picture (into
// `preview`, under its lock) and posts; the picture, the bar and the text change only on the
// user-interface thread, and every window operation asserts that it runs there.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include <wx/bitmap.h>
#include <wx/dialog.h>
#include <wx/font.h>
#include <wx/timer.h>

#include "Foundation/Observer.h"
#include "Import/ImportBackgroundTask.h"
#include "Import/ImportPreview.h"
#include "ImportUI/ImportErrorDlg.h"

class CBackgroundEngine;
class CLumvueStatusBar;
class CVykProgress;
class wxFrame;
class wxStaticText;

// Posted by the worker's end notice.
wxDECLARE_EVENT(IMPORT_IMPORT_COMPLETE, wxCommandEvent);

class CImportSmallDlg : public wxDialog, public Observer, public IImportProgressWindow {
public:
    // The bar takes 21638: the toolkit refuses window ids from 32767 on.
    static constexpr int kMinimiseId = 21631, kProgressTextId = 21634, kBarPlaceId = 21637, kPictureId = 21639,
                         kDoneTitleId = 21640, kDoneTextId = 21641, kBarId = 21638;
    static constexpr unsigned kProgressText = 21653, kStopQuestionText = 21547, kCaptionText = 2, kTitleText = 21649,
                              kMinimiseText = 21643, kStopText = 21644, kBrowseText = 21645, kCloseText = 21646,
                              kDoneTitleText = 21647, kDoneText = 21648;
    static constexpr int kAnimationSteps = 15, kAnimationMs = 15, kAnimationLockMs = 2000;
    static constexpr int kTaskEndPolls = 50, kTaskEndPollMs = 100;
    static constexpr const char* kLayeredWindowName = "LumvueImportDialogLayeredWindow";

    // Takes the session (may be null) and observes it.
    CImportSmallDlg(CImportSession* session, wxWindow* parent);
    ~CImportSmallDlg() override;

    void SetStatusBarPane(CLumvueStatusBar* statusBar, int paneId);
    CImportSession* GetSession() override { return m_session; }
    // The engine (null: the one the data layer's hook gives) and the task of the import.
    void SetEngine(CBackgroundEngine* engine) { m_engine = engine; }
    // As the import dialog hands the import over: a task over this window, stored in the session
    // and given to the engine. False when the engine does not take it.
    bool StartImport();
    void Restore() override;
    // Asked by a frame that is being closed: 1 lets it close (the import is stopped, and the frame
    // is closed again once the task has ended), 0 keeps it.
    int ConfirmStop(wxWindow* frameWindow);

    int32_t Update(Observable* source, UpdateType* update) override;
    void OnRunSkipped() override;

    void UpdateProgress(int n);
    // The worker's part: the current file's picture (else the last imported one's) into `preview`.
    void RefreshPreview();
    // Repaints the picture box; a smaller picture than the last clears the box first.
    void DrawPreview();
    void AnimateHide();
    void AnimateRestore();
    // The animation's corner at `step` of 15, from `start` to `target`.
    static wxPoint AnimationPosition(wxPoint start, wxPoint target, int step);
    // 1 when the import was cancelled. Clears the session's task, cancels it and waits (at most
    // 50 x 100 ms) for the engine to drop it; a task the engine no longer has has ended.
    int WaitForTaskEnd();

    // State for tests and the frame.
    int GetCounter() const { return m_counter.load(); }
    bool IsDone() const { return m_done != 0; }
    bool IsAnimating() const { return m_animating != 0; }
    int GetStep() const { return m_step; }
    wxFrame* GetLayeredWindow() const { return m_layered; }
    wxPoint GetAnimationStart() const { return m_start; }
    wxPoint GetAnimationTarget() const { return m_target; }
    CImportErrorDlg& GetErrorDialog() { return m_errorDialog; }
    CVykProgress* GetProgressBar() const { return m_bar; }
    ImportPreviewPlace GetLastDrawn() const;
    bool HasPreview() const;
    wxRect PictureBox() const;
    // Called with the layered window's place and size at every animation step.
    void SetAnimationStepHook(std::function<void(int step, wxPoint, wxSize)> hook) { m_stepHook = std::move(hook); }

    bool Destroy() override;

private:
    void Open();
    // The test event log's view of the window: shown or not, the count and where its Minimize
    // button is (window coordinates).
    void Tell(const char* event);
    void OnMinimise(wxCommandEvent& event);
    void OnStop(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnDrag(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnImportComplete(wxCommandEvent& event);
    void OnPreviewPosted();
    void PaintPicture(wxDC& dc);
    bool TakeAnimationLock();
    void StartAnimation();
    void ShowFrame(wxSize size);
    wxBitmap CaptureClient() const;
    void BrowseResults();
    void EndAnimation();
    CBackgroundEngine* Engine() const;
    static void AssertUiThread();

    CVykProgress* m_bar = nullptr;
    wxFont m_boldFont;
    mutable std::mutex m_previewLock;
    CDIBPtr m_preview;
    CImportSession* m_session;
    std::shared_ptr<CImportBackgroundTask> m_task;
    CBackgroundEngine* m_engine = nullptr;
    int m_done = 0;
    std::atomic<int> m_counter{0};
    ImportPreviewPlace m_lastDrawn;
    wxBitmap m_capture;
    wxFrame* m_layered = nullptr;
    int m_step = 0;
    int m_shrinking = 0;
    wxPoint m_target, m_start;
    std::timed_mutex m_animationMutex;
    std::unique_lock<std::timed_mutex> m_animationLock{m_animationMutex, std::defer_lock};
    CLumvueStatusBar* m_statusBar = nullptr;
    int m_paneId = 0;
    CImportErrorDlg m_errorDialog;
    int m_animating = 0;
    wxWindow* m_closeWindow = nullptr;
    wxTimer m_timer;
    wxWindow* m_picture = nullptr;
    wxStaticText* m_progressText = nullptr;
    bool m_observing = false;
    wxWindow* m_dragging = nullptr;
    wxPoint m_dragOffset;
    std::function<void(int, wxPoint, wxSize)> m_stepHook;
};
