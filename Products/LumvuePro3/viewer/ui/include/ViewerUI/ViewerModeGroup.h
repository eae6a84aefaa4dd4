// The viewer's mode commands: the mode bar's buttons (manage, view, edit, online), back to the
// browser frame, entering and leaving edit mode, edit mode's undo steps, and closing the viewer.
// Edit and develop mode themselves are the frame's: their windows take its client area.
#pragma once

#include "ViewerUI/ViewerCommandGroup.h"

class IViewerCommandHost;

class ViewerModeGroup : public ViewerCommandGroup {
public:
    explicit ViewerModeGroup(IViewerCommandHost& host) : m_host(host) {}

    const char* GroupName() const override { return "mode"; }
    std::vector<ViewerCommandRange> CommandRanges() const override;
    bool OnCommand(int command) override;
    bool OnUpdate(wxUpdateUIEvent& event) override;

    // The mode bar's buttons (0 manage, 1 view, 2 edit, 3 online).
    void OnModeBar(int button);
    void SwitchToManageMode();
    // False when there is no online frame: the viewer stays as it was.
    bool SwitchToOnlineMode();
    void ReturnFromViewer();
    // Commands 2232 and 2352: edit mode ends first; view mode goes to the browser frame, or closes
    // the frame record without one.
    void CloseViewer();
    // Edit mode's commands: enter, leave, undo, redo, undo all.
    void OnModeCommand(int command);
    bool IsModeCommandEnabled(int command);

private:
    // Edit mode's preview window is on the screen.
    bool PreviewBarShown();

    IViewerCommandHost& m_host;
};
