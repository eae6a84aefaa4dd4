// The dialogs of the embedding of catalog information in files: the confirmation with its three
// choices, the progress of the worker (which writes on a thread of its own and reaches the dialog
// only through queued calls), the summary, and the error log that can be saved as text or CSV.
#pragma once

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <wx/dialog.h>

#include "Browser/EmbedErrorLog.h"

class CEmbedWorker;
class CVykProgress;
class wxCheckBox;
class wxListCtrl;
class wxStaticText;

// Texts of the dialogs.
inline constexpr unsigned kEmbedIntroText = 21698;
inline constexpr unsigned kEmbedSelectedFilesText = 21650, kEmbedSelectedFileText = 21651;
inline constexpr unsigned kEmbedFilesText = 21584, kEmbedFileText = 21585;
inline constexpr unsigned kEmbedRemoteFileText = 21586, kEmbedRemoteFilesText = 21588;
// "%d of %d files (%d%%)"; 21593 is the multiple-selection dialog's already.
inline constexpr unsigned kEmbedProgressText = 21599;
inline constexpr unsigned kEmbedLogTextFilter = 21823, kEmbedLogCsvFilter = 21824;
inline constexpr unsigned kEmbedHelpContext = 4001;

class CEmbedVykInfoDialog : public wxDialog {
public:
    static constexpr int kIncludeRemoteCheck = 21579, kWriteSidecarsCheck = 21580, kDontPromptCheck = 21587,
                         kCountText = 21582, kRemoteText = 21583, kIntroText = 21697;

    // `promptMode`: asked as the last frame closes (the do-not-ask box shows); `selectionMode`: the
    // selected items rather than the whole catalog.
    CEmbedVykInfoDialog(wxWindow* parent, int total, int remoteCount, bool includeRemote, bool dontPrompt,
                        bool promptMode, bool writeSidecars, bool selectionMode);

    // The boxes as the user left them, OK or Cancel.
    bool includeRemote, dontPrompt, writeSidecars;

    wxCheckBox* IncludeRemoteBox() const { return includeBox_; }
    wxCheckBox* DontPromptBox() const { return promptBox_; }
    wxCheckBox* WriteSidecarsBox() const { return sidecarBox_; }

private:
    void TakeBoxes();
    wxCheckBox *includeBox_ = nullptr, *promptBox_ = nullptr, *sidecarBox_ = nullptr;
};

// Runs the worker while it shows; ends with OK once the worker is done, with Cancel once a
// cancelled worker has stopped.
class CEmbedVykInfoInFiles : public wxDialog {
public:
    static constexpr int kProgressText = 21589, kCurrentFileText = 21590;

    CEmbedVykInfoInFiles(wxWindow* parent, CEmbedWorker& worker);
    ~CEmbedVykInfoInFiles() override;

    // Cancel: the worker stops before its next file, is waited for, and the dialog ends.
    void CancelRun();
    bool IsRunning() const { return thread_.joinable(); }
    CVykProgress* Progress() const { return progress_; }
    wxStaticText* ProgressText() const { return progressText_; }
    wxStaticText* CurrentFileText() const { return currentText_; }

    // The text of the progress after `done` of `total` files.
    static std::wstring ProgressLine(int done, int total);

private:
    void Start();
    void Stop();
    void OnProgress(int done);

    CEmbedWorker& worker_;
    std::thread thread_;
    CVykProgress* progress_ = nullptr;
    wxStaticText *progressText_ = nullptr, *currentText_ = nullptr;
};

class CEmbedSummary : public wxDialog {
public:
    static constexpr int kTotalText = 21837, kAttemptedText = 21814, kWrittenText = 21815, kFailedText = 21817,
                         kShowLogButton = 21820;

    CEmbedSummary(wxWindow* parent, int total, int attempted, const std::vector<EmbedErrorRecord>& failures);

private:
    const std::vector<EmbedErrorRecord>& failures_;
};

class CEmbedErrorLog : public wxDialog {
public:
    static constexpr int kList = 21819, kSaveButton = 21818;

    CEmbedErrorLog(wxWindow* parent, const std::vector<EmbedErrorRecord>& failures);

    wxListCtrl* List() const { return list_; }
    // Writes the log to `chosen` as the filter's form (the name given its extension); message
    // 21825 when it cannot be written. True when written.
    bool SaveAs(const std::wstring& chosen, EmbedLogFilter filter);

private:
    void Save();
    const std::vector<EmbedErrorRecord>& failures_;
    wxListCtrl* list_ = nullptr;
};
