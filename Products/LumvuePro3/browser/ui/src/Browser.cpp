#include "BrowserUI/AnimateControl.h"
#include "BrowserUI/Browser.h"
#include "BrowserUI/BrowserCategoryMenu.h"
#include "BrowserUI/BrowserChrome.h"
#include "BrowserUI/BrowserPaneLayout.h"
#include "BrowserUI/BrowserHandOverCommands.h"
#include "BrowserUI/BrowserModeSwitch.h"
#include "BrowserUI/CalendarBar.h"
#include "BrowserUI/BrowserCatalogCommands.h"
#include "BrowserUI/BrowserFileCommands.h"
#include "BrowserUI/BrowserViewCommands.h"
#include "BrowserUI/BrowserNavigationCommands.h"
#include "BrowserUI/BrowserOrganiseCommands.h"
#include "BrowserUI/BrowserPlugInCommands.h"
#include "Print/PrintDialogRules.h"
#include "BrowserUI/BrowserSelectiveBrowsing.h"
#include "BrowserUI/BrowserMessages.h"
#include "BrowserUI/BrowserStatus.h"
#include "BrowserUI/BrowserWorkerMessages.h"
#include "BrowserUI/BrowserSyncCommands.h"
#include "BrowserUI/BrowserWorkspaces.h"
#include "BrowserCommandHost.h"
#include "BrowserFrameSides.h"
#include "BrowserUI/ImageBasket.h"
#include "BrowserUI/PopupTemplate.h"

#include <unistd.h>

#include <algorithm>
#include <map>

#include <wx/accel.h>
#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "Browser/ToolRules.h"
#include "Browser/OptionsDialogs.h"
#include "Browser/OptionsHandOver.h"
#include "Browser/Rotate.h"
#include "Browser/FrameRules.h"
#include "Options/FileListOptions.h"
#include "FileListUI/AdvancedFileListCtrl.h"
#include "FileListUI/FileListController.h"
#include "FileListUI/FileListWindows.h"
#include "BrowserTreesUI/CopyPaste.h"
#include "BrowserTreesUI/FavoritesTreeBar.h"
#include "BrowserTreesUI/FolderTreeBar.h"
#include "BrowserTreesUI/FolderTreeCtrl.h"
#include "BrowserUI/ExcludedFoldersProgressDialog.h"
#include "BrowserUI/FilmStripPreview.h"
#include "BrowserUI/PreviewBar.h"
#include "BrowserUI/ScanWizard.h"
#include "BrowserSearch/SearchUpdated.h"
#include "BrowserSearchUI/SearchBar.h"
#include "BrowserNavigationUI/PathBox.h"
#include "BrowserNavigationUI/ViewFilterCtrl.h"
#include "Browser/BrowserUpdates.h"
#include "BrowserTreesUI/CategoryTreeBar.h"
#include "LumvueApp/CategoryAccelUpdater.h"
#include "LumvueApp/CrossModeNotificationFilter.h"
#include "AppInterface/ILumvueApp.h"
#include "Data/BrowseAndScanManager.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "ChromeUI/ChromeState.h"
#include "ChromeUI/DockingPanes.h"
#include "ChromeUI/SoundAnnotationPlayer.h"
#include "ChromeUI/LumvueMenuBar.h"
#include "ChromeUI/LumvueStatusBar.h"
#include "ChromeUI/LumvueToolBar.h"
#include "ChromeUI/LumvueVisualStyle.h"
#include "ChromeUI/UiDrawing.h"
#include "Data/DirRefTable.h"
#include "Data/ImageCache.h"
#include "Data/Volumes.h"
#include "Foundation/ItemIdList.h"
#include "ImageDocument/Image.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/WindowPlacement.h"
#include "FoundationUI/UiThread.h"
#include "Options/BrowserOptions.h"
#include "Options/ItemIdListCheck.h"
#include "Options/Options.h"
#include "Options/TreeOptions.h"
#include "PropertiesUI/PropertyBar2.h"

