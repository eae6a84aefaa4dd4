// The phone wizard of File › Acquire › From Mobile Phone…: a welcome page (the phone folder, the
// destination and the options), a copy page (the photos found and copied by the phone sync's
// worker, with a progress bar and a stop/continue button) and a finish page (the summary, and
// whether the frame shows the new photos afterwards). It drives one CMobilePhoneSync, which
// outlives it; CMobilePhoneSync::RunWizard runs it once InstallMobilePhoneWizard has put it there.
//
// Threads: the pages live on the user-interface thread. The worker only posts its two messages to
// the copy page, which reads the copied table when one arrives; the page starts and stops the
// worker only through StartCopy and StopCopy, and stops it before it goes.
#pragma once

#include <wx/font.h>
#include <wx/timer.h>
#include <wx/wizard.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BrowserTrees/ProgressRecord.h"
#include "Shell/VolumeMonitor.h"

class CMobilePhoneFileList;
class CMobilePhoneSync;
class CVykProgress;
class IBrowser;
class wxButton;
class wxCheckBox;
class wxStaticText;
class wxTextCtrl;

// The wizard's strings, help topic and controls.
enum : int {
    kPhoneWizardTitleText = 25,
    kPhoneCopyPageTitle = 26,
    kPhoneCopyPageSubtitle = 27,
    kPhoneEmptyListText = 37,
    kPhoneDestinationInsideText = 38,
    kPhoneSummaryText = 865,
    kPhoneSameFolderText = 866,
    kPhoneDestinationBrowseTitle = 867,
    kPhoneFolderBrowseTitle = 868,
    // The bundle's 871 is the whole-number check of the number fields: the stop text has its own.
    kPhoneStopText = 8710,
    kPhoneContinueText = 872,
    kPhoneCancelQuestion = 873,
    kPhoneFolderMissingText = 874,
    kPhoneOtherFolderText = 875,
    kPhoneHelpTopic = 13300,
    // Welcome page.
    kPhoneWelcomeTitle = 3705,
    kPhoneFolderEdit = 3715,
    kPhoneDestinationEdit = 3717,
    kPhoneRemovePhotosBox = 3704,
    kPhoneSubfolderBox = 3711,
    kPhoneFolderBrowse = 3699,
    kPhoneDestinationBrowse = 3701,
    // Copy page.
    kPhoneProgressBar = 3707,
    kPhoneStopButton = 3712,
    kPhoneListPlaceholder = 3710,
    // Finish page.
    kPhoneFinishTitle = 3708,
    kPhoneShowDestinationBox = 3702,
    kPhoneSummary = 3718,
};

// The wizard buttons a page asks for: none, Next, Back and Next, Finish.
enum : int { kPhoneButtonsNone = 0, kPhoneButtonBack = 1, kPhoneButtonNext = 2, kPhoneButtonFinish = 4 };

// How the destination lies to the phone folder, their canonical paths compared level by level
// (paths compare exactly here): apart, the same folder, or the destination at or below it.
enum class PhoneFolderPlace { kApart, kSame, kInside };
PhoneFolderPlace PlacePhoneFolders(const std::wstring& phoneFolder, const std::wstring& destination);

// The pages' title font: "Verdana Bold" when installed, else the message font in bold, 12 points.
wxFont MobilePhoneTitleFont();

class CMobilePhoneWizardSheet;

// A page of the wizard: its idle hook after the toolkit's own events.
class CMobilePhonePropertyPage : public wxWizardPageSimple {
public:
    CMobilePhonePropertyPage(CMobilePhoneWizardSheet* sheet, const char* name);
    // Each idle turn of the sheet while this page is shown; 0 when no more idle turns are needed.
    virtual int OnKickIdle() { return 0; }
    CMobilePhoneWizardSheet& Sheet() const { return *m_sheet; }
    CMobilePhoneSync& Sync() const;

private:
    CMobilePhoneWizardSheet* m_sheet;
};

class CMobilePhoneWelcomePage : public CMobilePhonePropertyPage {
public:
    explicit CMobilePhoneWelcomePage(CMobilePhoneWizardSheet* sheet);

    // The folders' choices; the mounts come first, then the folder picker.
    void BrowsePhoneFolder();
    void BrowseDestination();
    // Next's checks and the sync object's fields; false keeps the page.
    bool OnWizardNext();
    void OnSetActive();
    // Next only when both folders are filled.
    void UpdateButtons();
    bool IsFirstTime() const { return m_firstTime; }
    bool IsChanged() const { return m_changed; }

private:
    wxTextCtrl *m_phoneFolder = nullptr, *m_destination = nullptr;
    wxCheckBox *m_removePhotos = nullptr, *m_subfolder = nullptr;
    bool m_firstTime = true;
    bool m_changed = false;
};

