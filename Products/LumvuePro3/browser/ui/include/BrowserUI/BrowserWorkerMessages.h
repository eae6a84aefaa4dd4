// What the watchers of the shown folders and the mount table post to the browser frame, and the
// frame's start-up checks: a folder reported changed is brought in line with the disk once it is
// quiet, a drive event refreshes what the frame shows of the drive, once per event. It owns no
// command.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/timer.h>

#include "Browser/WorkerRules.h"
#include "BrowserUI/BrowserCommandGroup.h"

class CMountWatcher;

class CWorkerMessages : public CBrowserCommandGroup {
public:
    // Binds the folder watchers' reports, their timer and the drive events on the frame.
    explicit CWorkerMessages(IBrowserCommandHost& host);
    ~CWorkerMessages() override;
    const char* Name() const override { return "worker messages"; }
    std::vector<CommandRange> Commands() const override { return {}; }
    void Run(wxCommandEvent& event) override { event.Skip(); }

    // The start-up step's checks: the first run's work, the reminders, the start-up wizard.
    void RunStartupChecks();
    // The mount table's changes reach the frame as drive events, from the start-up step until
    // StopWatchingMounts (at the close).
    void StartWatchingMounts();
    void StopWatchingMounts();
    // No report waits for its refresh any more (the frame goes).
    void StopChangedFoldersTimer() { changedFoldersTimer_.Stop(); }

    const ChangedFolderQueue& ChangedFolders() const { return changedFolders_; }
    bool IsChangedFoldersTimerRunning() const { return changedFoldersTimer_.IsRunning(); }
    int FolderSyncs() const { return folderSyncs_; }
    int DriveEventsHandled() const { return driveEventsHandled_; }
    bool IsWatchingMounts() const { return mountWatcher_ != nullptr; }
    // What the start-up step decided to do.
    const StartupPlan& GetStartupPlan() const { return startupPlan_; }
    // The news and update service's upload of a sign-up (true when it took it); none: no service.
    void SetSignupUpload(std::function<bool(const std::wstring& xml)> upload) { signupUpload_ = std::move(upload); }

private:
    void RefreshChangedFolders();
    void OnDriveEvent(const std::wstring& path, int32_t code);

    // The folders reported and not refreshed yet; the timer waits for them to be quiet.
    ChangedFolderQueue changedFolders_;
    wxTimer changedFoldersTimer_;
    DriveEventFilter driveEvents_;
    int driveEventsHandled_ = 0;
    int folderSyncs_ = 0;
    StartupPlan startupPlan_;
    std::function<bool(const std::wstring& xml)> signupUpload_;
    // It posts to the frame from its thread: stopped before the frame goes.
    std::unique_ptr<CMountWatcher> mountWatcher_;
};