namespace {
constexpr const wchar_t* kModeWndPos = L"ModeWndPos";
// The chrome state's values are "Browser…" beside those of the other frame kinds.
constexpr const char* kToolBarName = "ToolBar";
// The thumbnail cell of the file list.
constexpr int kThumbWidth = 160;
constexpr int kThumbHeight = 120;
// Tools > Options...: the options dialog.
constexpr int kToolsOptionsCommand = 2100;
// Tools > Rotate Clockwise and Rotate Counter-clockwise: the focused file turned in place.
constexpr int kRotateClockwiseCommand = 2155;
constexpr int kRotateCounterClockwiseCommand = 2156;
// Tools > Exclude from Catalog: the list's selected folders kept out of the catalog.
constexpr int kExcludeFromCatalogCommand = 2546;
// Tools > Excluded Folders...: the folders the catalog leaves out, and the two drive options.
constexpr int kExcludedFoldersCommand = 2540;

// The top-level menus until the frame's commands arrive with their subsystems: only menus with
// commands that run.
MenuModel SkeletonMenus() {
    MenuModel m;
    m.menus.push_back(MenuItem::Popup(L"&File", {MenuItem::Command(kFileNewWindowCommand, L"&New Window"),
                                                 MenuItem::Command(kCmdOpen, L"&Open\u2026"),
                                                 MenuItem::Separator(),
                                                 MenuItem::Command(kCmdNewFolder, L"New &Folder"),
                                                 MenuItem::Command(kCmdNewShortcut, L"New S&hortcut\u2026"),
                                                 MenuItem::Command(kCmdGoToFile, L"&Go to File"),
                                                 MenuItem::Command(kCmdShellOpen, L"Open with &Application"),
                                                 MenuItem::Command(kCmdShellEdit, L"E&dit with Application"),
                                                 MenuItem::Separator(),
                                                 MenuItem::Command(kGeneralPrintCommand, L"&Print\u2026"),
                                                 MenuItem::Command(kPrintFullPageCommand, L"Print F&ull Page\u2026"),
                                                 MenuItem::Command(kPrintContactSheetCommand, L"Print Contact Sh&eet\u2026"),
                                                 MenuItem::Command(kPrintLayoutMenuCommand, L"Print La&yout\u2026"),
                                                 MenuItem::Separator(),
                                                 MenuItem::Command(kCatalogueFoldersCommand, L"&Catalogue Folders\u2026"),
                                                 MenuItem::Command(kImportImageListCommand, L"&Import Image List\u2026"),
                                                 MenuItem::Separator(), MenuItem::Command(wxID_EXIT, L"E&xit")}));
    m.menus.push_back(MenuItem::Popup(L"&View", {}));
    std::vector<MenuItem>& view = m.menus[1].items;
    for (const BrowserToolCommand& c : BrowserToolCommands()) view.push_back(MenuItem::Command(c.command, c.text));
    view.push_back(MenuItem::Command(kViewCustomizeCommand, L"&Customize..."));
    view.push_back(MenuItem::Separator());
    auto check = [](int command, const wchar_t* text) {
        MenuItem item = MenuItem::Command(command, text);
        item.checkable = true;
        return item;
    };
    // The panes, in the order of the frame's table (private folders only where they are allowed),
    // each with a letter of its own in the menu.
    const std::map<int, const wchar_t*> paneItems = {
        {1997, L"Fa&vourites"}, {1998, L"Pr&ivate Folder"}, {2001, L"F&olders"},     {2002, L"Ca&tegories"},
        {2005, L"Ca&lendar"},   {2003, L"&Properties"},      {2006, L"P&review"},     {2007, L"&Search"},
        {2008, L"I&mage Basket"}, {2000, L"Bur&n Basket"},   {1999, L"Tas&ks"}};
    const bool privateFolders = ArePrivateFoldersAllowed();
    for (const DockingPaneSpec& pane : DockingPanes()) {
        if (pane.privateOnly && !privateFolders) continue;
        view.push_back(check(pane.toggleCommand, paneItems.at(pane.toggleCommand)));
    }
    view.push_back(check(kViewSelectiveBrowsingCommand, L"Se&lective Browsing"));
    view.push_back(MenuItem::Popup(L"B&ars", {check(kViewMenuBarCommand, L"&Menu Bar"),
                                              check(kViewToolBarCommand, L"&Tool Bar"),
                                              check(kViewStatusBarCommand, L"&Status Bar"),
                                              check(kViewFileListUpperBarCommand, L"File List &Upper Bar"),
                                              check(kViewFileListLowerBarCommand, L"File List &Lower Bar")}));
    view.push_back(MenuItem::Separator());
    view.push_back(check(kViewFullScreenCommand, L"Full Scr&een\tF11"));
    view.push_back(check(kViewMaximizeFileListCommand, L"Ma&ximize File List"));
    view.push_back(MenuItem::Popup(L"&Workspaces", {MenuItem::Command(kWorkspacesCommand, L"&Workspaces..."),
                                                   MenuItem::Command(kViewResetCommand, L"&Reset Workspace"),
                                                   MenuItem::Command(kSecondWorkspaceCommand, L"&Large Thumbnails"),
                                                   MenuItem::Separator()}));
    m.menus.push_back(MenuItem::Popup(L"&Tools", {MenuItem::Command(kRotateClockwiseCommand, L"Rotate &Clockwise"),
                                                  MenuItem::Command(kRotateCounterClockwiseCommand,
                                                                    L"Rotate Counter-clock&wise"),
                                                  MenuItem::Command(kExcludeFromCatalogCommand,
                                                                    L"&Exclude from Catalog"),
                                                  MenuItem::Command(kExcludedFoldersCommand, L"E&xcluded Folders..."),
                                                  MenuItem::Command(kToolsCompareCommand, L"Com&pare"),
                                                  MenuItem::Separator(),
                                                  MenuItem::Command(kToolsOptionsCommand, L"&Options...")}));
    AddViewCommandMenus(m);
    AddOrganiseMenus(m);
    AddPrivateFolderMenus(m);
    AddBatchMenus(m);
    AddPlugInMenus(m);
    AddNavigationMenus(m);
    AddCatalogMenus(m);
    AddHandOverMenus(m);
    AddSyncMenus(m);
    return m;
}
// The frame's title: the listed folder's name, or its whole path when the options ask for it
// ("Show the full path in the title bar"), before the program's name; the program's name alone
// while no one folder is listed.
void TitleWithFolder(CBrowser& browser) {
    const wxString program = wxTheApp ? wxTheApp->GetAppDisplayName() : wxString();
    const std::wstring& folder = browser.GetBrowsedFolder();
    bool fullPath = false;
    if (COptions* options = browser.GetOptions()) fullPath = options->GetBrowserOptions().Lock()->m_showFullPathInTitle != 0;
    const wxString title =
        folder.empty() ? program : wxString(MakeFrameTitle(folder, true, fullPath, program.ToStdWstring()));
    if (!program.empty() && browser.GetTitle() != title) browser.SetTitle(title);
}

double MsBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}
}  // namespace

