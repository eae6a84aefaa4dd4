// The plug-in commands: the command extensions' commands (the Create menu's and the built-in
// ones), the plug-ins' help and settings, the desktop wallpaper, and the slide shows, printing and
// creation wizards that wait for their engines. The frame keeps the list of loaded command
// extensions (IBrowser::GetCmdExtList) and fills the menus from it.
#pragma once

#include <vector>

#include "BrowserUI/BrowserCommandGroup.h"

class CPlugInCommands : public CBrowserCommandGroup {
public:
    using CBrowserCommandGroup::CBrowserCommandGroup;
    const char* Name() const override { return "plug-ins"; }
    std::vector<CommandRange> Commands() const override;
    void Run(wxCommandEvent& event) override;
    void UpdateUI(wxUpdateUIEvent& event) override;

    bool CanInvokeCmdExt(int command);
    // The loaded extension's command on the file list's selection, the shown folder's watch
    // stopped for its length (but for the FTP command, which writes nothing there).
    void InvokeCmdExt(int command);
    // Asks the plug-in of a help command to show its help.
    void ShowPlugInHelp(int command);
    bool CanSetWallpaper();
    void SetWallpaper(int command);
};
