// The restore wizard: four Wizard97 pages over one CRestore, which keeps the state and does the
// work (Maintenance/RestoreWizardFlow.h has the option page's rules); and the disc request the
// restore shows. The control ids are the pages' window ids.
#pragma once

#include <memory>
#include <string>

#include <wx/dialog.h>
#include <wx/font.h>

#include "ControlsUI/PropertySheetWithHelp.h"
#include "Foundation/TestEvents.h"
#include "Maintenance/Restore.h"
#include "Maintenance/RestoreWizardFlow.h"

class CMyHyperLink;
class wxChoice;
class wxGauge;
class wxRadioButton;
class wxStaticBitmap;
class wxStaticText;

// The sheet: caption 6271, watermark 6000 and header 6001, the four pages in order.
class CRestoreWizard : public CPropertySheetWithHelp {
public:
    static constexpr unsigned kHelpTopic = 4400;
    CRestoreWizard(wxWindow* parent, CRestore& restore, const std::wstring& helpFile);
    CRestore& Restore() const { return m_restore; }
    const wxFont& GetTitleFont();

private:
    CRestore& m_restore;
    wxFont m_titleFont;
};

// Runs the wizard over `restore` (CRestore::RunWizard's window side): true when it finished.
bool RunRestoreWizard(CRestore& restore, wxWindow* parent, const std::wstring& helpFile);

// What every page shares: the engine and help topic 4400.
class CRestorePage : public CWizard97Page {
public:
    CRestorePage(CRestoreWizard& sheet, int templateId, unsigned headerTitle = 0, unsigned headerSubtitle = 0);
    bool OnSetActive() override;
    void OnHelp() override;

protected:
    CRestore& Engine() const { return m_wizard.Restore(); }
    CRestoreWizard& Wizard() const { return m_wizard; }
    // What the page tells the test event log once it shows, besides its buttons' places.
    virtual void Describe(test_events::Event&) {}

private:
    CRestoreWizard& m_wizard;
};

class CRestoreWelcomePage : public CRestorePage {
public:
    enum : int { kTitle = 6339, kText = 6341 };
    explicit CRestoreWelcomePage(CRestoreWizard& sheet);
    bool OnSetActive() override;
};

class CRestoreOptionPage : public CRestorePage {
public:
    enum : int { kRecorded = 6366, kSets = 6345, kUnits = 6360, kFile = 6365, kBrowse = 6347,
                 kNameLabel = 11025, kName = 6348, kDateLabel = 11026, kDate = 11027, kPathLabel = 11028,
                 kPath = 11029, kDatabaseLabel = 11031, kDatabase = 6349, kContentsLabel = 11030, kContents = 6350,
                 kScopeLabel = 6352, kScope = 6354 };
    explicit CRestoreOptionPage(CRestoreWizard& sheet);
    bool OnSetActive() override;
    int OnWizardNext() override;
    const CRestoreOptionFlow& Flow() const { return *m_flow; }
    void Describe(test_events::Event& event) override;

private:
    void FillUnits();
    // The controls as the rules left them.
    void Show();

    std::unique_ptr<CRestoreOptionFlow> m_flow;
    wxRadioButton *m_recorded = nullptr, *m_file = nullptr;
    wxChoice *m_sets = nullptr, *m_units = nullptr;
};

class CRestoreProgressPage : public CRestorePage, public CRestoreProgress {
public:
    enum : int { kBar = 6351, kFirstRow = 6368 };
    explicit CRestoreProgressPage(CRestoreWizard& sheet);
    bool OnSetActive() override;
    int OnWizardNext() override { return m_running ? -1 : 0; }
    bool OnQueryCancel() override;
    bool Running() const { return m_running; }

    // CRestoreProgress: each lets the page's windows run before it returns.
    void SetRange(int low, int high) override;
    bool SetProgress(int position) override;
    void SetStepIcon(int control, int icon) override;
    void DisableClose() override;
    void SetStepRow(int row, unsigned stringID) override;

private:
    void RunRestore();

    wxGauge* m_bar = nullptr;
    int m_low = 0;
    bool m_started = false, m_running = false, m_cancel = false;
};

class CRestoreFinishPage : public CRestorePage {
public:
    enum : int { kTitle = 11034, kLink = 11012 };
    explicit CRestoreFinishPage(CRestoreWizard& sheet);
    bool OnSetActive() override;
    void Describe(test_events::Event& event) override;
    // The link: the error log the engine wrote, opened with the desktop.
    void OpenErrorLog();

private:
    CMyHyperLink* m_link = nullptr;
};

// Template 6404: asks for a disc by its label. Ends with wxID_OK (look again), wxID_CANCEL or
// kSkip, which shows only with `offerSkip`.
class CInsertDisc : public wxDialog {
public:
    enum : int { kLabel = 11001, kSkip = 11002, kPrompt = 11003 };
    CInsertDisc(wxWindow* parent, const std::wstring& prompt, const std::wstring& label, bool offerSkip = true);
};
