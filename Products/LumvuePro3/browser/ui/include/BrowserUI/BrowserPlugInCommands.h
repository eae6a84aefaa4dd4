// The plug-in commands: the command extensions' commands (the Create menu's and the built-in
// ones), the panes of the pane extensions, the plug-ins' help and settings, the desktop
// wallpaper, and the slide shows, printing and creation wizards that wait for their engines. The
// group keeps the list of loaded command extensions (IBrowser::GetCmdExtList) and the pane
// extensions, and fills the menus from them.
#pragma once

#include <memory>
#include <vector>

#include "Browser/PlugInCommands.h"
#include "BrowserUI/BrowserCommandGroup.h"
#include "SlideShowUI/SlideShow.h"

class CCmdExtList;
class CLumvuePaneExtBar;
class CPrintComponent;
class CPaneExtensions;
class IPaneWindowHost;
struct PopupMenuSources;

// Process-wide; the program installs its print component, which it owns. Without one the print
// commands are disabled.
void SetPrintComponent(CPrintComponent* component);
CPrintComponent* GetPrintComponent();

class CPlugInCommands : public CBrowserCommandGroup {
public:
    using CBrowserCommandGroup::CBrowserCommandGroup;
    ~CPlugInCommands() override;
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
    // The print family (2106, 10377, 10376, 12230, 2068): the selection's pictures with readable
    // paths, shortcuts as their targets, in the command's launch mode and kind.
    void PrintSelection(int command);

    // The command extensions of the attached data's plug-ins and a docking pane per pane of its
    // pane plug-ins (hidden until shown); the Create menu lists the commands and the panes placed
    // there, the View menu every pane.
    void FillPlugInMenus();
    // The loaded command extensions; null before data was attached.
    CCmdExtList* CmdExtList() const { return cmdExtList_.get(); }
    // What the menus' hook lists of the plug-ins, read from the group's caches only.
    void AddMenuSources(PopupMenuSources& sources) const;
    // The menus' hook before they open: the commands of plug-ins that are not loaded now go, with
    // the separators they leave.
    void DropUnloadedPlugInCommands(std::vector<MenuItem>& popup) const;
    // Starts the pane of a pane extension on its first showing (a pane that fails is hidden) and
    // shows it; floating, it covers the client area's top-left, at most 800 x 600.
    void ShowPaneExtension(int command);

private:
    class PaneWindowHost;
    void BuildPaneExtensions();
    // The panes' menu entries: all of them, or those placed in the Create menu.
    std::vector<PlugInMenuEntry> PaneExtensionEntries(bool createOnly) const;
    // The View menu's pop-up of the panes.
    void ListPaneExtensions(MenuModel& menus) const;
    CLumvuePaneExtBar* PaneExtensionBar(int command) const;

    std::unique_ptr<CCmdExtList> cmdExtList_;
    // The pane extensions' docking panes (window id: the pane's command), then what starts them.
    std::vector<CLumvuePaneExtBar*> paneExtBars_;
    std::unique_ptr<IPaneWindowHost> paneWindowHost_;
    std::unique_ptr<CPaneExtensions> paneExtensions_;
    // The last slide show's engine, deleted before the next one and with the frame.
    std::unique_ptr<CSlideShow> slideShow_;
};
