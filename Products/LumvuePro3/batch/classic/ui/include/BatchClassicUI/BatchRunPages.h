// The progress and finish pages every classic operation's wizard stands on. The progress page
// walks the operation's items on the user-interface thread: when it shows, every button but
// Cancel goes off and the walk starts after the page is drawn; between items (and inside a
// decoder's progress, through Pump) only input and painting are handled, so Cancel works and
// nothing starts a second walk. At the end the finish page shows the log when there is one; else
// the wizard closes (auto-close) or offers Close.
#pragma once

#include <cstdint>

#include <wx/wizard.h>

class CBatchOperation;
struct BatchPageProgress;
class CPropertySheetWithHelp;
class wxGauge;
class wxStaticText;
class wxTextCtrl;
class wxBoxSizer;

class CBatchProgressPage : public wxWizardPageSimple {
public:
    enum : int { kPageBar = 4330, kFileBar = 4331, kItemPath = 4332, kPosition = 4333 };

    // `autoClose` is read when the walk ends.
    CBatchProgressPage(CPropertySheetWithHelp* sheet, CBatchOperation& operation, const int32_t& autoClose);

    bool IsRunning() const { return m_running; }
    bool IsCancelled() const { return m_cancelled; }
    bool HasRun() const { return m_ran; }
    int GetProcessedCount() const { return m_processed; }
    // Handles waiting input and paints; false once Cancel was pressed. For decoder callbacks.
    bool Pump();
    // The progress an item's work reports: Pump between steps, the file bar following it.
    BatchPageProgress ItemProgress();
    wxGauge* GetFileBar() const { return m_fileBar; }
    CBatchOperation& Operation() const { return m_operation; }
    CPropertySheetWithHelp* Sheet() const { return m_sheet; }

protected:
    // The work on one item; problems become lines of the operation's log.
    virtual void ProcessItem(int index) = 0;
    // Before the first item; false ends the run as cancelled.
    virtual bool BeforeWalk() { return true; }
    // False when BeforeWalk does the whole run and there are no items to walk after it.
    virtual bool WalksItems() const { return true; }
    // After the walk, before the base ends it; true when the page ended the run itself.
    virtual bool EndsRun() { return false; }
    // Shows `page` at the end of a run the page ended itself; with `again`, showing this page
    // once more runs again (a run that sent the user back to change a value).
    void LeaveTo(wxWizardPage* page, bool forward, bool again);
    wxBoxSizer* GetBody() const { return m_body; }

private:
    void Walk();
    void EndWalk();

    CPropertySheetWithHelp* m_sheet;
    CBatchOperation& m_operation;
    const int32_t& m_autoClose;
    wxBoxSizer* m_body = nullptr;
    wxStaticText* m_path = nullptr;
    wxStaticText* m_position = nullptr;
    wxGauge* m_pageBar = nullptr;
    wxGauge* m_fileBar = nullptr;
    bool m_running = false, m_cancelled = false, m_ran = false, m_finishing = false, m_leaving = false;
    int m_processed = 0;
};

class CBatchFinishPage : public wxWizardPageSimple {
public:
    enum : int { kLogText = 4334 };
    CBatchFinishPage(CPropertySheetWithHelp* sheet, CBatchOperation& operation);
    wxTextCtrl* GetLogText() const { return m_log; }

private:
    CBatchOperation& m_operation;
    wxTextCtrl* m_log = nullptr;
};

// The state at the end of a run: the forward button reads Close (text 4045) and is the only
// one that works.
void ShowFinishState(CPropertySheetWithHelp* sheet);
