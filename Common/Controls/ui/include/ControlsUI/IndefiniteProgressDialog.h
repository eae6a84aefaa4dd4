// A modal dialog with a running busy bar that waits for a worker. The dialog and the worker share
// a quit record: the worker sets its flag when it has finished, which ends the dialog within one
// tick; Cancel or the dialog going away sets it too, which tells the worker to stop.
#pragma once

#include "Foundation/ThreadStore.h"

#include <wx/dialog.h>
#include <wx/timer.h>

class CEZSnakeCtrl;

class CIndefiniteProgressDialog : public wxDialog {
public:
    static constexpr int DialogId = 4222, SnakeId = 4250, MessageId = 4251;
    static constexpr int TickMs = 10;

    CIndefiniteProgressDialog(const wxString& title, const wxString& message, wxWindow* parent, bool hideCancel);
    ~CIndefiniteProgressDialog() override;

    // One more use of the quit record, for the worker.
    CThreadStore::QuitPtr GetQuitRecord() const { return m_quit; }
    CEZSnakeCtrl* Snake() const { return m_snake; }

private:
    void OnTick(wxTimerEvent& event);

    CEZSnakeCtrl* m_snake = nullptr;
    wxTimer m_timer;
    CThreadStore::QuitPtr m_quit;
};
