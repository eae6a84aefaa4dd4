// The backup wizard: eight Wizard97 pages over one CBackup, which keeps every choice; the pages
// only move it between their controls and the engine (Maintenance/BackupWizardFlow.h has the
// rules). The control ids are the pages' window ids.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/font.h>

#include "ControlsUI/PropertySheetWithHelp.h"
#include "Foundation/TestEvents.h"
#include "Maintenance/Backup.h"

class wxChoice;
class wxCheckBox;
class wxGauge;
class wxListBox;
class wxRadioBox;
class wxRadioButton;
class wxStaticBitmap;
class wxStaticText;
class wxTextCtrl;

// The folder the location page's Browse offers (empty: none chosen); the folder picker by default.
using BackupFolderChooser = std::function<std::wstring(wxWindow* owner, const std::wstring& start)>;

// The sheet: caption 6214, watermark 6000 and header 6001, the eight pages in order.
class CBackupWizard : public CPropertySheetWithHelp {
public:
    static constexpr unsigned kHelpTopic = 4300;
    CBackupWizard(wxWindow* parent, CBackup& backup, const std::wstring& helpFile, BackupFolderChooser chooser = {});
    CBackup& Backup() const { return m_backup; }
    const wxFont& GetTitleFont();
    std::wstring ChooseFolder(wxWindow* owner, const std::wstring& start) const;

private:
    CBackup& m_backup;
    BackupFolderChooser m_chooser;
    wxFont m_titleFont;
};

// Runs the wizard over `backup` (CBackup::RunWizard's window side); 1 when it finished.
int RunBackupWizard(CBackup& backup, wxWindow* parent, const std::wstring& helpFile, BackupFolderChooser chooser = {});

// What every page shares: the engine, help topic 4300 and the messages by string id.
class CBackupPage : public CWizard97Page {
public:
    CBackupPage(CBackupWizard& sheet, int templateId, unsigned headerTitle = 0, unsigned headerSubtitle = 0);
    bool OnSetActive() override;
    void OnHelp() override;

protected:
    CBackup& Engine() const { return m_wizard.Backup(); }
    CBackupWizard& Wizard() const { return m_wizard; }
    void Message(unsigned id);
    // The page's answer for a step: its message shown when it stays.
    int Answer(const BackupStep& step);
    // What the page tells the test event log once it shows, besides its buttons' places.
    virtual void Describe(test_events::Event&) {}
    // The middle of `window` in the sheet's coordinates, as "<key>x" and "<key>y".
    void AddPlace(test_events::Event& event, const std::string& key, wxWindow* window) const;

private:
    CBackupWizard& m_wizard;
};

class CBackupWelcomePage : public CBackupPage {
public:
    enum : int { kTitle = 6113, kText = 6114, kNewSet = 6362, kUpdate = 6363 };
    explicit CBackupWelcomePage(CBackupWizard& sheet);
    bool OnSetActive() override;
    int OnWizardNext() override;
    void Describe(test_events::Event& event) override;

private:
    wxRadioButton *m_newSet = nullptr, *m_update = nullptr;
};

class CBackupUpdatePage : public CBackupPage {
public:
    enum : int { kSets = 6156, kDate = 11032, kLocation = 6158, kDatabase = 6123, kContents = 6124, kScopeLabel = 6374,
                 kScope = 6125 };
    explicit CBackupUpdatePage(CBackupWizard& sheet);
    bool OnSetActive() override;
    int OnWizardNext() override;
    void ShowDetails();

private:
    wxChoice* m_sets = nullptr;
};

class CBackupTypePage : public CBackupPage {
public:
    enum : int { kIncludeFiles = 6119, kDatabase = 6159, kPictures = 6337, kMedia = 6338, kArchives = 6340,
                 kKindsLabel = 6167, kAllFiles = 6168, kChangedFiles = 6169, kOneFolder = 6372, kFolder = 6170,
                 kBrowse = 6171 };
    explicit CBackupTypePage(CBackupWizard& sheet);
    bool OnSetActive() override;
    int OnWizardNext() override;
    int OnWizardBack() override { return kBackupWelcomePage; }

private:
    void Enable();
    BackupTypeChoices Read() const;

    wxCheckBox *m_include = nullptr, *m_pictures = nullptr, *m_media = nullptr, *m_archives = nullptr;
    wxRadioBox* m_database = nullptr;
    wxRadioButton* m_scope[3] = {};
    wxTextCtrl* m_folder = nullptr;
};

class CBackupLocationPage : public CBackupPage {
public:
    enum : int { kList = 11007, kBrowse = 6143, kName = 6175, kNameLabel = 6176, kText = 6373 };
    explicit CBackupLocationPage(CBackupWizard& sheet);
    bool OnSetActive() override;
    int OnWizardNext() override;
    int OnWizardBack() override { return BackupLocationBack(Engine().IsUpdate()); }
    void Browse();
    void Describe(test_events::Event& event) override;

private:
    void Fill();

    wxListBox* m_list = nullptr;
    wxTextCtrl* m_name = nullptr;
    std::vector<CBackup::LocationEntry> m_entries;
    bool m_filled = false;
};

class CBackupSummaryPage : public CBackupPage {
public:
    enum : int { kName = 6154, kDate = 6155, kLocation = 6156, kDatabase = 11004, kContents = 11005, kScope = 6081,
                 kScopeLabel = 11033, kSize = 6158 };
    explicit CBackupSummaryPage(CBackupWizard& sheet);
    bool OnSetActive() override;
    int OnWizardNext() override;
    int OnWizardBack() override { return BackupSummaryBack(Engine().IsUpdate(), Engine().HasSeveralRecorders()); }
};

class CBackupWritePage : public CBackupPage {
public:
    enum : int { kSpeeds = 6152, kVerify = 6153 };
    explicit CBackupWritePage(CBackupWizard& sheet);
    bool OnSetActive() override;
    int OnWizardNext() override;
    bool OnQueryCancel() override;
    void OnHelp() override {}  // this page has no topic

private:
    wxChoice* m_speeds = nullptr;
    wxCheckBox* m_verify = nullptr;
    bool m_prepared = false;
};

class CBackupProgressPage : public CBackupPage, public CBackupProgress {
public:
    enum : int { kBar = 6335, kStatus = 6332, kStep1 = 6325, kStep2 = 6326, kStep3 = 6327, kStep3Label = 11008 };
    explicit CBackupProgressPage(CBackupWizard& sheet);
    bool OnSetActive() override;
    // Next while the run works is a second press: it stays.
    int OnWizardNext() override { return m_running ? kBackupStay : kBackupNeighbour; }
    bool OnQueryCancel() override;
    bool Running() const { return m_running; }

    // CBackupProgress: each lets the page's windows run before it returns.
    void SetRange(int end) override;
    bool SetPosition(int position) override;
    void MarkStep(int step) override;
    void SetThirdStepUsed(bool used) override;
    void SetStatus(unsigned stringID) override;

private:
    void RunBackup();

    wxGauge* m_bar = nullptr;
    wxStaticText* m_status = nullptr;
    wxStaticBitmap* m_steps[3] = {};
    bool m_started = false, m_running = false, m_cancel = false, m_thirdStep = true;
};

class CBackupFinishPage : public CBackupPage {
public:
    enum : int { kTitle = 11009, kName = 11010 };
    explicit CBackupFinishPage(CBackupWizard& sheet);
    bool OnSetActive() override;
    void Describe(test_events::Event& event) override;
};
