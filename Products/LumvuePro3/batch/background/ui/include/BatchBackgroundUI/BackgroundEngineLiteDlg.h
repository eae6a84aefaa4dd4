// The lite engine's windows: the progress dialog, modal for the whole run but shown only once the
// run has lasted a second, which cannot be cancelled and closes itself when the last task has
// ended; and the list of the tasks that failed.
#pragma once

#include <functional>
#include <map>

#include <wx/dialog.h>
#include <wx/evtloop.h>

#include "BatchBackground/BackgroundEngineLite.h"
#include "BatchBackgroundUI/BackgroundEngineEvents.h"

class wxGauge;
class wxListCtrl;
class wxStaticText;

class CBackgroundEngineLiteDlg : public wxDialog {
public:
    static constexpr int kShowAfterMs = 1000;
    // Calls `fire` once, `ms` milliseconds from now (tests fire it themselves).
    using ShowTimer = std::function<void(int ms, std::function<void()> fire)>;

    CBackgroundEngineLiteDlg(CBackgroundEngineLite& engine, wxWindow* parent, ShowTimer timer = {});
    ~CBackgroundEngineLiteDlg() override;

    // Starts the engine's worker and keeps every other window disabled until WM_BGEL_ALL_DONE.
    void Run();
    int GetTaskCount() const { return m_count; }
    int GetEndedCount() const { return m_ended; }

private:
    void OnMessage(wxThreadEvent& event);
    void ShowNow();

    CBackgroundEngineLite& m_engine;
    CBackgroundEventTarget m_target;
    ShowTimer m_timer;
    wxStaticText* m_text;
    wxGauge* m_gauge;
    wxGUIEventLoop* m_loop = nullptr;
    bool m_allDone = false;
    int m_count = 0;
    int m_ended = 0;
    std::map<int, wxString> m_texts;  // of the added tasks, by id
};

// The tasks that failed, a row each (task, state, message), which the user can save as a
// comma-separated file.
class CBackgroundEngineLiteErrorLogDlg : public wxDialog {
public:
    static constexpr int kListId = 4708;
    static constexpr int kCloseId = 4709;
    static constexpr int kSaveId = 4710;

    CBackgroundEngineLiteErrorLogDlg(wxWindow* parent, const std::vector<CBackgroundEngineBase::EventLog>& log);
    wxListCtrl* GetList() const { return m_list; }
    // Writes the list to `path` (".csv" added to a name without an extension); a failure is shown
    // with its reason. True once written.
    bool SaveAs(std::wstring path);

private:
    void OnSave();

    wxListCtrl* m_list;
    const std::vector<CBackgroundEngineBase::EventLog>& m_log;
};

// The run's windows owned by `parent`.
class CBackgroundEngineLiteWindows : public IBackgroundLiteWindows {
public:
    explicit CBackgroundEngineLiteWindows(wxWindow* parent, CBackgroundEngineLiteDlg::ShowTimer timer = {})
        : m_parent(parent), m_timer(std::move(timer)) {}
    void RunProgress(CBackgroundEngineLite& engine) override;
    void ShowErrorLog(const std::vector<CBackgroundEngineBase::EventLog>& log) override;

private:
    wxWindow* m_parent;
    CBackgroundEngineLiteDlg::ShowTimer m_timer;
};
