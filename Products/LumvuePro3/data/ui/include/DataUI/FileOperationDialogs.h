// The program's windows for file operations: the progress window of copies, moves and
// extractions with its two questions (a target that exists, an error), and the messages and
// yes-or-no questions of deletes and renames. InitFileOperationCallbacks fills a request's ten
// user-interface callbacks with them; every message goes through ShowMessageBox.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include <wx/dialog.h>

#include "Data/FileOperation.h"

class COptions;
class wxGauge;
class wxStaticText;
class wxTimer;
class wxWindowDisabler;

// The progress and question window of one copy, move, link or extraction. The request's progress
// callback (Notify) drives it: it pumps the dialog's events between two reports, so that Cancel is
// heard, answers a target that exists (sticky answers from "MoveCopyCollideAction", else the
// replace dialog) and asks how to go on after a system error. The dialog shows itself only at the
// first tick of a 500 ms timer, so that short operations never show it.
class CFileOperationProgress {
public:
    // Kinds: 0 copy, 1 move, 2 link, 3 another operation, 4 silent (no title, no timer), 5 extract.
    enum Kind { kCopy = 0, kMove = 1, kLink = 2, kOther = 3, kSilent = 4, kExtract = 5 };

    CFileOperationProgress() = default;
    ~CFileOperationProgress();
    CFileOperationProgress(const CFileOperationProgress&) = delete;
    CFileOperationProgress& operator=(const CFileOperationProgress&) = delete;

    // Reads the collision setting, creates the modeless dialog and disables every other top window.
    bool Create(wxWindow* owner, int kind, CDataManager* manager, COptions* options);
    // Enables the other windows again and destroys the dialog.
    void Close();
    // The callback: 1 (or 2 for a collision or error that goes on) to go on, 0 to stop, -1 to skip.
    int32_t Notify(FileOperationProgress* record);

    // The timer's tick: shows the dialog when it is still hidden.
    void OnTimer();
    void Cancel() { m_cancelled = true; }
    bool WasCancelled() const { return m_cancelled; }
    wxDialog* GetDialog() const { return m_dialog; }
    wxGauge* GetOverallBar() const { return m_overall; }
    wxGauge* GetFileBar() const { return m_file; }
    wxStaticText* GetText(int id) const;

private:
    int32_t Progress(const FileOperationProgress& record);
    int32_t Collision(FileOperationProgress& record);
    int32_t Error(const FileOperationProgress& record);

    COptions* m_options = nullptr;
    wxWindow* m_owner = nullptr;
    wxDialog* m_dialog = nullptr;
    wxGauge* m_overall = nullptr;
    wxGauge* m_file = nullptr;
    wxStaticText* m_operation = nullptr;
    wxStaticText* m_source = nullptr;
    wxStaticText* m_target = nullptr;
    wxStaticText* m_remaining = nullptr;
    wxTimer* m_timer = nullptr;
    wxWindowDisabler* m_disabler = nullptr;
    int m_kind = 0;
    CDataManager* m_manager = nullptr;
    bool m_cancelled = false;
    bool m_replaceAll = false, m_renameAll = false, m_skipAll = false;
    std::chrono::steady_clock::time_point m_lastPump{};
};

// What asks about a target that exists: the replace dialog unless a test puts its own in place.
// Gets the source item, the target path (in: the folder; out: the final path for 3749), the
// suggested name and the apply-to-all state to fill; returns the dialog's end code.
using ReplaceFileQuestion = std::function<int(wxWindow* parent, const DirEntryRefCountPtr& source, std::wstring& target,
                                              const std::wstring& suggested, int& applyToAll)>;
ReplaceFileQuestion SetReplaceFileQuestion(ReplaceFileQuestion question);

// Fills the ten user-interface callbacks of `request` with the program's windows; `owner`
// becomes the request's owner window unless it has one.
void InitFileOperationCallbacks(CFileOperationRequest& request, wxWindow* owner);
// Installs the same windows for every request that comes without callbacks (the program's
// start-up); RemoveFileOperationWindows takes them out again at its end.
// `options` (kept, may be null) gives the windows their settings.
void InstallFileOperationWindows(COptions* options = nullptr);
void RemoveFileOperationWindows();
// The data layer's messages (its ShowMessage hook): text `id` with `argument` in place of its
// "%s"; an extraction that stopped is a warning under its own caption. From another thread the
// message is queued for the user-interface thread.
void ShowDataMessage(int32_t id, const std::wstring& argument);
// What cancels the background work on an item before it is deleted; the browsers' background
// engine installs it. Without one nothing is cancelled.
void SetFileOperationTaskCanceller(void (*canceller)(const DirEntryRefCountPtr& item));
// The progress callback that the progress window installs: the window's answers in the engine's
// codes (a skipped collision leaves the target, 3; an ignored error skips the piece, 2).
int32_t FileOperationProgressCallback(FileOperationProgress* progress);