CBrowser::CBrowser(const wxString& title, std::wstring keyPath)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(1024, 700)), CBrowserHub(*this),
      keyPath_(std::move(keyPath)) {
    const auto started = std::chrono::steady_clock::now();
    m_viewFilterList = std::make_unique<ViewFilterList>(*this);
    m_viewFilterFrame = std::make_unique<ViewFilterFrame>(*this);
    auto host = std::make_unique<CommandHost>(*this);
    selection_ = std::make_unique<CBrowserSelection>(*host);
    focus_ = std::make_unique<CBrowserFocus>(*host);
    listing_ = std::make_unique<CBrowserListing>(*host, *selection_);
    notices_ = std::make_unique<CBrowserNotices>(*host);
    layout_ = std::make_unique<CBrowserPaneLayout>(*host);
    chrome_ = std::make_unique<CBrowserChrome>(*host, *layout_);
    commandHost_ = std::move(host);
    auto own = std::make_unique<CBoundCommandGroup>(*commandHost_, "frame");
    frameCommands_ = own.get();
    commandGroups_.push_back(std::move(own));
    commandGroups_.push_back(std::make_unique<CSyncCommands>(*commandHost_));
    commandGroups_.push_back(std::make_unique<CCategoryMenuCommands>(*commandHost_));
    commandGroups_.push_back(std::make_unique<CSelectiveBrowsingCommands>(*commandHost_));
    commandGroups_.push_back(std::make_unique<CHandOverCommands>(*commandHost_));
    commandGroups_.push_back(std::make_unique<CPlugInCommands>(*commandHost_));
    commandGroups_.push_back(std::make_unique<CModeSwitchCommands>(*commandHost_));
    commandGroups_.push_back(std::make_unique<CBrowserStatus>(*commandHost_));
    commandGroups_.push_back(std::make_unique<CBarAndDialogMessages>(*commandHost_));
    commandGroups_.push_back(std::make_unique<CWorkerMessages>(*commandHost_));
    manager_.SetManagedWindow(this);
    manager_.SetArtProvider(new CLumvueDockArt);
    ApplyUiMenuStyle();
    strip_ = new CLumvueMenuAndModeBar(this, SkeletonMenus(), FrameKind::browser);
    strip_->SetMode(0);  // this frame is the manage mode
    strip_->AddMenuFiller([this](std::vector<MenuItem>& popup) { PreparePopupMenu(popup); });
    manager_.AddPane(strip_, wxAuiPaneInfo().Name("MenuBar").ToolbarPane().Top().Layer(0).Row(0).Gripper(false)
                                 .Dockable(false).Floatable(false).Resizable(true));
    toolBar_ = new CLumvueToolBar(this);
    // A drop-down button opens its pop-up of menu 400, which the menus' hook fills as any other.
    toolBar_->SetDropDownMenuSource([this](int subMenu) -> wxMenu* {
        std::vector<MenuItem> items = PopupTemplate(kViewTemplateMenu, subMenu);
        if (items.empty()) return nullptr;
        RunMenuHook(items, [this](std::vector<MenuItem>& popup) { PreparePopupMenu(popup); });
        return items.empty() ? nullptr : CLumvueMenuBar::BuildMenu(items);
    });
    chrome_->SetButtons(DefaultToolBarButtons());
    manager_.AddPane(toolBar_, wxAuiPaneInfo().Name(kToolBarName).ToolbarPane().Top().Layer(0).Row(1));
    statusBar_ = new CLumvueStatusBar(this);
    statusBar_->SetPanes({0, CLumvueStatusBar::kEnginePane, CLumvueStatusBar::kImportPane,
                          CLumvueStatusBar::kIndicatorPane},
                         {-1, 120, 120, 0});
    // The indicators show by the thumbnail overlay switches, in the bundle's images.
    options_ = std::make_unique<COptions>(keyPath_);
    colorManager_ = std::make_unique<CLumvueColorManager>();
    colorManager_->Init(options_.get());
    statusBar_->SetOptions(options_.get());
    statusBar_->LoadIndicatorIcons();
    SetStatusBar(statusBar_);
    // A click on the busy indicator stops the listing for good: unlike a command that stops it for
    // the length of its work, nothing brings it back. With nothing listed it does nothing.
    Commands<CBrowserStatus>().MakeBusyIndicator([this] {
        if (listing_->StopBrowsing()) listing_->ClearScanInterrupted();
    });
    layout_->CreateDockingPanes();
    layout_->DockPanes();
    // The properties and preview panes hear of the frame's updates (until the frame goes: its
    // destructor lets go of every observer).
    if (propertyBar_) AddObserverRanked(propertyBar_, kFrameObserverRankPropertiesPane);
    if (auto* preview = dynamic_cast<CPreviewBar*>(layout_->FindDockingPane("Preview")))
        AddObserverRanked(preview, kFrameObserverRankPreviewPane);
    // The view filter hears the frame's kinds (stop, searches, swapped and changed items).
    AddObserverRanked(m_viewFilter.get(), kFrameObserverRankViewFilter);
    // The list paints in the scheme's colours itself; its controller comes with the data (a first
    // one now, so that the list always has one).
    AttachFileListController();
    const auto built = std::chrono::steady_clock::now();
    layout_->LoadDockState();
    split_.artMs = MsBetween(started, built);
    split_.perspectiveMs = MsBetween(built, std::chrono::steady_clock::now());
    // The first paint of the file list, the last window of the frame to be laid out, completes
    // the first picture of the frame: the event after it marks the start as done.
    fileList_->Bind(wxEVT_PAINT, &CBrowser::OnFirstPaint, this);
    Bind(wxEVT_CLOSE_WINDOW, &CBrowser::OnClose, this);
    frameCommands_->Bind(wxEVT_MENU, [this](wxCommandEvent&) { chrome_->Customize(); }, kViewCustomizeCommand);
    frameCommands_->Bind(wxEVT_MENU,
         [this](wxCommandEvent&) {
             if (CPathBox* box = m_viewFilterCtrl ? m_viewFilterCtrl->GetPathBox() : nullptr)
                 box->ShowDropDown(!box->IsDroppedDown());
         },
         kPathBoxListCommand);
    frameCommands_->Bind(wxEVT_MENU, [this](wxCommandEvent&) { ShowOptionsDialog(); }, kToolsOptionsCommand);
    // The options dialogs stand above the frame: the program installs them.
    const auto optionsInstalled = [](wxUpdateUIEvent& e) { e.Enable(GetOptionsDialogs() != nullptr); };
    for (int command : {kToolsOptionsCommand, kExcludedFoldersCommand})
        frameCommands_->Bind(wxEVT_UPDATE_UI, optionsInstalled, command);
    frameCommands_->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(CanCompareSelection(&GetFileListSelectionProperties())); },
         kToolsCompareCommand);
    frameCommands_->Bind(wxEVT_MENU,
         [this](wxCommandEvent&) {
             // A change repaints the list (its items' exclusion marks).
             IOptionsDialogs* dialogs = GetOptionsDialogs();
             if (dialogs && dialogs->RunExcludedFolders(options_.get(), this) && fileListController_)
                 fileListController_->InvalidateList();
         },
         kExcludedFoldersCommand);
    Bind(EVT_CUT_PASTED, [this](wxCommandEvent& e) { StopTimer(e.GetInt()); });
    BindHub();
    commandGroups_.push_back(std::make_unique<CNavigationCommands>(*commandHost_));
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (CFileListController* list = GetFileListController()) list->FocusListWindow();
    }, kListFocusTimer);
    commandGroups_.push_back(std::make_unique<CFileCommands>(*commandHost_));
    commandGroups_.push_back(std::make_unique<CViewCommands>(*commandHost_));
    // View By's categories, listed each time the menu opens.
    strip_->AddMenuFiller(
        [this](std::vector<MenuItem>& popup) { Commands<CCategoryMenuCommands>().FillViewByMenu(popup); });
    commandGroups_.push_back(std::make_unique<COrganiseCommands>(*commandHost_));
    commandGroups_.push_back(std::make_unique<CCatalogCommands>(*commandHost_));
    commandGroups_.push_back(std::make_unique<CBrowserWorkspaces>(*commandHost_));
    BindLayout();
    BindMessages();
    for (int message : {kDirEntriesChangedMessage, kChangedDirEntriesMessage})
        Bind(wxEVT_THREAD, &CBrowser::OnDirEntryTable, this, message);
    BindWorkerMessages();
    // Every command and menu update goes to the group that owns its id; the table refuses an id
    // owned twice.
    std::vector<CBrowserCommandGroup*> groups;
    for (const auto& group : commandGroups_) groups.push_back(group.get());
    commandTable_ = CBrowserCommandTable(groups);
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) {
        if (CBrowserCommandGroup* owner = commandTable_.OwnerOf(e.GetId())) owner->Run(e);
        else e.Skip();
    });
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
        if (CBrowserCommandGroup* owner = commandTable_.OwnerOf(e.GetId())) owner->UpdateUI(e);
        else e.Skip();
    });

    scanParam_.thumbWidth = kThumbWidth;
    scanParam_.thumbHeight = kThumbHeight;
    scanParam_.thumbnailsShown = 1;
    scanParam_.useEmbeddedThumbnails = 1;
    scanParam_.thumbnailsForFolders = 1;
    // The scan does first what the list shows.
    scanParam_.visibleRange = &CScanVisibleRanges::Callback;
    scanParam_.context = &m_scanRanges;
}

