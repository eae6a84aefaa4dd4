// The manage-mode frame's task pane: for the state the frame hands it, the groups of one-click
// tasks its store (CTaskPaneStates) holds, drawn by a CTaskWnd. A task's click reaches the frame
// as wxEVT_MENU with the command id. Groups the user collapses stay collapsed when the pane
// comes back to their state, and across starts through the store's file.
#pragma once

#include <filesystem>
#include <memory>

#include "Chrome/TaskPaneStates.h"
#include "ChromeUI/DockingPanes.h"

class CTaskWnd;

class CTaskPaneBar : public CLumvueDockingControlBar {
public:
    static constexpr int kReportedSize = 130;

    // `folder` holds the store's file (the user's data folder); `module` the labels and default.
    CTaskPaneBar(wxWindow* parent, const std::filesystem::path& folder, const ResourceModule* module = nullptr);
    // Keeps the collapsed flags of the state shown; the store then writes its file.
    ~CTaskPaneBar() override;

    // The pane's place in the manager, reporting 130 x 130.
    wxAuiPaneInfo MakeTaskPaneInfo(const wxString& caption) const;

    // Shows the groups of state `number`. Dropped while the pane is not on screen; the state
    // shown already is not rebuilt, so what the user collapsed stays so.
    void ShowState(int number);
    // Copies the collapsed state of the shown groups into the store.
    void SaveCollapsedFlags();

    int GetCurrentState() const { return m_current; }
    CTaskPaneStates& GetStates() { return *m_states; }
    CTaskWnd* GetTaskWnd() const { return m_tasks; }

protected:
    wxSize DoGetBestClientSize() const override { return wxSize(kReportedSize, kReportedSize); }

private:
    void Build(int number);
    void OnColoursChanged(wxSysColourChangedEvent& event);

    std::unique_ptr<CTaskPaneStates> m_states;
    CTaskWnd* m_tasks;
    int m_current = -1;
};
