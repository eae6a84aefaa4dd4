// The program's windows for file operations: the progress window of copies, moves and
// extractions with its two questions (a target that exists, an error), and the messages and
// yes-or-no questions of deletes and renames. InitFileOperationCallbacks fills a request's ten
// user-interface callbacks with them; every message goes through ShowMessageBox.
#pragma once

#include <cstdint>
#include <string>

#include <wx/dialog.h>

#include "Data/FileOperation.h"

class wxGauge;
class wxStaticText;

// The modeless progress window of one request; the request's progress callback drives it and
// pumps the window's events, so that its Cancel button is heard between two reports.
class CFileOperationProgressDlg : public wxDialog {
public:
    explicit CFileOperationProgressDlg(wxWindow* owner);

    // Shows the piece in hand and its share done; false once the user cancelled.
    bool Report(const FileOperationProgress& progress);
    void Cancel() { m_cancelled = true; }
    bool WasCancelled() const { return m_cancelled; }
    wxStaticText* GetItemText() const { return m_item; }
    wxGauge* GetGauge() const { return m_gauge; }

private:
    wxStaticText* m_item = nullptr;
    wxGauge* m_gauge = nullptr;
    bool m_cancelled = false;
};

// Fills the ten user-interface callbacks of `request` with the program's windows; `owner`
// becomes the request's owner window unless it has one.
void InitFileOperationCallbacks(CFileOperationRequest& request, wxWindow* owner);
// Installs the same windows for every request that comes without callbacks (the program's
// start-up); RemoveFileOperationWindows takes them out again at its end.
void InstallFileOperationWindows();
void RemoveFileOperationWindows();
// The data layer's messages (its ShowMessage hook): text `id` with `argument` in place of its
// "%s"; an extraction that stopped is a warning under its own caption. From another thread the
// message is queued for the user-interface thread.
void ShowDataMessage(int32_t id, const std::wstring& argument);
// What cancels the background work on an item before it is deleted; the browsers' background
// engine installs it. Without one nothing is cancelled.
void SetFileOperationTaskCanceller(void (*canceller)(const DirEntryRefCountPtr& item));
// The progress callback that the progress window installs: reports go to the window, a target
// that exists asks Yes (replace, 2), No (leave it, 3) or Cancel (0), an error asks Retry (1),
// Ignore (skip, 2) or Abort (0).
int32_t FileOperationProgressCallback(FileOperationProgress* progress);