CBrowser::~CBrowser() {
    Commands<CWorkerMessages>().StopWatchingMounts();
    Commands<CWorkerMessages>().StopChangedFoldersTimer();
    m_historyButtons.reset();
    // The workers first: they end before anything they might still reach.
    m_threadStore.StopAllThreads(1);
    // The search and folder panes' contents observe the frame (the search pane also writes its
    // options): they go while both are still here (the panes themselves go with the frame's
    // windows, after our members).
    if (auto* search = dynamic_cast<CSearchBar*>(layout_->FindDockingPane("Search"))) search->DestroyContent();
    if (auto* folders = dynamic_cast<CFolderTreeBar*>(layout_->FindDockingPane("FolderTree"))) folders->DestroyContent();
    for (const char* name : {"Favorites", "PrivateFolders"})
        if (auto* pane = dynamic_cast<CFavoritesTreeBar*>(layout_->FindDockingPane(name))) pane->DestroyContent();
    // So does the category pane's tree.
    if (auto* categories = dynamic_cast<CCategoryTreeBar*>(layout_->FindDockingPane("CategoryTree"))) categories->DestroyContent();
    // The calendar's view keeps its first dates and mode in the options as it goes.
    if (auto* calendar = dynamic_cast<CCalendarBar*>(layout_->FindDockingPane("Calendar"))) calendar->DestroyContent();
    m_clipboardTimer.Stop();
    m_categoryKeysTimer.Stop();
    m_pCrossModeFilter.reset();
    RemoveAllObservers();
    if (!m_audioTempFile.empty()) ::unlink(m_audioTempFile.c_str());
    // The controller reads the view filter, which goes before it as a member; the scans that
    // ask it for the list's items see it go first. The file-list area goes with it.
    // The strip writes its history while the options are still here.
    if (m_viewFilterCtrl) m_viewFilterCtrl->Shutdown();
    m_viewFilterCtrl = nullptr;
    if (wxWindow* area = FileListArea()) manager_.DetachPane(area);
    fileList_ = nullptr;
    DropFileListController();
    AttachData(nullptr, nullptr, 0, nullptr);
    // The bar outlives our members: it must not read the options once they are gone.
    statusBar_->SetOptions(nullptr);
    manager_.UnInit();
}

