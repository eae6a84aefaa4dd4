// A frame for one command group at a time: a window to parent its dialogs, the data and the
// selection the test gives, and a record of what the group asked of the frame.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <wx/aui/framemanager.h>
#include <wx/frame.h>

#include "Browser/IBrowser.h"
#include "Browser/FrameLayout.h"
#include "Browser/FrameRules.h"
#include "Foundation/Observer.h"
#include "FoundationUI/WindowHelpers.h"
#include "Browser/PopupMenuHook.h"
#include "Browser/SelectionProperties.h"
#include "BrowserUI/BrowserCommandGroup.h"
#include "BrowserUI/FrameNotices.h"
#include "ChromeUI/ChromeState.h"

// Stands in for the frame behind a command group: queries are answered from public members that a
// test fills beforehand, and requests are written to other members that it reads afterwards. Run
// and Enabled drive a group directly, without a menu or event loop, while ShownMessages catches
// message boxes and notes the host's modal state at that moment. Requests logged in steps keep
// their order among themselves; those with a list or counter of their own cannot be ordered
// against them. Answers do not follow from requests, except that menus and the modal flag keep
// what was last set.
struct FakeCommandHost : IBrowserCommandHost {
    // The frame as the panes know it: its options and its view filter, as the test gives them.
    struct Frame : IBrowser {
        COptions* GetOptions() override { return options; }
        CViewFilter* GetViewFilter() override { return viewFilter; }
        void BrowseQuery(CQuerySource*) override { ++queries; }
        // Hands out the frame's own selected table, which is separate from the host's selection; a
        // test whose command reads both has to fill both.
        void GetItems(int, CDirRefTable& items, bool) override { items = selected; }
        void GetFocusedItem(DirEntryRefCountPtr& item, int) override { item = focusedItem; }
        // The table arrives by value and is moved into the record, so the entry must be built
        // before items is used for anything else.
        void OpenViewer(CDirRefTable items, int position, bool several, int, int, int, int) override {
            viewerOpened.push_back({std::move(items), position, several});
        }
        struct ViewerOpening {
            CDirRefTable items;
            int position;
            bool several;
        };
        CDirRefTable selected;
        DirEntryRefCountPtr focusedItem;
        std::vector<ViewerOpening> viewerOpened;
        // The test owns the options and the filter and must keep them alive while commands run;
        // until it sets them, a command gets null.
        COptions* options = nullptr;
        CViewFilter* viewFilter = nullptr;
        int queries = 0;
    };

