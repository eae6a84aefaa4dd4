// The viewer frame's side of the develop settings commands: the current item's settings in its
// asset, the originals controller, develop mode. The frame keeps one and routes the commands
// and their update events through it.
#pragma once

#include <memory>

#include "Viewer/DevelopPresets.h"
#include "Viewer/DevelopSettingsCommands.h"

class Viewer;
class ViewerDevelopHost;
class wxUpdateUIEvent;

class ViewerDevelopCommands {
public:
    explicit ViewerDevelopCommands(Viewer& viewer);
    ~ViewerDevelopCommands();

    DevelopSettingsCommands& Commands() { return *m_commands; }
    CDevelopPresetList& Presets() { return m_presets; }
    // False for a command that is not one of these.
    bool OnCommand(int command);
    bool OnUpdate(wxUpdateUIEvent& event);

private:
    std::unique_ptr<ViewerDevelopHost> m_host;
    CDevelopPresetList m_presets;
    std::unique_ptr<DevelopSettingsCommands> m_commands;
};