CBrowser::Facts CBrowser::GetFacts() const {
    Facts facts;
    facts.taskPaneTimerRunning = m_taskPaneTimer.IsRunning();
    facts.viewerFrameTimerRunning = m_viewerFrameTimer.IsRunning();
    facts.refreshes = listing_->Refreshes();
    facts.closeSteps = m_closeSteps;
    facts.closedWithLayout = m_closedWithLayout;
    facts.pendingSelection = selection_->Pending();
    facts.lastAppliedSync = m_lastAppliedSync;
    facts.startupStepRan = m_startupStepRan;
    facts.categoryKeyRebuilds = m_categoryKeyRebuilds;
    facts.layoutSavedMinimized = m_bLayoutSavedMinimized;
    if (auto* workspaces = FindCommands<CBrowserWorkspaces>()) facts.workspaceCommands = workspaces->ListedCommands();
    return facts;
}

wxWindow* CBrowser::FileListArea() const {
    return fileListController_ ? fileListController_->GetWrapperWnd() : nullptr;
}

void CBrowser::AttachData(CDataManager* dataManager, CBrowseAndScanManager* browseManager, uint32_t windowId,
                          CImageCache* imageCache) {
    // The scans that fill the cache end before the record may let it go.
    if (browseManager_) browseManager_->CancelAllAndWait();
    if (!dataManager && dataManager_) {
        // The data manager's items may not outlive it here (an item let go after it asks it
        // for its cache): the list-size worker's, the listing, and the tables of items queued
        // to the frame by the scans that have now ended, go while it lives.
        m_threadStore.StopAllThreads(1);
        DropQueuedEvents(*this);
        m_viewFilter->SetGroupTable(nullptr);
    }
    AttachMetadataProvider(dataManager);
    dataManager_ = dataManager;
    if (colorManager_) colorManager_->SetDataManager(dataManager);
    browseManager_ = browseManager;
    windowId_ = windowId;
    browseWindow_ = reinterpret_cast<void*>(uintptr_t(windowId));
    // The view filter lists through this manager and reports to the frame's window.
    if (browseManager_)
        m_viewFilter->Init(this, m_viewFilterList.get(), browseWindow_, m_viewFilterFrame.get(), m_viewFilterCtrl);
    else
        m_viewFilter->AttachToManager(nullptr);
    imageCache_ = dataManager_ && browseManager_ ? imageCache : nullptr;
    // The cache holds thumbnails of the frame's cell size, as many as its screen shows and the
    // scan reads ahead.
    if (imageCache_) {
        const wxSize screen = wxGetDisplaySize();
        imageCache_->SetScreen(screen.x, screen.y);
        imageCache_->SetBudget(thumbSize_.cx, thumbSize_.cy, true);
    }
    // A controller for the new data (the destructor has let the last one go already).
    if (fileListController_) AttachFileListController();
    Commands<CViewCommands>().FillViewMenus();
    Commands<CPlugInCommands>().FillPlugInMenus();
    Commands<CSyncCommands>().ReadSyncDevices();
    scanParam_.imageCache = imageCache_;
}