    // Destroy is used instead of delete because wxWidgets removes a top-level window through its
    // own deferred deletion. The window is null if no command asked for it.
    ~FakeCommandHost() override {
        if (window) window->Destroy();
    }
    // The frame is made on the first request and reused after that, so the parents of several
    // dialogs compare equal. It is not shown here.
    wxWindow* Window() override {
        if (!window) window = new wxFrame(nullptr, wxID_ANY, "command host");
        return window;
    }
    IBrowser& Browser() override { return browser; }
    CDataManager* DataManager() override { return data; }
    int ActivePane() override { return activePane; }
    // The same selection is returned whichever pane is asked for; a test tells the panes apart
    // through asked.
    CDirRefTable PaneSelection(int pane) override {
        asked.push_back(pane);
        return selection;
    }
    // Both lists share one properties object, which is not worked out from selection. A test that
    // needs the two to agree sets both members.
    const CSelectionProperties& ActiveListSelection() override { return selectionProperties; }
    const CSelectionProperties& FileListSelection() override { return selectionProperties; }
    PopupMenuMaps& MenuMaps() override { return maps; }
    CCategoryTreeCtrl* CategoryTree() override { return nullptr; }
    void ListAgainThroughViewFilter() override { ++listings; }
    CFileListController* FileListController() override { return nullptr; }
    // Keeps the kind alone, so nothing here refers to the update after the call.
    void Notify(UpdateType& update) override { notified.push_back(update.kind); }
    bool HasPane(const DockingPaneSpec&) override { return true; }
    void BringPaneForward(const DockingPaneSpec& pane) override { panesBrought.push_back(pane.name); }
    void BrowseFolders(const CDirRefTable& folders) override { browsed.push_back(folders); }
    int FocusedPaneKind() override { return focusedPane; }
    CImageBasket* ImageBasket() override { return nullptr; }
    CDirRefTable ListedItems() override { return listed; }
    CDirRefTable SelectedListItems() override { return selection; }
    DirEntryRefCountPtr FocusedListItem() override { return focused; }
    const std::wstring& KeyPath() override { return keyPath; }
    const std::string& AudioTempFile() override { return audioTempFile; }
    void OpenInViewerMode(int mode) override { viewerModes.push_back(mode); }
    bool LeaveForOnlineFrame() override { return onlineFrame; }
    // modal holds the latest state, while modalTimes counts the switches to on: on, off, on leaves
    // modal true and modalTimes 2.
    void SetModal(bool on) override {
        modal = on;
        if (on) ++modalTimes;
    }
    // Stores a copy, so later changes to the shared record do not show. A null record is stored as
    // a default one, which a test cannot tell from a real record with default values.
    void HandAcquireRecord(int value, const std::shared_ptr<AcquireRecord>& record) override {
        acquired.emplace_back(value, record ? *record : AcquireRecord{});
    }
    MenuModel Menus() override { return menus; }
    void SetMenus(const MenuModel& m) override { menus = m; }
    void ApplyEmptyListText() override { ++emptyTexts; }
    void CountRefresh() override { ++refreshes; }
    void WatchShownFolders() override { ++watches; }
    // Reports success and leaves the output flag as the caller set it.
    bool SyncFolderWithDisk(const DirEntryRefCountPtr& folder, bool, bool&) override {
        synced.push_back(folder);
        return true;
    }
    bool RefuseWhenSeveralFrames() override { return severalFrames; }
    bool SuspendTrayIcon() override { return false; }
    // Returns the preset browsing flag, which CancelBrowsing does not clear; the two are told
    // apart by their entries in steps.
    bool StopBrowsing() override {
        steps.push_back("stop browsing");
        return browsing;
    }
    void CancelBrowsing() override { steps.push_back("cancel browsing"); }
    CPropertyBar2* PropertyBar() override { return nullptr; }
    CCategoryTreeCtrl* CategoryTreeIfMade() override { return nullptr; }
    bool IsPaneVisible(const DockingPaneSpec&) override { return true; }
    // Goes into the same list as BringPaneForward, and the two flags are not recorded, so the list
    // gives the pane's name but not how it was asked for.
    void ShowPane(const DockingPaneSpec& pane, bool, bool) override { panesBrought.push_back(pane.name); }
    void SetFocusPane(int kind) override { focusPane = kind; }
    void RefreshChangedFile(const DirEntryRefCountPtr& item) override { changedFiles.push_back(item); }
    void AddToImageBasket(const CDirRefTable& items) override { basketAdded.push_back(items); }
    int ThumbnailWidth() override { return 160; }
    void ClearScanInterrupted() override { steps.push_back("scan interruption cleared"); }
    // The table could be changed through the reference, but it is only recorded and goes back to
    // the caller as it came.
    void ScanItemsAgain(CDirRefTable& items) override { rescanned.push_back(items); }
    void StopWatchingShownFolders() override { steps.push_back("watch stopped"); }
    CDirRefTable BrowsedFolders() override { return browsedFolders; }
    CLumvueDockingControlBar* DockingPane(const char*) override { return nullptr; }
    void RelistInPlace() override { steps.push_back("relisted"); }
    void BrowseFolder(const std::wstring& path) override { browsedPaths.push_back(path); }
    void ShowOptionsDialog(int page) override { optionsPages.push_back(page); }
    void ToggleSelectiveBrowsing() override { steps.push_back("selective browsing toggled"); }
    void SyncSelectiveBrowsingPane() override { steps.push_back("selective browsing pane synced"); }
    void ShowViewFilterListing() override { steps.push_back("listing shown"); }
    CLumvueStatusBar* StatusBar() override { return nullptr; }
    CTaskPaneBar* TaskPane() override { return nullptr; }
    wxAuiManager& Manager() override { return manager; }
    CLumvueMenuAndModeBar* MenuStrip() override { return nullptr; }
    CLumvueToolBar* ToolBar() override { return nullptr; }
    CAdvancedFileListCtrl* FileList() override { return nullptr; }
    // Gives a default state each time, as ApplyWorkspaceChrome below keeps nothing of what it is
    // handed.
    ChromeState WorkspaceChrome() override { return {}; }
    void ApplyWorkspaceChrome(const ChromeState&) override {}

