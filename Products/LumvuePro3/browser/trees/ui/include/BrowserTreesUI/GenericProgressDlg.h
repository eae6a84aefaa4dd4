// The modal dialog shown while a long piece of work runs on a worker thread. The caller hands the
// thread function and its record (a GenericProgressRecord first); the dialog writes itself into
// the record, starts the thread when it opens and closes when the work posts its end: 10143 with
// OK, 10146 with Cancel. With a range it shows a bar that 10144 and 10145 advance, without one a
// running snake. Cancel only raises the work's quit flag; the dialog stays until the work answers.
#pragma once

#include <atomic>
#include <cstdint>

#include <wx/dialog.h>
#include <wx/timer.h>

#include "BrowserTrees/ProgressRecord.h"

class CEZSnakeCtrl;
class wxGauge;
class wxStaticText;

class CGenericProgressDlg : public wxDialog, public IPostTarget {
public:
    static constexpr int kTemplateID = 274;
    static constexpr int kTextID = 4040, kSnakeID = 4039, kBarID = 4041;
    static constexpr int kSnakeMs = 30;

    // `messageID` 0 keeps the standard text, `captionID` 0 gives the application's title; a
    // `range` of 0 shows the snake. `record` (may be null without a function) starts with a
    // GenericProgressRecord and outlives the dialog's run.
    CGenericProgressDlg(wxWindow* parent, unsigned messageID, unsigned captionID, ProgressThreadFunction function,
                        void* record, int range);
    ~CGenericProgressDlg() override;

    int ShowModal() override;
    // Any thread: the message reaches the dialog's window through its queue.
    void PostToWindow(int message, uintptr_t wParam, intptr_t lParam) override;

    bool IsBarMode() const { return m_barMode; }
    wxGauge* GetBar() const { return m_bar; }
    CEZSnakeCtrl* GetSnake() const { return m_snake; }
    bool IsSnakeRunning() const { return m_timer.IsRunning(); }

private:
    void StartWork();
    void Advance(int steps);
    void RequestQuit();

    unsigned m_messageID, m_captionID;
    CEZSnakeCtrl* m_snake = nullptr;
    wxGauge* m_bar = nullptr;
    wxTimer m_timer;
    int m_range;
    bool m_barMode;
    ProgressThreadFunction m_function;
    void* m_record;
    wxStaticText* m_text = nullptr;
    bool m_started = false;
};