void CBrowserHub::AttachMetadataProvider(CDataManager* dataManager) {
    if (dataManager == frame_.dataManager_ && (frame_.m_metadataProvider || !dataManager)) return;
    // The trees and the view filter let go of the provider before its worker stops: its
    // answers, and the field and value rows they show, belong to the catalog that goes.
    auto* categories = dynamic_cast<CCategoryTreeBar*>(frame_.layout_->FindDockingPane("CategoryTree"));
    CCategoryTreeCtrl* tree = categories ? categories->GetTreeCtrl() : nullptr;
    if (tree) tree->SetMetadataTreeProvider(nullptr);
    frame_.m_viewFilter->SetMetadataTreeProvider(nullptr);
    frame_.m_metadataProvider.reset();
    if (!dataManager) return;
    OptionsPtr<CCategoryTreeOptions> treeOptions =
        frame_.options_ ? frame_.options_->GetCategoryTreeOptions() : OptionsPtr<CCategoryTreeOptions>();
    frame_.m_metadataProvider = std::make_unique<CMetadataTreeProvider>(dataManager, -1, std::move(treeOptions));
    frame_.m_metadataProvider->BuildFieldSets();
    frame_.m_viewFilter->SetMetadataTreeProvider(frame_.m_metadataProvider.get());
    if (tree) tree->SetMetadataTreeProvider(frame_.m_metadataProvider.get());
}

int CBrowserHub::SetFoldersExcluded(wxWindow* owner, int exclude, const CDirRefTable& items, int showMessages,
                                    int skipChecks) {
    return ::SetFoldersExcluded(owner, exclude, items, this, showMessages, skipChecks);
}

int CBrowserHub::SelectDiscFolder(int, int) {
    CCatalogCommands* discs = frame_.FindCommands<CCatalogCommands>();
    return discs && discs->NewDisc() ? 1 : 0;
}

// -- The listing's side of the frame ------------------------------------------------------------

void CBrowser::CommandHost::FolderListed(const DirEntryRefCountPtr& folder) {
    TitleWithFolder(frame_);
    if (!folder) return;
    if (auto* tree = dynamic_cast<CFolderTreeBar*>(frame_.layout_->FindDockingPane("FolderTree"))) tree->ShowFolder(folder);
}

bool CBrowser::CommandHost::KeepsCustomOrder() { return frame_.Commands<CViewCommands>().KeepsCustomOrderForListing(); }

void CBrowser::CommandHost::BrowsingStopped() { frame_.Commands<CBrowserStatus>().StopBusyAnimation(); }