    wxFrame* window = nullptr;
    wxAuiManager manager;
    Frame browser;
    CDataManager* data = nullptr;
    int activePane = 0;
    CDirRefTable selection;
    std::vector<int> asked;  // the panes whose selection was asked for
    CSelectionProperties selectionProperties{kPaneFileList};
    PopupMenuMaps maps;
    int listings = 0;
    std::vector<int32_t> notified;
    std::vector<std::string> panesBrought;
    std::vector<CDirRefTable> browsed;
    // What FocusedPaneKind answers. Focus requests land in focusPane instead, so asking for
    // another pane does not change this value.
    int focusedPane = kPaneFileList;
    CDirRefTable listed;
    DirEntryRefCountPtr focused;
    std::wstring keyPath = L"Software\\Vyk Systems\\CommandGroupTest";
    std::string audioTempFile;
    std::vector<int> viewerModes;
    bool onlineFrame = false;
    bool modal = false;
    int modalTimes = 0;
    std::vector<std::pair<int, AcquireRecord>> acquired;
    MenuModel menus;
    int emptyTexts = 0, refreshes = 0, watches = 0;
    std::vector<DirEntryRefCountPtr> synced;
    bool severalFrames = false, browsing = false;
    std::vector<std::string> steps;  // what the frame was asked to do, in order
    // Stays -1 until a command calls SetFocusPane.
    int focusPane = -1;
    std::vector<DirEntryRefCountPtr> changedFiles;
    std::vector<CDirRefTable> basketAdded;
    std::vector<CDirRefTable> rescanned;
    CDirRefTable browsedFolders;
    std::vector<std::wstring> browsedPaths;
    std::vector<int> optionsPages;
};

// The message boxes shown while it lives, each with its parent and whether the frame was modal.
struct ShownMessages {
    struct Message {
        wxWindow* parent;
        bool modal;
        // Lets a test compare whole lists of messages; the parent is compared by address.
        bool operator==(const Message&) const = default;
    };
    // The handler keeps references to this object and to the host, so the host must outlive it.
    // Each box is answered with IDOK at once, and its text and caption are dropped.
    explicit ShownMessages(const FakeCommandHost& host) {
        previous_ = SetMessageBoxHandler([this, &host](wxWindow* parent, const std::wstring&, const std::wstring&, UINT) {
            shown.push_back({parent, host.modal});
            return IDOK;
        });
    }
    // Puts back the handler found at construction, so nested objects must end in the reverse order
    // of their making.
    ~ShownMessages() { SetMessageBoxHandler(previous_); }
    std::vector<Message> shown;

private:
    MessageBoxHandler previous_;
};

// A command of a group, and whether a menu would show it on.
inline void Run(CBrowserCommandGroup& group, int command) {
    wxCommandEvent event(wxEVT_MENU, command);
    group.Run(event);
}
// The answer is the enabled flag the group leaves on the event, as a real menu update would read
// it.
inline bool Enabled(CBrowserCommandGroup& group, int command) {
    wxUpdateUIEvent event(command);
    group.UpdateUI(event);
    return event.GetEnabled();
}
