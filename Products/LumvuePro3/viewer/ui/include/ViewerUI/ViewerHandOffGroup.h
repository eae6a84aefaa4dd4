// The viewer's commands that hand work to the rest of the suite or to the desktop: the plug-in
// settings, the plug-in view, help, the slide show, the context menu, opening with the desktop's
// programs, the file associations, the wallpaper, printing the list, the options dialog, the
// colour-management toggle and the batch operations.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/gdicmn.h>

#include "Browser/OptionsDialogs.h"
#include "Chrome/MenuModel.h"
#include "Data/DirEntry.h"
#include "Shell/Associations.h"
#include "SlideShowUI/SlideShow.h"
#include "Viewer/HandOffs.h"
#include "ViewerUI/ViewerCommandGroup.h"

class CCmdExtList;
class COptions;
class CPlugInManager;
class IBrowser;
class IViewerCommandHost;
class PlugIn;
class wxContextMenuEvent;
class wxMenu;

// The program's help file beside it (its book is the same path with ".htb").
std::wstring ProgramHelpFile();

class ViewerHandOffGroup : public ViewerCommandGroup {
public:
    explicit ViewerHandOffGroup(IViewerCommandHost& host);
    ~ViewerHandOffGroup() override;

    const char* GroupName() const override { return "hand-off"; }
    // The ids the hand-off rules answer for.
    std::vector<ViewerCommandRange> CommandRanges() const override;
    bool OnCommand(int command) override;
    bool OnUpdate(wxUpdateUIEvent& event) override;

    // The menu strip's fillers: the plug-in settings pop-up and the command extensions' items.
    void AddMenuFillers();

    // The plug-in view takes the image window's place while a pane plug-in shows the item;
    // false (and the image window and panes back) when none takes it.
    bool ShowInPlugInView(const DirEntryRefCountPtr& item);
    // Lays the plug-in view over the image window; false when it shows nothing.
    bool PositionPlugInView();
    bool IsPlugInViewShowingItem() const { return m_plugInViewState.IsActive(); }

    // Sub-menu 0 of menu 406 (407 over the selection) as it opens at `screen`.
    std::vector<MenuItem> ContextMenuItems(const wxPoint& screen);
    // Those items as the menu that pops up, its default item bold; null when none is left.
    std::unique_ptr<wxMenu> MakeContextMenu(const wxPoint& screen);
    bool IsContextMenuOpen() const { return m_contextMenuOpen; }
    void OnContextMenu(wxContextMenuEvent& event);

    // Options dialog (page -1: its default page), and what changed applied without a restart.
    void ShowOptionsDialog(int page);
    // The frame has options, and a dialog to edit them (the program's, or the tests' own).
    bool CanShowOptionsDialog() const;
    ViewerOptionSnapshot OptionSnapshot() const;
    void ApplyOptionChanges(const ViewerOptionSnapshot& before, uint32_t flags);
    void ToggleColorManagement();
    void PrintList();

    // The subsystems the viewer hands work to; tests put in their own.
    using OptionsDialogRunner = std::function<OptionsDialogOutcome(IBrowser&, COptions&, int page)>;
    void SetOptionsDialogRunner(OptionsDialogRunner runner) { m_optionsDialog = std::move(runner); }
    void SetAssociationQuestion(shell::AssociationQuestion ask) { m_askAssociations = std::move(ask); }
    void SetBatchOperations(IBatchOperations* batch) { m_batch = batch ? batch : &NullBatchOperations(); }
    void SetListPrinter(IListPrinter* printer) { m_printer = printer ? printer : &NullListPrinter(); }
    IListPrinter& ListPrinter() const { return *m_printer; }

private:
    std::array<std::vector<std::wstring>, kPlugInKinds> PlugInNames() const;
    std::array<int, kPlugInKinds> PlugInCounts() const;
    static PlugIn* PlugInOfKind(const CPlugInManager& plugIns, PlugInKind kind, int index);
    void ShowPlugInSettings(const PlugInSettingsTarget& target);
    // The data manager's plug-ins, else the program's image plug-ins.
    CPlugInManager* PlugIns() const;
    void RunCmdExtCommand(int command);
    void UpdatePlugInViewMode(wxUpdateUIEvent& event, int mode);
    void ShowRememberedPanes(const ViewerPaneVisibility& panes, bool show);
    HelpPane FocusedHelpPane() const;
    void RunShellCommand(const wchar_t* verb);
    void PerformAssociations();
    void SetWallpaperFromViewer(int command);
    BatchItemFacts BatchFacts();
    void OnBatchCommand(const BatchCommandRow& row);
    // The picture shown, renamed by a batch: the list holds it under its new name, one of the
    // `renamed` items.
    void FollowRenamedItem(const CDirRefTable& renamed);

    IViewerCommandHost& m_host;
    CPlugInViewState m_plugInViewState;
    bool m_contextMenuOpen = false;
    OptionsDialogRunner m_optionsDialog;
    shell::AssociationQuestion m_askAssociations;
    IBatchOperations* m_batch = &NullBatchOperations();
    IListPrinter* m_printer = &NullListPrinter();
    // The command extensions' commands, listed at the first one run on an item.
    std::unique_ptr<CCmdExtList> m_cmdExtList;
    // The last slide show's engine, deleted before the next one and with the frame.
    std::unique_ptr<CSlideShow> m_slideShow;
    bool m_bCmdExtPending = true;
};