void CBrowserHub::ShowOptionsDialog(int page) {
    IOptionsDialogs* dialogs = GetOptionsDialogs();
    if (!dialogs) return;
    // Browse work stops while the options may change under it; a stopped listing comes back after.
    const bool stopped = frame_.listing_->StopBrowsing();
    const OptionsDialogOutcome outcome = dialogs->RunOptions(*this, *frame_.options_, 1, page);
    const bool ok = outcome.result == kOptionsDlgOK;
    // The filters dialog opened from the file list page changes the options at its own OK; a
    // filter change alone ends the options dialog with Cancel and still counts: stored and told.
    if (!ok && outcome.filtersChanged) {
        frame_.options_->SaveAll();
        if (ILumvueApp* app = GetLumvueApp()) app->OptionsStored();
        OnOptionsUpdated(kOptionsChangedFileList, false);
    }
    const OptionsDialogReport report{ok, uint32_t(outcome.changeFlags), outcome.fieldsChanged != 0, false};
    const bool refreshed = ApplyOptionsDialogReport(report, stopped);
    // What the list shows may have changed: listed again in place, the selection kept.
    if (outcome.filtersChanged && !refreshed) frame_.listing_->RelistInPlace();
}

bool CBrowserHub::ApplyOptionsDialogReport(const OptionsDialogReport& report, bool listingStopped) {
    int style = 0;
    {
        auto group = frame_.options_->GetFileListOptions();
        auto lock = group.Lock();
        if (lock.Get()) style = lock->m_flStyle;
    }
    bool refreshed = false;
    for (const OptionsStep step : OptionsDialogSteps(report, listingStopped, IsPictureStyle(style))) {
        switch (step) {
        case OptionsStep::kRecalcLayout: frame_.Manager().Update(); break;
        case OptionsStep::kRefreshTray:
            if (ILumvueApp* app = GetLumvueApp()) {
                app->RefreshTrayWindow();
                app->ApplyExceptionFilterOption();
            }
            break;
        case OptionsStep::kViewSettingsRefresh:
        case OptionsStep::kResetDrawing:
            if (frame_.fileListController_) frame_.fileListController_->InvalidateList();
            break;
        case OptionsStep::kThumbnailSizeToCache:
            frame_.thumbSize_ = frame_.options_->GetThumbnailOptions().Lock()->GetThumbSize(0);
            if (frame_.imageCache_) frame_.imageCache_->SetBudget(frame_.thumbSize_.cx, frame_.thumbSize_.cy, true);
            break;
        case OptionsStep::kRefetchThumbnails:
            RefreshView();
            if (frame_.fileListController_) frame_.fileListController_->RelayoutThumbnails();
            refreshed = true;
            break;
        case OptionsStep::kRefreshCommand:
        case OptionsStep::kFrameRefresh:
            if (step == OptionsStep::kFrameRefresh && listingStopped)
                ResumeBrowsing();
            else
                frame_.listing_->RelistInPlace();
            refreshed = true;
            break;
        case OptionsStep::kRebuildColumns:
            if (frame_.fileListController_) frame_.fileListController_->ResetColumns(true);
            break;
        case OptionsStep::kNotifyColumns: OnOptionsUpdated(int(report.flags | kOptionsChangedColumns), false); break;
        case OptionsStep::kRefreshView:
            RefreshView();
            refreshed = true;
            break;
        case OptionsStep::kNewListing:
            frame_.listing_->CancelBrowsing();
            RefreshView();
            refreshed = true;
            break;
        case OptionsStep::kRedoColours: RedoUiColours(&frame_); break;
        case OptionsStep::kSaveAll:
            frame_.options_->SaveAll();
            test_events::Event("options saved");
            break;
        }
    }
    return refreshed;
}

bool CBrowserHub::IsCustomOrderActive() {
    // The file list asks while the frame is being made, before the view commands are.
    const CViewCommands* view = frame_.FindCommands<CViewCommands>();
    return view && view->IsCustomOrderShown();
}

void CBrowserHub::ApplyCustomOrder() { frame_.Commands<CViewCommands>().Resort(); }

void CBrowser::ViewFilterList::PostListChanged(int32_t) {
    // 1 says the filter emptied its table: the copy shows nothing either way.
    frame.ShowViewFilterListing();
}

void CBrowser::OnFirstPaint(wxPaintEvent& event) {
    event.Skip();
    // Unbound after the paint: the list's own paint handlers send it events of their own, and
    // a handler unbound while they run leaves the toolkit's table of handlers in disorder.
    if (m_firstPaintSeen) return;
    m_firstPaintSeen = true;
    CallAfter([this] {
        if (fileList_) fileList_->Unbind(wxEVT_PAINT, &CBrowser::OnFirstPaint, this);
        split_.paintMs = MsBetween(shownAt_, std::chrono::steady_clock::now());
        split_.painted = true;
        wxWakeUpIdle();
    });
}

