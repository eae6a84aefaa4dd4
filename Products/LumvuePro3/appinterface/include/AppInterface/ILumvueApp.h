// What the frames ask of the application. The application object answers it; the frames reach
// it only through this interface, so that their library never links the application's windows,
// and tests stand in for it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Data/DirEntryRefCountPtr.h"
#include "PlugIns/HelpCallback.h"

class CGlobalOptions;
class CCategoryTree;
struct ImageListImport;
class CDataManager;
class CDirRefTable;
class IBrowser;
class ModeReturnState;
class wxEvtHandler;
class wxWindow;

// The viewer frame as a browser frame hands it items; the application's viewer stands behind it.
class IViewerWindow {
public:
    virtual ~IViewerWindow() = default;
    // What comes next: the develop mode, or the viewer's own view.
    virtual void PrepareShow(bool developMode) = 0;
    // Takes `items` from `position`, then enters the edit or develop mode; false when it refuses
    // them (nothing is shown then).
    virtual bool OpenItems(const CDirRefTable& items, int position, bool editMode, bool developMode) = 0;
    // Shows the viewer and paints it at once.
    virtual void ShowViewer() = 0;
};

class ILumvueApp {
public:
    virtual ~ILumvueApp() = default;

    // The application key under which the frames keep their settings.
    virtual std::wstring GetKeyPath() const = 0;
    // How many browser frames are open.
    virtual int GetBrowserFrameCount() const = 0;
    // Opens a new browser frame on `item` (a folder, or the folder of a file, with it selected).
    virtual bool OpenBrowserFrameOn(const DirEntryRefCountPtr& item) = 0;
    // The other frames of the catalog of `frame` (its record's viewer and online frames, and
    // the browser frames over the same catalog).
    virtual std::vector<IBrowser*> GetOtherFrames(IBrowser* frame) const = 0;
    // False when the online frame of the record of `frame` refuses to let the catalog close.
    virtual bool QueryCloseOnline(IBrowser* frame) { return true; }
    // True when a running import took the close request of `frame` (it closes the frame itself
    // when it ends, if the user agrees).
    virtual bool DeferCloseToImport(IBrowser* frame) { return false; }
    // Closes the record of `frame`: its other frames, the frame's saves, and the frame.
    virtual void CloseFrameRecord(IBrowser* frame) = 0;
    // The category tree of the catalog of `dataManager`, shared with every tree control over it;
    // with `build` made on first request, else null while there is none.
    virtual std::shared_ptr<CCategoryTree> GetCategoryTree(CDataManager* dataManager, bool build) { return nullptr; }
    // An image list taken in as a category of the catalog of `frame`, below the default category
    // of the shared tree (GetCategoryTree); false with `result` saying why.
    virtual bool ImportImageListFile(IBrowser* frame, const std::wstring& path, ImageListImport& result) {
        return false;
    }
    // Counts a plain command the frame ran (the usage tracker).
    virtual void CountCommand(int command) {}
    // The about box and the start-up wizard over `owner`; false when there is none to show.
    virtual bool ShowAboutBox(wxWindow* owner) { return false; }
    // The screen-capture set-up over `owner`, with the program's frames; a save goes to
    // `givenFolder` when `useGivenFolder` is set. Offered where a capture back end answers.
    virtual bool CanOpenScreenCapture() const { return false; }
    virtual void OpenScreenCapture(wxWindow* owner, const std::wstring& givenFolder, bool useGivenFolder) {}
    virtual bool RunStartupWizard(wxWindow* owner) { return false; }
    // This is the user's first run of the program ("UserRun" was not "1" at start).
    virtual bool IsFirstRun() { return false; }
    // The application's own option group (start-up, tray, tips); null when there is none.
    virtual CGlobalOptions* GetGlobalOptions() const { return nullptr; }
    // Shows or hides the tray icon as the global options now ask.
    virtual void RefreshTrayWindow() {}
    // Installs or takes away the fatal-signal handler as the global options' "UseExceptionFilter"
    // now asks.
    virtual void ApplyExceptionFilterOption() {}
    // Takes the tray icon away without changing the option (RefreshTrayWindow brings it back);
    // false when none was shown.
    virtual bool HideTrayIcon() { return false; }
    // The browser and viewer frames shown.
    virtual int CountVisibleFrames() const { return 0; }
    // Shows or hides every browser and viewer frame.
    virtual void ShowFrames(bool show) {}
    // While held, a command line handed over by a later start is refused.
    virtual void HoldCommandLineHandOver(bool hold) {}
    // The program closes and starts again: the restart flag is set and a close is posted to the
    // main window.
    virtual void RequestRestart() {}
    virtual bool IsRestartPending() const { return false; }
    // A frame stored changed options: the program's other readers of the options read them again.
    virtual void OptionsStored() {}
    // What every open frame is told after a paste or a drop: items added below `folder`, items
    // gone, and items whose files changed (each frame gets its own copy).
    virtual void NotifyDirEntriesAdded(const DirEntryRefCountPtr& folder, const CDirRefTable& items, bool select) {}
    virtual void RemoveDirEntriesFromFrames(const CDirRefTable& items) {}
    virtual void PostDirEntriesToFrames(const CDirRefTable& items) {}
    // Every browser frame closes the private folder (its tree drops the rows below the root).
    virtual void ClosePrivateFolderInFrames() {}
    // A window that workers post to (the browse-and-scan manager's tasks) gets an id of the
    // application's window registry, so that a post after the window went reaches nobody; 0
    // when there is no registry. Unregistered before the window goes.
    virtual uint32_t RegisterWorkerWindow(wxEvtHandler* window) { return 0; }
    virtual void UnregisterWorkerWindow(uint32_t id) {}
    // The mode-return state of the record that holds `frame` (its browser, viewer or online
    // frame); null when no record holds it.
    virtual ModeReturnState* GetModeReturnState(wxWindow* frame) { return nullptr; }
    // Whether an online frame can be had at all (the mode bar's online button is enabled then).
    virtual bool OffersOnlineMode() const { return false; }
    // The online frame of the record of `frame`, made when there is none (`created` says so);
    // null when it cannot be had.
    virtual wxWindow* GetOnlineFrameFor(IBrowser* frame, bool* created) { return nullptr; }
    // The viewer of the record of `frame`, made when `create` and there is none (`created` says
    // so); null when it cannot be had.
    virtual IViewerWindow* GetViewerWindow(IBrowser* frame, bool create, bool* created) { return nullptr; }
    // A new stand-alone viewer, beside the record's; null when it cannot be had.
    virtual IViewerWindow* CreateStandaloneViewer() { return nullptr; }
    // The help callback the frames hand to the plug-in dialogs; null when there is no help.
    virtual PlugInHelpCallback GetHelpCallback() const { return nullptr; }
};

// The application the frames ask; null before it starts and after it ends (tests set theirs).
ILumvueApp* GetLumvueApp();
void SetLumvueApp(ILumvueApp* app);