class CMobilePhoneCopyPhotosPage : public CMobilePhonePropertyPage, public IPostTarget {
public:
    static constexpr int kScanAllTimer = 100, kScanNewTimer = 101, kScanDelayMs = 100;

    explicit CMobilePhoneCopyPhotosPage(CMobilePhoneWizardSheet* sheet);
    // Stops the worker before the page it posts to goes.
    ~CMobilePhoneCopyPhotosPage() override;

    void OnSetActive();
    // Stop or continue.
    void ToggleCopy();
    // Whether the wizard may close; a running copy pauses for the question and resumes on No.
    bool OnQueryCancel();
    int OnKickIdle() override;
    // From the worker's thread: the message queued to the page.
    void PostToWindow(int message, uintptr_t wParam, intptr_t lParam) override;

    bool IsPaused() const { return m_paused; }
    CMobilePhoneFileList* List() const { return m_list.get(); }
    CVykProgress* Progress() const { return m_progress; }
    wxButton* StopButton() const { return m_stop; }

private:
    void OnScanTimer(int timer);
    void StartRun();
    void OnCopied(int copied);
    void OnFinished();

    std::unique_ptr<CMobilePhoneFileList> m_list;
    CVykProgress* m_progress = nullptr;
    wxButton* m_stop = nullptr;
    wxTimer m_scanAll, m_scanNew;
    bool m_paused = false;
    // The worker's run the page started last; its posts carry it.
    std::atomic<unsigned> m_run{0};
};

class CMobilePhoneFinishPage : public CMobilePhonePropertyPage {
public:
    explicit CMobilePhoneFinishPage(CMobilePhoneWizardSheet* sheet);
    void OnSetActive();
    void OnWizardBack();
    void OnWizardFinish();

private:
    wxCheckBox* m_showDestination = nullptr;
    wxStaticText* m_summary = nullptr;
};

class CMobilePhoneWizardSheet : public wxWizard {
public:
    // What the answers of Run mean: the wizard finished, or was cancelled.
    static constexpr int kFinished = 12325, kCancelled = 2;
    using MountSource = std::function<std::vector<shell::VolumeMonitor::Mount>()>;

    // Over the frame window of the sync object's frame; the pages in the order welcome, copy,
    // finish, starting at page `startPage`.
    CMobilePhoneWizardSheet(unsigned captionId, CMobilePhoneSync& sync, int startPage);
    ~CMobilePhoneWizardSheet() override;
    // Runs it modally: kFinished or kCancelled.
    int Run();

    CMobilePhoneSync& Sync() const { return m_sync; }
    CMobilePhoneWelcomePage* Welcome() const { return m_welcome; }
    CMobilePhoneCopyPhotosPage* CopyPhotos() const { return m_copy; }
    CMobilePhoneFinishPage* Finish() const { return m_finish; }
    // The buttons of the shown page (kPhoneButton*), kept until the page asks again.
    void SetWizardButtons(int buttons);
    int GetWizardButtons() const { return m_buttons; }
    void ShowCancel(bool show);
    // The mounts offered before the folder picker (GIO's by default; tests give their own).
    void SetMountSource(MountSource source) { m_mounts = std::move(source); }
    std::vector<shell::VolumeMonitor::Mount> Mounts() const;

private:
    void ApplyButtons();
    CMobilePhonePropertyPage* Shown() const;

    CMobilePhoneSync& m_sync;
    CMobilePhoneWelcomePage* m_welcome = nullptr;
    CMobilePhoneCopyPhotosPage* m_copy = nullptr;
    CMobilePhoneFinishPage* m_finish = nullptr;
    wxWizardPage* m_start = nullptr;
    int m_buttons = kPhoneButtonNext;
    MountSource m_mounts;
};

// Makes the wizard the one CMobilePhoneSync::RunWizard runs (once is enough; again is harmless).
void InstallMobilePhoneWizard();
// The frame's From Mobile Phone command: a sync object over the application's settings, its
// wizard, then the frame's folders refreshed; the object goes afterwards. Answers the wizard's.
int RunMobilePhoneAcquisition(IBrowser* frame, const std::wstring& applicationKey);
