/*
 * Builds the browser's docking panes by name: a fixed table pairs each pane name with a maker
 * function, and MakeBrowserPane looks the name up and runs its maker with the frame and the parent
 * window. The makers hide different constructors and extra wiring behind one signature, so a
 * caller gets a plain CLumvueDockingControlBar pointer. Several panes receive callbacks that hold
 * the frame by reference, for their context menus or their category tree, so the frame must
 * outlive them.
 */
#include "BrowserUI/BrowserPanes.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "AppInterface/ILumvueApp.h"
#include "BrowserSearchUI/SearchBar.h"
#include "BrowserTreesUI/CategoryTreeBar.h"
#include "BrowserTreesUI/FavoritesTreeBar.h"
#include "BrowserTreesUI/FolderTreeBar.h"
#include "BrowserUI/Browser.h"
#include "BrowserUI/CalendarBar.h"
#include "BrowserUI/ImageBasket.h"
#include "BrowserUI/PreviewBar.h"
#include "ChromeUI/DockingPanes.h"
#include "ChromeUI/TaskPaneBar.h"
#include "Data/DataManager.h"
#include "Options/GlobalOptions.h"
#include "PropertiesUI/PropertyBar2.h"

namespace {

// XDG_DATA_HOME counts only when it starts with a slash; otherwise HOME decides.
// XDG_DATA_HOME=/data gives /data/lumvue; unset, with HOME=/home/u, it gives
// /home/u/.local/share/lumvue.
std::filesystem::path UserDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return std::filesystem::path(xdg) / "lumvue";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home ? home : "/") / ".local" / "share" / "lumvue";
}

CLumvueDockingControlBar* MakePropertiesPane(CBrowser& frame, wxWindow* parent) {
    return new CPropertyBar2(parent, nullptr, &frame);
}

CLumvueDockingControlBar* MakeFolderTreePane(CBrowser& frame, wxWindow* parent) {
    auto* pane = new CFolderTreeBar(parent, &frame);
    // Its context menu passes the frame's hook as the file list's does.
    pane->SetMenuHook([&frame](std::vector<MenuItem>& popup) { frame.PreparePopupMenu(popup); });
    // A folder listed before the pane was made: the tree opens at it.
    if (CDataManager* manager = frame.GetDataManager(); manager && !frame.GetBrowsedFolder().empty())
        pane->ShowFolder(manager->GetDirEntry(frame.GetBrowsedFolder()));
    return pane;
}

CLumvueDockingControlBar* MakeFavoritesPane(CBrowser& frame, wxWindow* parent) {
    auto* pane = new CFavoritesTreeBar(parent, &frame);
    pane->SetMenuHook([&frame](std::vector<MenuItem>& popup) { frame.PreparePopupMenu(popup); });
    return pane;
}

CLumvueDockingControlBar* MakePrivateFoldersPane(CBrowser& frame, wxWindow* parent) {
    auto* pane = new CPrivateFolderTreeBar(parent, &frame);
    pane->SetMenuHook([&frame](std::vector<MenuItem>& popup) { frame.PreparePopupMenu(popup); });
    return pane;
}

CLumvueDockingControlBar* MakePreviewPane(CBrowser& frame, wxWindow* parent) {
    return new CPreviewBar(parent, &frame);
}

CLumvueDockingControlBar* MakeImageBasketPane(CBrowser& frame, wxWindow* parent) {
    return new CImageBasketBar(parent, &frame);
}

CLumvueDockingControlBar* MakeTaskPane(CBrowser&, wxWindow* parent) {
    std::error_code error;
    // The error_code overload does not throw on a file-system error, and the result is not looked
    // at: the pane is made even when the folder could not be created.
    std::filesystem::create_directories(UserDataFolder(), error);
    return new CTaskPaneBar(parent, UserDataFolder());
}

CLumvueDockingControlBar* MakeCategoryPane(CBrowser& frame, wxWindow* parent) {
    // The tree is fetched when the pane calls back, not here, so it belongs to the data manager
    // the frame has at that moment. Without an application object the answer is null.
    return new CCategoryTreeBar(parent, &frame, [&frame]() -> std::shared_ptr<CCategoryTree> {
        ILumvueApp* app = GetLumvueApp();
        return app ? app->GetCategoryTree(frame.GetDataManager(), true) : nullptr;
    });
}

CLumvueDockingControlBar* MakeCalendarPane(CBrowser& frame, wxWindow* parent) {
    return new CCalendarBar(parent, &frame);
}

CLumvueDockingControlBar* MakeSearchPane(CBrowser& frame, wxWindow* parent) {
    // Stays empty when there is no application or no global options; the pane is made all the
    // same.
    std::wstring savedSearches;
    if (ILumvueApp* app = GetLumvueApp(); app && app->GetGlobalOptions())
        app->GetGlobalOptions()->GetSavedSearchesFolder(savedSearches);
    return new CSearchBar(parent, &frame, savedSearches);
}

}  // namespace

const std::vector<BrowserPaneMaker>& BrowserPaneMakers() {
    // Built once, on the first call. A new pane needs a maker above and a row here.
    static const std::vector<BrowserPaneMaker> makers = {
        {"TaskPane", MakeTaskPane},
        {"Properties", MakePropertiesPane},
        {"CategoryTree", MakeCategoryPane},
        {"FolderTree", MakeFolderTreePane},
        {"Favorites", MakeFavoritesPane},
        {"PrivateFolders", MakePrivateFoldersPane},
        {"Preview", MakePreviewPane},
        {"Search", MakeSearchPane},
        {"Calendar", MakeCalendarPane},
        {"ImageBasket", MakeImageBasketPane},
    };
    return makers;
}

CLumvueDockingControlBar* MakeBrowserPane(CBrowser& frame, wxWindow* parent, const char* name) {
    for (const BrowserPaneMaker& maker : BrowserPaneMakers())
        if (std::strcmp(maker.name, name) == 0) return maker.make(frame, parent);
    // Names are compared exactly, case included; an unknown one gives null, which the caller must
    // expect.
    return nullptr;
}