int CBrowser::InitialShow(int show) {
    shownAt_ = std::chrono::steady_clock::now();
    const int stored = RestoreModeWindowPlacement(keyPath_.c_str(), kModeWndPos, this);
    layout_->LoadDockState();
    ShowWindow(this, show == -1 ? stored : show);
    Update();
    Commands<CBrowserWorkspaces>().EnsureDefaultWorkspace();
    return stored;
}

void CBrowser::OnClose(wxCloseEvent& event) {
    if (ILumvueApp* app = GetLumvueApp(); app && event.CanVeto()) {
        // The online frame of the record may keep the catalog open; a running import asks the
        // user itself and closes the frame when it ends.
        if (!app->QueryCloseOnline(this) || app->DeferCloseToImport(this)) {
            event.Veto();
            return;
        }
    }
    SaveWindowPlacement(keyPath_.c_str(), kModeWndPos, this);
    Commands<CWorkerMessages>().StopWatchingMounts();  // no drive event for a frame that closes
    CloseTimeSave();
    if (closeHandler_) {
        closeHandler_(this);
    } else {
        event.Skip();
    }
}

void CBrowser::OnDirEntryTable(wxThreadEvent& event) {
    // The table is this frame's own copy; it goes with the event.
    const auto table = event.GetPayload<DirEntryTablePayload>();
    if (!table) return;
    // Items told again as added have new pictures (a proxy made, a file rewritten or replaced):
    // what the shared cache kept of them may have been read before, so it takes the catalog's
    // thumbnail now. Never left without one: the viewer's filmstrip does not ask again.
    if (event.GetId() == kDirEntriesChangedMessage && imageCache_)
        for (int i = 0; i < table->GetCount(); ++i)
            if (const DirEntryRefCountPtr item = table->GetAt(i); item && imageCache_->Remove(item)) {
                CDIBPtr stored;
                imageCache_->Lookup(item, 0, 0, stored, false);
            }
    OnDirEntriesChanged(*table);
}

void CBrowser::DropFileListController() {
    m_scanRanges.SetController(nullptr);
    if (!fileListController_) return;
    RemoveObserver(fileListController_.get());
    fileListController_.reset();  // the list is shut down and shows nothing
}

void CBrowser::AttachFileListController() {
    // The windows of the file-list area outlive the controllers: each new one takes them over.
    std::unique_ptr<FileListWindows> windows;
    if (fileListController_) windows = fileListController_->ReleaseWindows();
    DropFileListController();
    auto controller = std::make_unique<CFileListController>(this, colorManager_.get(), m_viewFilter.get());
    if (windows) {
        controller->AdoptWindows(std::move(windows));
    } else {
        CFileListController::WindowSetup setup;
        setup.keyPath = keyPath_;
        setup.applyThumbnailSize = [this](bool final) { ApplyThumbnailSize(final); };
        // The film strip's preview follows the frame's current item.
        setup.makePreview = [this](wxWindow* parent) { return new CFilmStripPreview(parent, this); };
        // A missing bar or image is named on the error stream; the list itself still shows.
        // The strip above the list; the list's area takes it over.
        m_viewFilterCtrl = new CViewFilterCtrl(m_viewFilter.get(), this);
        if (!m_viewFilterCtrl->Create(this)) {
            m_viewFilterCtrl->Destroy();
            m_viewFilterCtrl = nullptr;
        }
        m_fileListWindowsMade = controller->CreateWindows(this, m_viewFilterCtrl, std::move(setup));
        manager_.AddPane(controller->GetWrapperWnd(), wxAuiPaneInfo().Name("FileList").CenterPane());
    }
    fileList_ = controller->GetWindows()->list;
    // The list's context menus pass the frame's hook as the strip's menus do.
    controller->SetMenuHook([this](std::vector<MenuItem>& popup) { PreparePopupMenu(popup); });
    fileListController_ = std::move(controller);
    AddObserverRanked(fileListController_.get(), kFrameObserverRankFileListController);
    m_scanRanges.SetController(fileListController_.get());
    commandHost_->SyncSelectiveBrowsingPane();
}

void CBrowserHub::OnPrivateFolderClosed() {
    if (auto* pane = dynamic_cast<CPrivateFolderTreeBar*>(frame_.layout_->FindDockingPane("PrivateFolders")))
        pane->ClosePrivateFolder();
    // The list leaves the private folder, and the history forgets it.
    if (CViewFilter* filter = GetViewFilter()) filter->RemovePrivateFolders();
    // No private item stays in view in the basket.
    if (auto* basket = dynamic_cast<CImageBasketBar*>(frame_.layout_->FindDockingPane("ImageBasket"));
        basket && basket->GetBasket())
        basket->GetBasket()->RemovePrivateItems();
}
