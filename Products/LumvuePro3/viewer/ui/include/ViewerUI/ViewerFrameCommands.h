// The commands the viewer frame carries out on itself, as a group of its command table: always
// on top, customising the keys, the about box and exit.
#pragma once

#include "ViewerUI/ViewerCommandGroup.h"

class Viewer;

class ViewerFrameCommands : public ViewerCommandGroup {
public:
    explicit ViewerFrameCommands(Viewer& viewer) : m_viewer(viewer) {}

    const char* GroupName() const override { return "frame"; }
    std::vector<ViewerCommandRange> CommandRanges() const override;
    bool OnCommand(int command) override;
    bool OnUpdate(wxUpdateUIEvent& event) override;

    // The frame stays above the others while the viewer options say so (at creation, on the
    // command and when the options change).
    void ApplyAlwaysOnTop();

private:
    void Customize();
    void OnAbout();

    Viewer& m_viewer;
};
