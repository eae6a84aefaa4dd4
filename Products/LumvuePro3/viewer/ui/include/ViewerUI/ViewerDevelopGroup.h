// The viewer's develop settings commands as a group of the frame's command table: presets, copy
// and paste, restore original, develop and the export of the developed picture. Their rules and
// handlers are the frame's ViewerDevelopCommands, made at the first of them; the export goes
// through the RAW output options and the RAW export run.
#pragma once

#include <string>

#include "ViewerUI/ViewerCommandGroup.h"

class Viewer;

// The export of the developed picture.
inline constexpr int kExportDevelopedCommand = 21949;

class ViewerDevelopGroup : public ViewerCommandGroup {
public:
    explicit ViewerDevelopGroup(Viewer& viewer) : m_viewer(viewer) {}

    const char* GroupName() const override { return "develop"; }
    std::vector<ViewerCommandRange> CommandRanges() const override;
    bool OnCommand(int command) override;
    bool OnUpdate(wxUpdateUIEvent& event) override;

    // The text of the default RAW processing profile that the current item's embedded develop
    // defaults name, read from the "RAW Defaults" folder beside the RAW decoder plug-in or the
    // user's own; empty when there is none. Develop mode starts a RAW picture from it.
    std::wstring DefaultRawProfile();

private:
    // A picture is shown (no film, no sound).
    bool CanExportDeveloped();
    // The RAW output options over the picture on show, then the export of it as developed.
    void ExportDeveloped();

    Viewer& m_viewer;
};
