// The Go menu and the history: back, forward and up, refresh with its throttle, into the selected
// folder, the viewer on the selection, the next and previous picture, the checks for new files;
// the Tools menu's photo editors; and the File menu's cataloguing of folders.
#pragma once

#include <wx/timer.h>

#include "Browser/PhotoEditors.h"
#include "BrowserUI/BrowserCommandTable.h"

struct PopupMenuSources;

class CNavigationCommands : public CBoundCommandGroup {
public:
    // Binds the handlers; the editors' list is read from under the frame's key.
    explicit CNavigationCommands(IBrowserCommandHost& host);

    // A step through the view filter's history (menu, tool bar, keys, the mouse's side buttons).
    void GoBack();
    void GoForward();
    bool CanGoBack();
    bool CanGoForward();
    // The parent folder of the shown one, the folder left selected in it.
    void GoUp();
    bool CanGoUp();
    // Refresh: dropped while its throttle runs (500 ms after the last one that ran).
    void RefreshOnce();
    bool IsRefreshThrottled() const { return !refreshAllowed_; }
    void BrowseIntoSelection();
    // The active pane's selection in the viewer, at its focused item.
    void ViewSelection();
    void CheckForNewFiles();
    void ToggleAutoCheckForNewFiles();
    // The selection in the editor of `command` (2138 the default, 33000 + n); false when nothing
    // was started.
    bool OpenInPhotoEditor(int command);
    bool CanOpenInPhotoEditor(int command);
    PhotoEditorList& PhotoEditors() { return photoEditors_; }
    // The Tools menu's editors' pop-up: the editors' template, filled from the list as it opens.
    void FillEditorMenu();
    void AddMenuSources(PopupMenuSources& sources) const;
    // The folders command 21993 (the folder tree's) or 22005 (the selection's) catalogues.
    CDirRefTable CatalogueFolderList(int command);
    // The folder scan wizard on `folders` (null: its last run's), with the frame's browsing,
    // watchers and tray icon held still around it; refused while several frames are shown.
    void CatalogueFolders(const CDirRefTable* folders);

private:
    struct RefreshThrottle : wxTimer {
        explicit RefreshThrottle(CNavigationCommands& group) : group(group) {}
        void Notify() override { group.refreshAllowed_ = true; }
        CNavigationCommands& group;
    };
    const PhotoEditor* EditorOfCommand(int command) const;
    CDirRefTable ActiveSelection();

    PhotoEditorList photoEditors_;
    bool refreshAllowed_ = true;
    RefreshThrottle refreshTimer_{*this};
};
