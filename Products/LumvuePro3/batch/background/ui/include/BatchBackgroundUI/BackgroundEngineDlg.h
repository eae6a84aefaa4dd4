// The status window of the application's background engine: one row per waiting or running task
// (its text, its state, its percentage), kept up to date by the engine's messages alone, so every
// change happens on the user-interface thread. Its buttons cancel the selected tasks or all but
// the imports; a task on a file of a format the program writes cannot be cancelled from here.
// Closing only hides the window: the tasks go on, and the rows stay for the next showing.
#pragma once

#include <set>

#include <wx/dialog.h>

#include "BatchBackground/BackgroundEngine.h"
#include "BatchBackgroundUI/BackgroundEngineEvents.h"

class wxButton;
class wxListCtrl;
class wxListEvent;

class CBackgroundEngineDlg : public wxDialog {
public:
    static constexpr int kCancelAllId = 4671;
    static constexpr int kCancelSelectedId = 4672;
    static constexpr int kListId = 4677;

    // Hidden until ShowStatus. The engine posts to Target() once it is given as its status window.
    explicit CBackgroundEngineDlg(CBackgroundEngine& engine, wxWindow* parent = nullptr);

    IBackgroundMessageTarget* Target() { return &m_target; }
    // Shows the window and brings it to the front.
    void ShowStatus();

    wxListCtrl* GetList() const { return m_list; }
    wxButton* GetCancelSelected() const { return m_cancelSelected; }
    wxButton* GetCancelAll() const { return m_cancelAll; }
    // The row of a task, or -1.
    long FindRow(int taskId) const;

    // A hidden status window must not keep the program running once its frames have closed.
    bool ShouldPreventAppExit() const override { return false; }

private:
    void OnMessage(wxThreadEvent& event);
    void SetCell(long row, int column, const wxString& text);
    void UpdateButtons();
    void OnCancelSelected(wxCommandEvent&);

    CBackgroundEngine& m_engine;
    CBackgroundEventTarget m_target;
    wxListCtrl* m_list;
    wxButton* m_cancelSelected;
    wxButton* m_cancelAll;
    std::set<int> m_notCancellable;  // task ids
};
