// The maintenance wizards' sheet: the shared welcome, summary, progress and finish pages over one
// MaintenanceWizardState, with each kind's option pages from the factory the kind registers
// (Maintenance/MaintenanceWizard.h has the page lists, Maintenance/MaintenanceProgress.h the
// worker and its messages); the backup reminder and the confirmation box. Control ids are the
// pages' window ids.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <wx/dialog.h>
#include <wx/font.h>

#include "ControlsUI/PropertySheetWithHelp.h"
#include "Foundation/TestEvents.h"
#include "Maintenance/MaintenanceProgress.h"
#include "Maintenance/MaintenanceWizard.h"

class wxGauge;
class wxStaticBitmap;
class wxStaticText;

class CMaintenanceWizard;

// A kind's own page for one entry of the page list (null: the sheet fails to show). The kinds
// register theirs at start-up; without one the sheet shows a plain page with the header only.
using MaintenancePageFactory = std::function<CWizard97Page*(CMaintenanceWizard& sheet, const MaintenancePageSpec& page)>;
void SetMaintenancePageFactory(int kind, MaintenancePageFactory factory);

// The frame's help (owner, help command, context); none: the state's help book.
using MaintenanceHelp = std::function<int(wxWindow* owner, uint32_t command, uintptr_t data)>;

// The sheet: caption 11460 + kind, watermark 6000, header 6001, the kind's pages in order.
class CMaintenanceWizard : public CPropertySheetWithHelp {
public:
    CMaintenanceWizard(wxWindow* parent, MaintenanceWizardState& state, MaintenanceHelp help = {});
    MaintenanceWizardState& State() const { return m_state; }
    const MaintenanceHelp& Help() const { return m_help; }
    const wxFont& GetTitleFont();
    // False when a page could not be made.
    bool Complete() const { return m_complete; }
    // The pages' and workers' messages (string ids, a second one shown under the first when
    // not 0) and the pages' Yes/No questions go here when set (tests), else to message boxes.
    void SetMessageBox(std::function<void(unsigned id, unsigned detail)> tell) { m_tell = std::move(tell); }
    void SetQuestionBox(std::function<bool(unsigned id)> ask) { m_ask = std::move(ask); }
    void Tell(unsigned stringID, unsigned detailID = 0);
    bool Ask(unsigned stringID);

private:
    MaintenanceWizardState& m_state;
    MaintenanceHelp m_help;
    std::function<void(unsigned, unsigned)> m_tell;
    std::function<bool(unsigned)> m_ask;
    wxFont m_titleFont;
    bool m_complete = true;
};

// Runs the sheet: 1 when the user finished, 0 when it was cancelled or could not show.
int RunMaintenanceWizard(wxWindow* parent, MaintenanceWizardState& state, MaintenanceHelp help = {});

// Centres `window` on `parent`, then moves it back inside `screen` (left and top at least 0, the
// right and bottom edges moved back by their overshoot); the size stays.
wxRect CenteredOnParent(const wxRect& window, const wxRect& parent, const wxRect& screen);
void CenterWindowOnParent(wxWindow* window, wxWindow* parent);

// What every page shares: the state, Help on the kind's topic.
class CMaintenancePage : public CWizard97Page {
public:
    CMaintenancePage(CMaintenanceWizard& sheet, const MaintenancePageSpec& page);
    bool OnSetActive() override;
    void OnHelp() override;

protected:
    MaintenanceWizardState& State() const { return m_wizard.State(); }
    CMaintenanceWizard& Wizard() const { return m_wizard; }
    virtual void Describe(test_events::Event&) {}

private:
    CMaintenanceWizard& m_wizard;
    bool m_help = true;
};

class CMaintenanceWelcomePage : public CMaintenancePage {
public:
    enum : int { kTitle = 6264, kText = 6262 };
    CMaintenanceWelcomePage(CMaintenanceWizard& sheet, const MaintenancePageSpec& page);
    bool OnSetActive() override;
    int OnWizardNext() override;
};

class CMaintenanceSummaryPage : public CMaintenancePage {
public:
    enum : int { kFirstLine = 6081, kList = 6085 };
    CMaintenanceSummaryPage(CMaintenanceWizard& sheet, const MaintenancePageSpec& page);
    bool OnSetActive() override;
    int OnWizardNext() override;
};

class CMaintenanceProgressPage : public CMaintenancePage {
public:
    enum : int { kFirstIcon = 6284, kFirstLabel = 6291, kBar = 6254, kStatus = 6258 };
    CMaintenanceProgressPage(CMaintenanceWizard& sheet, const MaintenancePageSpec& page);
    ~CMaintenanceProgressPage() override;
    bool OnSetActive() override;
    int OnWizardNext() override { return m_running ? -1 : 0; }
    bool OnQueryCancel() override { return !m_running; }
    const CProgressPageModel& Model() const { return m_model; }
    void Describe(test_events::Event& event) override;

private:
    void Start();
    void OnMessage(const ProgressMessage& message);
    void ShowModel(unsigned changed);

    CProgressPageModel m_model;
    ProgressPageHandle m_link;
    std::thread m_worker;
    wxGauge* m_bar = nullptr;
    wxStaticText* m_status = nullptr;
    wxStaticBitmap* m_icons[kProgressRows] = {};
    wxStaticText* m_labels[kProgressRows] = {};
    bool m_started = false, m_running = false;
};

class CMaintenanceFinishPage : public CMaintenancePage {
public:
    enum : int { kTitle = 6266, kBody = 6059 };
    CMaintenanceFinishPage(CMaintenanceWizard& sheet, const MaintenancePageSpec& page);
    bool OnSetActive() override;
    void Describe(test_events::Event& event) override;
};

// The backup reminder (template 6014). `backupNow` starts as the interval code, whose name the
// text shows; it ends 1 for "back up now", 0 for later or Cancel. The result is 1 when the box
// that switches the reminder off was ticked and OK pressed. The box keeps its state between
// showings in one run of the program.
class CBackupReminderDialog : public wxDialog {
public:
    enum : int { kTemplate = 6014, kNow = 6298, kLater = 6299, kOff = 6300, kText = 6301 };
    CBackupReminderDialog(wxWindow* parent, int& backupNow);

private:
    int& m_value;
};
int ShowBackupReminderDialog(wxWindow* parent, int& backupNow);

// The plain confirmation box (templates 6168 and 6176): wxID_OK or wxID_CANCEL.
int ShowMaintenanceConfirmation(wxWindow* parent, int templateId);
