// The folder synchronisation wizard that New Job runs: a welcome page, the job's settings (its two
// folders, the conflict rule, the options and the log file) and the finish page with the job's
// name and whether to run it now and to schedule it. The wizard only collects the job; the frame
// stores and starts it.
#pragma once

#include <wx/wizard.h>

#include <functional>
#include <string>

#include "Browser/SyncJobs.h"
#include "BrowserUI/SyncJobWizard.h"

class wxButton;
class wxCheckBox;
class wxRadioButton;
class wxTextCtrl;

inline constexpr int kSyncSourceEdit = 3722, kSyncSourceBrowse = 3723, kSyncDestinationEdit = 3542,
                     kSyncDestinationBrowse = 3724, kSyncRuleNewer = 3531, kSyncRuleSource = 3568,
                     kSyncRuleDestination = 3634, kSyncStopOnErrors = 3725, kSyncReplaceOlder = 3487,
                     kSyncLogDetails = 3491, kSyncShowCompletion = 3495, kSyncLogFileButton = 3729,
                     kSyncWelcomeTitle = 3721, kSyncJobNameEdit = 3543, kSyncRunNow = 3492, kSyncScheduleJob = 3728;
inline constexpr unsigned kSyncHelpTopic = 14000;

// A job name field after a change: the forbidden characters taken out at once, the caret kept
// where the user typed. Answers the name it now holds.
std::wstring KeepSyncNameRules(wxTextCtrl* field);

// The controls of a job's settings over a block: the wizard's page and the settings dialog show
// them alike. Every change is read into the block at once and reported.
class CSyncSettingsControls {
public:
    CSyncSettingsControls(wxWindow* parent, SyncSettings& settings, std::function<void()> changed);
    wxSizer* Sizer() const { return sizer_; }
    bool BothFoldersFilled() const;
    void ReadControls();

private:
    void ChooseFolder(wxTextCtrl* field, unsigned titleId);
    void ChooseLogFile();

    wxWindow* parent_;
    SyncSettings& settings_;
    std::function<void()> changed_;
    wxSizer* sizer_ = nullptr;
    wxTextCtrl *source_ = nullptr, *destination_ = nullptr;
    wxRadioButton* rules_[3] = {};
    wxCheckBox *stopOnErrors_ = nullptr, *replaceOlder_ = nullptr, *logDetails_ = nullptr, *showCompletion_ = nullptr;
    wxButton* logFile_ = nullptr;
};

class CSyncWizard : public wxWizard {
public:
    // `records` are the names of the catalog's records (none when they could not be read).
    CSyncWizard(wxWindow* parent, const std::wstring& source, SyncRecordNames records);
    // Runs it modally; true when the user finished it.
    bool RunToFinish();

    SyncSettings& Settings() { return settings_; }
    const std::wstring& Name() const { return name_; }
    bool RunNow() const { return runNow_; }
    bool Schedule() const { return schedule_; }
    const SyncRecordNames& Records() const { return records_; }
    wxWizardPage* FirstPage() const { return first_; }
    wxWizardPage* SettingsPage() const { return settingsPage_; }
    wxWizardPage* FinishPage() const { return finishPage_; }
    // The buttons as the shown page wants them.
    void UpdateButtons();

private:
    friend class SyncFinish;
    SyncSettings settings_;
    std::wstring name_;
    bool runNow_ = true, schedule_ = false;
    SyncRecordNames records_;
    wxWizardPageSimple *first_ = nullptr, *settingsPage_ = nullptr, *finishPage_ = nullptr;
};

// New Job's wizard for the frame.
class CSyncJobWizard : public ISyncJobWizard {
public:
    std::optional<Job> Run(wxWindow* parent, const std::wstring& proposedSource, CAssetStore* store) override;
};
