/*
 * Answers the requests of the frame's parts that take more than a plain forward to one member.
 * Calls go to the layout, the listing, the file list controller or another command group, all
 * reached through the frame. Panes are looked up by name at each call, so one that is absent gives
 * null and not a stale pointer.
 */
#include "BrowserCommandHost.h"

#include <wx/utils.h>

#include "BrowserTreesUI/CategoryTreeBar.h"
#include "BrowserUI/BrowserMessages.h"
#include "BrowserUI/BrowserOrganiseCommands.h"
#include "BrowserUI/BrowserStatus.h"
#include "BrowserUI/ImageBasket.h"
#include "ChromeUI/LumvueMenuBar.h"
#include "Data/BrowseAndScanManager.h"
#include "FileListUI/FileListController.h"

namespace {
// The interface whose listeners hear of every selection change.
constexpr PI_GUID kSelectionChangedInterface = {0x83EF1BE8, 0xF622, 0x4EB1, {0x9C, 0x36, 0x2B, 0x1D, 0xB4, 0x10, 0xD9, 0xB7}};
}  // namespace

// The basket's selection counts only while the basket has the focus and can be found; in other
// cases the file list's is used.
const CSelectionProperties& CBrowser::CommandHost::ActiveListSelection() {
    CImageBasket* basket = FocusedPaneKind() == kPaneImageBasket ? ImageBasket() : nullptr;
    return basket ? basket->GetSelectionProperties() : frame_.GetFileListSelectionProperties();
}

CCategoryTreeCtrl* CBrowser::CommandHost::CategoryTree() {
    // A missing pane, or one of another type, makes the cast null, and callers get null for the
    // tree.
    auto* bar = dynamic_cast<CCategoryTreeBar*>(frame_.layout_->FindDockingPane("CategoryTree"));
    return bar ? bar->GetTree() : nullptr;
}

void CBrowser::CommandHost::SelectionChanged() {
    // A click at a time or all at once: one rebuild of the status bar after them.
    frame_.Commands<CBrowserStatus>().ScheduleStatusBar();
    frame_.NotifyInterfaceListeners(kSelectionChangedInterface, 0);
}

wxWindow* CBrowser::CommandHost::FileListWindow() { return frame_.fileList_; }

void CBrowser::CommandHost::FrameFocused() {
    // Every time the frame is focused: the frame focused last answers the component requests.
    for (const PI_GUID& id : {kRequestHostItemTable, kRequestFocusedItem, kRequestSelectedItems})
        frame_.RegisterInterface(id, static_cast<IRequestHandler*>(&frame_));
}

wxWindow* CBrowser::CommandHost::DockingPaneWindow(const char* name) { return frame_.layout_->FindDockingPane(name); }

// Running work is cancelled first, and the selection is saved before the relayout and the filter's
// refresh, which rebuild the list it refers to.
void CBrowser::CommandHost::ListAgainThroughViewFilter() {
    frame_.listing_->CancelBrowsing();
    if (frame_.fileListController_) {
        frame_.fileListController_->SaveSelection(nullptr);
        frame_.fileListController_->RelayoutWrapper();
    }
    wxBusyCursor wait;
    frame_.m_viewFilter->Refresh(0, 0);
}

MenuModel CBrowser::CommandHost::Menus() { return frame_.strip_->GetMenus(); }

void CBrowser::CommandHost::SetMenus(const MenuModel& menus) { frame_.strip_->SetMenus(menus); }

void CBrowser::CommandHost::OpenInViewerMode(int mode) { frame_.Commands<COrganiseCommands>().OpenInViewerMode(mode); }

// The scan gets pointers to the frame's own parameter block and browse window, so the block is
// renewed before each start. Without a browse manager the call does nothing.
void CBrowser::CommandHost::ScanItemsAgain(CDirRefTable& items) {
    if (!frame_.browseManager_) return;
    frame_.RenewScanParam();
    frame_.browseManager_->StartItemScan(&frame_.scanParam_, &frame_.browseWindow_, &items);
}


void CBrowser::CommandHost::Customizing(bool open) { frame_.Commands<CBarAndDialogMessages>().OnCustomizing(open); }
