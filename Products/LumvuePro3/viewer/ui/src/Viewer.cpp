/*
 * Runs the viewer's frame window: it builds the bars, the image view and the docking panes, and
 * hands nearly all behaviour to command groups held as members. A menu command or an update
 * request goes through a table that maps each command to one owning group. The groups, the
 * documents with the automatic advance, and the panes each see the frame through their own adapter
 * class, and these adapters forward to the frame's members. Construction is in two steps: the
 * constructor makes the groups and workers, then LoadFrame creates the window and Create fills it.
 * Worker results come back as queued events, and change records go out through Notify, which
 * delivers them to the observers on the UI thread. The destructor takes things down in an order
 * set by who still points at whom.
 */
#include "ViewerUI/Viewer.h"

#include "Browser/ColorManager.h"
#include "Data/DataManager.h"
#include "Data/ItemQueries.h"
#include "Viewer/EditManager.h"
#include "BrowserUI/BrowserHandOverCommands.h"
#include "BrowserUI/StorageModelWarningDlg.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <numeric>
#include <random>

#include <wx/accel.h>
#include <wx/clipbrd.h>
#include <wx/display.h>
#include <wx/utils.h>
#include <wx/dataobj.h>
#include <wx/app.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/textentry.h>
#include <wx/thread.h>

#include "ChromeUI/ChromeState.h"
#include "ChromeUI/DockingPanes.h"
#include "ChromeUI/LumvueMenuBar.h"
#include "ChromeUI/LumvueStatusBar.h"
#include "ChromeUI/LumvueToolbarCustomize.h"
#include "ChromeUI/LumvueVisualStyle.h"
#include "ChromeUI/UiDrawing.h"
#include "Chrome/UiColorScheme.h"
#include "Controls/menus/Menu.h"
#include "Controls/menus/MenuTemplate.h"
#include "Data/DirEntry.h"
#include "Foundation/ElevatedCopy.h"
#include "Foundation/ResourceModule.h"
#include "ImageDocument/Image.h"
#include "ImageLibUI/ImageOpenDialog.h"
#include "ImageLibUI/ImageView.h"
#include "FoundationUI/WindowPlacement.h"
#include "Notify/ViewerUpdates.h"
#include "Options/BrowserOptions.h"
#include "Options/DisplayOptions.h"
#include "Options/Options.h"
#include "Options/ViewerOptions.h"
#include "PlugIns/CmdExtList.h"
#include "PlugIns/PlugInManager.h"
#include "ViewerPanesUI/HistogramBar.h"
#include "ViewerPanesUI/ImageViewWnd.h"
#include "ViewerPanesUI/MagnifyBar.h"
#include "ViewerPanesUI/PageView.h"
#include "ViewerPanesUI/PlugInView.h"
#include "ViewerPanesUI/SurveyBar.h"
#include "DataUI/DropTarget.h"
#include "PropertiesUI/PropertyBar2.h"
#include "ViewerHelpers/FlipDelay.h"
#include "ViewerHelpers/FolderWatcher.h"
#include "ViewerHelpersUI/FolderWatchDlg.h"
#include "ViewerHelpersUI/ImageFlipperDlg.h"
#include "FoundationUI/WindowHelpers.h"
#include "ViewerHelpersUI/ViewerHelperEvents.h"
#include "Viewer/DefaultRawProfile.h"
#include "Viewer/ZoomSteps.h"
#include "ViewerUI/ViewModeToolbar.h"
#include "ViewerUI/ViewerDevelopCommands.h"
#include "ViewerUI/ViewerDevelopGroup.h"
#include "ViewerUI/ViewerFrameCommands.h"
#include "ChromeUI/SoundAnnotationPlayer.h"
#include "ViewerUI/ViewerEditor.h"
#include "ViewerUI/ViewerHostCallbacks.h"
#include "ViewerUI/ViewerCommandHost.h"
#include "ViewerUI/ViewerChromeGroup.h"
#include "ViewerUI/ViewerModeGroup.h"
#include "ViewerUI/ViewerEditMode.h"
#include "ViewerUI/ViewerNavigationGroup.h"
#include "ViewerUI/ViewerStatus.h"
#include "ViewerUI/ViewerPaneGroup.h"
#include "ViewerUI/ViewerKeys.h"
#include "ViewerUI/ViewerShortcuts.h"
#include "ViewerUI/ViewerThumbnailListWrapper.h"
#include "Viewer/Filmstrip.h"
#include "ViewerUI/ExposureThresholdDlg.h"
#include "ViewerUI/ZoomToDlg.h"
#include "Foundation/TestEvents.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"

namespace {

// The same value name serves ShowFrame, which restores the window placement, and OnClose, which
// saves it.
constexpr const wchar_t* kModeWndPos = L"ModeWndPos";
constexpr const wchar_t* kChromeKind = L"Viewer";
// The docking manager finds panes by these names, and a stored layout is matched by name as well,
// so they are not display text and must stay stable.
constexpr const char* kMenuBarName = "MenuBar";
constexpr const char* kBottomToolbarName = "Bottom Toolbar";
constexpr const char* kImageName = "Image";
constexpr const char* kPlugInViewName = "PlugInView";  // in the image window's place while a plug-in shows the item
constexpr int kThreadPriorityHighest = 2;

// A count rather than a flag: with two creations overlapping, the first to finish takes it from 2
// to 1 and IsCreatingViewer still answers true.
std::atomic<int> g_creatingViewers{0};

// Set for the whole creation, and cleared also when it fails.
struct CreatingViewerGuard {
    CreatingViewerGuard() { ++g_creatingViewers; }
    ~CreatingViewerGuard() { --g_creatingViewers; }
};

// The commands that are ticked in the menu rather than plain.
bool IsCheckCommand(int command) {
    switch (command) {
        case kViewerAlwaysOnTopCommand:
        case kViewerHistogramCommand:
        case kViewerSurveyCommand:
        case kViewerMagnifierCommand:
        case kViewerPropertiesCommand:
        case kViewerPageViewCommand:
        case kViewerAutoAdvanceCommand:
        case kViewerActualSizeCommand:
        case kViewerFitWidthCommand:
        case kViewerFitHeightCommand:
        case kViewerFitWholeCommand:
        case kViewerKeepZoomCommand:
        case kViewerPanLockCommand:
        case kViewerHandToolCommand:
        case kViewerSelectionToolCommand:
        case kViewerZoomToolCommand:
        case kViewerUnderExposureCommand:
        case kViewerOverExposureCommand:
        case kViewerStatusBarCommand:
        case kViewerToolBarCommand:
        case kViewerFilmstripCommand:
        case kCommandFullScreen:
        case kColourManagementCommand:
        case kCommandPreviewBar: return true;
        // The colour depth shown, the overlays' state and the plug-in view's mode.
        default:
            // These commands are recognised by lookups instead of cases; for both lookups zero
            // means that the command is not one of theirs.
            return ConversionTarget(command) != 0 || command == kToggleTextOverlaysCommand || PlugInViewModeOf(command) != 0;
    }
}

// The menu help of the entries whose use or whose reason to be off is not plain from their names.
const wchar_t* MenuHelpOf(int command) {
    switch (command) {
        case kCommandPreviewBar: return L"Shows or hides the filter's preview bar while its changes wait to be applied";
        case kViewerStartupWizardCommand: return L"Shows the start-up wizard again";
        case kViewerUploaderManagerCommand: return kNoUploadServicesHelp;
        case kViewerConvertCommand: return L"Converts the picture shown into another format";
        case kViewerBatchRenameCommand: return L"Renames the picture shown by a template";
        default: return L"";
    }
}

// The menu template as the strip's model; popups nest by the template's levels.
MenuModel MenuFromTemplate(const std::vector<MenuTemplateItem>& items) {
    MenuModel model;
    // levels[n] points at the list that takes items of level n; it starts with the menu bar itself
    // at level 0. A popup "File" at level 0 pushes its own item list, so the level 1 items that
    // follow land inside it.
    std::vector<std::vector<MenuItem>*> levels{&model.menus};
    for (const MenuTemplateItem& item : items) {
        if (item.level + 1 > int(levels.size())) continue;  // an item below a level that never opened
        // After the test above this can only shrink the stack, which closes the popups deeper than
        // the item. It also drops their pointers before the list grows: a push_back may move that
        // list's elements and leave pointers to their sub-lists dangling.
        levels.resize(size_t(item.level) + 1);
        std::vector<MenuItem>& into = *levels.back();
        if (item.flags & MF_POPUP) {
            into.push_back(MenuItem::Popup(item.text, {}));
            // Taken after the push_back, when the new popup has its final place in the list.
            levels.push_back(&into.back().items);
        } else if ((item.flags & MF_SEPARATOR) || (item.command == 0 && item.text.empty())) {
            into.push_back(MenuItem::Separator());
        } else {
            MenuItem command = MenuItem::Command(int(item.command), item.text);
            // The template carries neither the tick nor the help text, so both are added here by
            // command number.
            command.checkable = IsCheckCommand(command.command);
            command.help = MenuHelpOf(command.command);
            into.push_back(std::move(command));
        }
    }
    return model;
}

}  // namespace

// What the frame's documents and its automatic advance ask of it.
class ViewerFrameBridge : public IViewerDocumentsHost, public IAutoAdvanceHost {
public:
    explicit ViewerFrameBridge(Viewer& viewer) : m_viewer(viewer) {}

    // IViewerDocumentsHost.
    bool IsEditMode() const override { return m_viewer.m_bEditMode; }
    // Without options this and the cache-behind setting answer 1, that is, on.
    bool ReadAheadEnabled() const override { return Option(&CViewerOptions::GetViewerSSReadAhead, 1) != 0; }
    bool CacheBehindEnabled() const override { return Option(&CViewerOptions::GetViewerSSCacheBehind, 1) != 0; }
    int FitMode() const override { return m_viewer.m_zoomCommands->State().mode; }
    void GetImageArea(int& width, int& height) const override {
        const wxSize size = m_viewer.m_wndImageView ? m_viewer.m_wndImageView->GetClientSize() : wxSize();
        width = size.x, height = size.y;
    }
    bool ImageViewShows(const IViewerDocument* document) const override {
        ImageView* view = m_viewer.m_pImageView;
        // Compares the picture objects, not the items. A view without a picture matches no
        // document, even one whose own picture is null. The cast is there only because GetImage is
        // not a const method.
        return view && document && view->GetImage() &&
               view->GetImage() == const_cast<IViewerDocument*>(document)->GetImage();
    }
    void ClearImageView() override {
        if (m_viewer.m_pImageView) m_viewer.m_pImageView->SetImage(nullptr, ImageView::kNoRepaint, -1);
    }
    void StopViewDecode() override {
        if (m_viewer.m_pImageView) m_viewer.m_pImageView->StopDecodeThread();
    }
    CBackgroundDecoder* BackgroundDecoder() const override { return m_viewer.m_pBackgroundDecoder.get(); }

    // IAutoAdvanceHost.
    AutoAdvanceSettings AdvanceSettings() const override {
        AutoAdvanceSettings settings;
        // Without options the advance runs on the default values of AutoAdvanceSettings.
        if (!m_viewer.m_pOptions) return settings;
        auto viewerOptions = m_viewer.m_pOptions->GetViewerOptions();
        auto options = viewerOptions.Lock();
        settings.flipDelayMs = options->GetViewerSSFlipDelay();
        settings.wrap = options->GetViewerSSWrap() != 0;
        settings.sequenceMode = ClampFlipOrder(options->GetViewerSSSequenceMode());
        settings.waitForReady = options->GetViewerAutoFlipReady() != 0;
        settings.readAhead = options->GetViewerSSReadAhead() != 0;
        settings.playAudio = options->GetViewerSSPlayAudio() != 0;
        return settings;
    }
    bool StartAdvanceTimer(int periodMs) override {
        // The timer is a one-shot: it fires a single AutoAdvanceStep, and the advance has to ask
        // again for each further step.
        m_viewer.StartTimer(kTimerAutoAdvance, periodMs);
        return true;
    }
    void StopAdvanceTimer() override {
        // Looked up with find, not with the index operator, which would add an empty entry for a
        // timer that was never started.
        if (auto it = m_viewer.m_timers.find(kTimerAutoAdvance); it != m_viewer.m_timers.end()) it->second->Stop();
    }
    int ItemCount() const override { return m_viewer.m_list.GetCount(); }
    int CurrentIndex() const override { return m_viewer.m_list.Current(); }
    bool IsPlugInViewShown() const override { return m_viewer.IsPlugInViewShowingItem(); }
    void SelectPage(int page) override {
        if (m_viewer.m_pImageView && m_viewer.m_pImageView->GetImage()) m_viewer.m_pImageView->SetPage(page);
    }
    void ShowItemAt(int index) override { m_viewer.m_navigation->ShowItemAt(index, 0); }
    void EnsureRandomOrder() override {
        // An order that still fits the list is kept, so an advance can go on where it was. With 10
        // items and an order of 10 nothing happens; once an item is added, 11 differs from 10 and
        // a new order is drawn.
        if (int(m_viewer.m_list.Order().size()) != m_viewer.m_list.GetCount()) m_viewer.m_list.BuildRandomOrder();
    }
    void RebuildRandomOrder() override { m_viewer.m_list.BuildRandomOrder(); }
    int RandomStepCount() const override { return int(m_viewer.m_list.Order().size()); }
    int RandomStepOf(int index) const override { return m_viewer.m_list.StepOf(index); }
    int RandomItemAt(int step) const override { return m_viewer.m_list.ItemAtStep(step); }
    // Gives null when the list has no item at that index. Otherwise the new document is handed to
    // the frame's documents, and the caller gets the pointer they return.
    IViewerDocument* OpenReadAheadDocument(int index) override {
        const DirEntryRefCountPtr item = m_viewer.m_list.GetAt(index);
        if (!item) return nullptr;
        return m_viewer.m_documents->Adopt(OpenItemDocument(item));
    }
    // Collects what a decode ahead of time needs to know about the screen, the view and the panes.
    // The file's size and its sequence flag come from the document read ahead, while the fit mode,
    // the area and the zoom are those of the picture shown now.
    BackgroundDecodeFacts DecodeFacts(IViewerDocument& readAhead) const override {
        BackgroundDecodeFacts facts;
        facts.fitMode = m_viewer.m_zoomCommands->State().mode;
        GetImageArea(facts.areaWidth, facts.areaHeight);
        facts.imageWidth = readAhead.GetFileWidth();
        facts.imageHeight = readAhead.GetFileHeight();
        facts.sequence = readAhead.IsSequence();
        if (m_viewer.m_pImageView) facts.zoom = m_viewer.m_pImageView->GetZoom();
        // Accepts a null window, so a pane that does not exist counts as hidden.
        auto shown = [&](wxWindow* pane) { return pane && m_viewer.m_manager.GetPane(pane).IsShown(); };
        facts.magnifierVisible = shown(m_viewer.m_wndMagnifyBar);
        facts.histogramOrSurveyVisible = shown(m_viewer.m_wndHistogramBar) || shown(m_viewer.m_wndSurveyBar);
        // Only a positive depth replaces the default in the facts.
        if (const int depth = wxDisplayDepth(); depth > 0) facts.screenDepth = depth;
        if (m_viewer.m_pOptions) {
            auto displayOptions = m_viewer.m_pOptions->GetDisplayOptions();
            auto display = displayOptions.Lock();
            facts.dither8 = display->m_dither8;
            facts.dither16 = display->m_dither16;
        }
        return facts;
    }
    void OnAdvanceStarted() override {
        if (m_viewer.m_wndPageView && m_viewer.m_manager.GetPane(m_viewer.m_wndPageView).IsShown())
            m_viewer.m_wndPageView->Refresh();
    }
    bool IsShownImageDecoding() const override {
        return m_viewer.m_pImageView && m_viewer.m_pImageView->IsDecodeThreadRunning();
    }

private:
    int Option(int (CViewerOptions::*get)() const, int fallback) const {
        // The explicit operator->() is needed because ->* does not go through a smart pointer by
        // itself. The temporary that Lock returns lives until the end of the full expression, so
        // it still exists while the getter runs.
        return m_viewer.m_pOptions ? (m_viewer.m_pOptions->GetViewerOptions().Lock().operator->()->*get)() : fallback;
    }
    Viewer& m_viewer;
};

// What the command groups reach of the frame.
class ViewerCommandHost : public IViewerCommandHost {
public:
    // Made in the frame's constructor before the groups and before any window. It therefore keeps
    // only the frame and reads the members at each call; a group that needs a window should ask
    // for it when needed and not store it while being constructed.
    explicit ViewerCommandHost(Viewer& viewer) : m_viewer(viewer) {}

    wxFrame& Frame() override { return m_viewer; }
    IBrowser& Browser() override { return m_viewer; }
    IViewerFrameOwner* Owner() override { return m_viewer.m_owner; }
    const std::wstring& KeyPath() override { return m_viewer.m_keyPath; }
    CDataManager* DataManager() override { return m_viewer.m_pDataManager; }
    CImageCache* ImageCache() override { return m_viewer.m_pImageCache; }
    COptions* Options() override { return m_viewer.m_pOptions; }
    const ResourceModule* Resources() override { return m_viewer.m_resources; }
    ViewerModeState& Modes() override { return m_viewer.m_modes; }
    bool IsClosing() override { return m_viewer.m_closing; }
    IEditManager* EditManager() override { return m_viewer.m_editMode->GetEditManager(); }
    ImageView* GetImageView() override { return m_viewer.m_pImageView; }
    VImageView* GetVImageView() override { return m_viewer.m_pVImageView; }
    CImageViewWnd* ImageWindow() override { return m_viewer.m_wndImageView; }
    CPageView* PageView() override { return m_viewer.m_wndPageView; }
    CPlugInView* PlugInView() override { return m_viewer.m_pPlugInView; }
    CLumvueMenuAndModeBar* MenuStrip() override { return m_viewer.m_wndMenuBar; }
    wxAuiManager& Manager() override { return m_viewer.m_manager; }
    CLumvueDockingControlBar* PaneWindow(int command) override { return m_viewer.PaneWindow(command); }
    CLumvueStatusBar* StatusBar() override { return m_viewer.m_pStatusBar; }
    CViewerThumbnailListWrapper* Filmstrip() override { return m_viewer.m_wndFilmstrip; }
    bool BarStateLoaded() override { return m_viewer.m_bBarStateLoaded; }
    void SetMenuBarHidden(bool hidden) override { m_viewer.m_bMenuBarHidden = hidden; }
    void RefreshShortcuts() override { m_viewer.m_shortcuts->Refresh(); }
    void ShowPixelInfo(const wxPoint& screen) override { m_viewer.m_status->ShowPixelInfo(screen); }
    MenuModel LoadMenuModel(int menuId) override { return m_viewer.LoadMenuModel(menuId); }
    CLumvueColorManager* ColorManager() override { return m_viewer.m_pColorManager; }
    CPropertyBar2* PropertyBar() override { return m_viewer.m_pPropertyBar; }
    // Gives null for a hidden pane as well as for a missing one, so a caller can skip work nobody
    // would see with a single test.
    CHistogramBar* ShownHistogramBar() override {
        CHistogramBar* histogram = m_viewer.m_wndHistogramBar;
        return histogram && m_viewer.m_panes->PaneShown(histogram) ? histogram : nullptr;
    }
    bool PaneShown(wxWindow* pane) override { return m_viewer.m_panes->PaneShown(pane); }
    void TogglePane(int command) override { m_viewer.m_panes->TogglePane(command); }
    IViewerDocument* ShownDocument() override { return m_viewer.m_documents->m_pImage; }
    ViewerDocuments& Documents() override { return *m_viewer.m_documents; }
    AutoAdvance& Advance() override { return *m_viewer.m_advance; }
    ImageList& Images() override { return m_viewer.m_list; }
    DirEntryRefCountPtr CurrentItem() override { return m_viewer.GetCurrentDirEntry(); }
    std::wstring DefaultRawProfile() override { return m_viewer.m_developGroup->DefaultRawProfile(); }
    bool PlugInViewShowsItem() override { return m_viewer.IsPlugInViewShowingItem(); }
    int RunModal(wxDialog& dialog) override {
        // ShowModal runs its own event loop, in which timers and other handlers of the frame go on
        // being called; the flag lets them find out that a dialog is open.
        m_viewer.m_bModalDialogOpen = true;
        const int answer = dialog.ShowModal();
        m_viewer.m_bModalDialogOpen = false;
        return answer;
    }
    void SetModalDialogOpen(bool open) override { m_viewer.m_bModalDialogOpen = open; }
    bool IsModalDialogOpen() override { return m_viewer.m_bModalDialogOpen; }
    void StartTimer(int id, int periodMs) override { m_viewer.StartTimer(id, periodMs); }
    void StopTimer(int id) override {
        if (auto it = m_viewer.m_timers.find(id); it != m_viewer.m_timers.end()) it->second->Stop();
    }
    void UpdateStatusBar() override { m_viewer.m_status->UpdateStatusBar(); }
    void UpdateTitle() override { m_viewer.UpdateTitle(); }
    void UpdateFilmstrip(int selectMode) override { m_viewer.m_chrome->UpdateFilmstrip(selectMode); }
    void SetFullScreen(bool on, bool arrangeBars) override { m_viewer.m_chrome->SetFullScreen(on, arrangeBars); }
    void RefreshTextOverlays(bool force) override { m_viewer.m_imageCommands->RefreshTextOverlays(force); }
    int ShowItemAt(int index, int flag) override { return m_viewer.m_navigation->ShowItemAt(index, flag); }
    void RemoveCurrent(bool clearWhenEmpty) override { m_viewer.m_navigation->RemoveCurrent(clearWhenEmpty); }
    void ClearViewer() override { m_viewer.m_navigation->ClearViewer(); }
    void ReloadCurrent(bool keepPosition, bool keepZoom) override { m_viewer.m_navigation->ReloadCurrent(keepPosition, keepZoom); }
    ViewerNavigationGroup& Navigation() override { return *m_viewer.m_navigation; }
    ViewerStatus& Status() override { return *m_viewer.m_status; }
    void SyncPageView() override { m_viewer.m_panes->SyncPageView(); }
    void FeedPanes() override { m_viewer.m_panes->FeedPanes(); }
    AutoAdvanceSettings AdvanceSettings() override { return m_viewer.m_bridge->AdvanceSettings(); }
    bool CacheBehindEnabled() override { return m_viewer.m_bridge->CacheBehindEnabled(); }
    void OnDirEntriesRefreshed(const CDirRefTable& items) override { m_viewer.OnDirEntriesRefreshed(items); }
    void OnDirEntriesChanged(const CDirRefTable& items) override { m_viewer.OnDirEntriesChanged(items); }
    void NotifyRefresh() override { m_viewer.NotifyRefresh(); }
    bool QuerySaveChanges(bool* cancelled, bool warnStorage) override {
        return m_viewer.m_editMode->QuerySaveChanges(cancelled, warnStorage);
    }
    void CloseViewer() override { m_viewer.m_modeGroup->CloseViewer(); }
    int EnterEditMode() override { return m_viewer.m_editMode->EnterEditMode(); }
    CImagePtr CurrentDisplayImage() override { return m_viewer.m_editMode->CurrentDisplayImage(); }
    int LoadEditImage() override { return m_viewer.m_editMode->LoadEditImage(); }
    int LeaveEditMode() override { return m_viewer.m_editMode->LeaveEditMode(); }
    void EnterDevelopMode(int entryValue) override { m_viewer.m_editMode->EnterDevelopMode(entryValue); }
    void SwitchDevelopToEdit() override { m_viewer.m_editMode->SwitchDevelopToEdit(); }
    CImagePtr ItemPicture() override { return m_viewer.m_editMode->ItemPicture(); }
    void StopWorkForTransition() override { m_viewer.m_editMode->StopWorkForTransition(); }
    ViewerEditMode& EditMode() override { return *m_viewer.m_editMode; }
    ViewerHostCallbacks& HostCallbacks() override {
        // Made at the first request and kept, so each later caller gets the same object.
        if (!m_viewer.m_hostCallbacks) m_viewer.m_hostCallbacks = std::make_unique<ViewerHostCallbacks>(m_viewer);
        return *m_viewer.m_hostCallbacks;
    }
    CBackgroundDecoder* BackgroundDecoder() override { return m_viewer.m_pBackgroundDecoder.get(); }
    IBackgroundDecodeSink* BackgroundDecodeSink() override { return m_viewer.BackgroundDecodeSink(); }
    void LoadModeMenu(int menuId) override { m_viewer.LoadModeMenu(menuId); }
    void RecordChangedItem(const DirEntryRefCountPtr& item, bool savable) override {
        m_viewer.m_changedItems.RecordChangedItem(item, savable);
    }
    void SaveBarState() override { m_viewer.SaveBarState(); }
    // Answers by sending a made-up update request through the handler the menus use, so the answer
    // cannot drift from what the menu shows. GetSetEnabled is tested too: a command for which
    // nobody set a state counts as disabled.
    bool IsCommandEnabled(int command) override {
        wxUpdateUIEvent update(command);
        update.SetEventObject(&m_viewer);
        m_viewer.OnUpdateCommand(update);
        return update.GetSetEnabled() && update.GetEnabled();
    }
    // Calls the frame's handler directly and does not look at the enabled state; a caller for
    // which that matters asks IsCommandEnabled first. A command without an owning group does
    // nothing here, as the skipped event goes nowhere else.
    void RunCommand(int command) override {
        wxCommandEvent event(wxEVT_MENU, command);
        m_viewer.OnCommand(event);
    }
    void Notify(std::unique_ptr<UpdateType> update) override { m_viewer.Notify(std::move(update)); }
    void ApplyBackground(bool fullScreen) override { m_viewer.m_chrome->ApplyBackground(fullScreen); }
    void ToggleFullScreen() override { m_viewer.m_chrome->OnToggleFullScreen(); }
    void ApplyAlwaysOnTop() override { m_viewer.m_frameCommands->ApplyAlwaysOnTop(); }
    void ApplyColorManagement(Image* image) override { m_viewer.ApplyColorManagement(image); }
    ViewerZoomGroup& Zoom() override { return *m_viewer.m_zoomCommands; }
    ViewerItemGroup& ItemCommands() override { return *m_viewer.m_itemCommands; }
    ViewerImageGroup& ImageCommands() override { return *m_viewer.m_imageCommands; }
    ViewerHandOffGroup& HandOffs() override { return *m_viewer.m_handOffs; }
    ViewerModeGroup& ModeCommands() override { return *m_viewer.m_modeGroup; }
    ViewerChromeGroup& Chrome() override { return *m_viewer.m_chrome; }
    wxSize ImageArea() override { return m_viewer.GetImageArea(); }
    CViewModeToolbar* ViewModeToolbar() override { return m_viewer.m_wndViewModeToolbar; }
    CSurveyBar* ShownSurveyBar() override {
        CSurveyBar* survey = m_viewer.m_wndSurveyBar;
        return survey && m_viewer.m_manager.GetPane(survey).IsShown() ? survey : nullptr;
    }

private:
    Viewer& m_viewer;
};

// What the panes and the image view ask of the frame: the steps and pages go to the navigation,
// the zoom and the view's tools to the zoom commands, full screen and the pointer to the chrome.
class ViewerPaneHost : public IViewerHost, public IViewerImageFrame {
public:
    explicit ViewerPaneHost(Viewer& viewer) : m_viewer(viewer) {}

    // IViewerHost.
    wxWindow* GetViewerWindow() override { return &m_viewer; }
    // The survey pane's zoom: `factor` x `scale`.
    void ZoomTo(double factor, double scale) override {
        const double previous = m_viewer.m_pImageView ? m_viewer.m_pImageView->GetZoom() : 1.0;
        // The zoom is passed in tenths of a percent, so 1000 stands for 100 %. Adding 0.5 rounds
        // to the nearest before the cast cuts off: factor 0.5 with scale 0.333 gives 167.0 after
        // the addition and so 167, or 16.7 %.
        m_viewer.m_zoomCommands->SetZoomTenths(int(factor * scale * 1000 + 0.5), previous);
    }
    void OnPageCommand(int command) override { m_viewer.m_navigation->OnPageStep(command); }
    void OnNext() override { m_viewer.m_navigation->OnNext(); }
    void OnPrevious() override { m_viewer.m_navigation->OnPrevious(); }
    void ShowPage(int page) override { m_viewer.m_navigation->ShowPage(page); }
    void OnImageDoubleClick() override {
        // The double click is turned into a menu command and sent through the frame's event
        // handler, so it takes the same path as the menu entry.
        wxCommandEvent command(wxEVT_MENU, kCommandManageMode);
        command.SetEventObject(&m_viewer);
        m_viewer.GetEventHandler()->ProcessEvent(command);
    }
    void ToggleFullScreen() override { m_viewer.m_chrome->OnToggleFullScreen(); }
    // Full screen is the frame without its caption; no flag of ours says so.
    bool IsFullScreen() override { return m_viewer.IsFullScreen(); }
    void OnViewerMouseMove(const wxPoint& point, bool shift) override { m_viewer.m_chrome->OnViewerMouseMove(point, shift); }
    // Files dropped on the image (ViewerNavigationGroup).
    void DropFiles(const std::vector<std::wstring>& paths) override { m_viewer.m_navigation->DropFiles(paths); }
    bool RefitImage() override { return m_viewer.m_zoomCommands->RefitImage(); }

    // IViewerImageFrame: the view's zoom tool and selection go to the zoom commands.
    void ZoomInAtPoint(POINT pressed) override { m_viewer.m_zoomCommands->ZoomInAtPoint(pressed); }
    void ZoomStep(bool in) override { m_viewer.m_zoomCommands->ZoomStep(in); }
    void ZoomToSelection() override { m_viewer.m_zoomCommands->ZoomToSelection(); }
    void FinishZoomRectangle() override { m_viewer.m_zoomCommands->FinishZoomRectangle(); }
    // The image view's right-drag takes the current item's file out (ViewerItemGroup).
    void StartDragOut() override { m_viewer.m_itemCommands->DragOut(); }
    void OnImageViewMoved() override { m_viewer.m_zoomCommands->OnImageViewMoved(); }
    void OnDecodeProgress() override { m_viewer.m_status->UpdateLoadProgress(); }
    void OnPicturePainted() override { m_viewer.m_navigation->OnPicturePainted(); }

private:
    Viewer& m_viewer;
};

// Each row holds the command, the resource id of the caption, the pane's name and the caption used
// when the resource has none. The name must be one that MakePane knows, and PaneWindow must have a
// case for the command. Create makes the panes in this order.
const Viewer::PaneCommand Viewer::kPaneCommands[5] = {
    {kViewerHistogramCommand, 1000, L"Histogram", L"Histogram"},
    {kViewerSurveyCommand, 1001, L"Navigator", L"Navigator"},
    {kViewerMagnifierCommand, 999, L"Magnifier", L"Magnifier"},
    {kViewerPropertiesCommand, 988, L"Properties", L"Properties"},
    {kViewerPageViewCommand, 603, L"PageView", L"Pages"},
};

bool Viewer::IsCreatingViewer() { return g_creatingViewers.load() > 0; }

// Makes no window: the base class is default-constructed and LoadFrame creates the frame later.
// Members that need a window must not be touched in here.
Viewer::Viewer(CDBNotificationHandlers* notifications, COptions* options, CLumvueColorManager* colorManager,
               CDataManager* dataManager, CBrowseAndScanManager* browseManager, CImageCache* imageCache,
               std::wstring keyPath, IViewerFrameOwner* owner)
    : m_keyPath(std::move(keyPath)),
      m_owner(owner),
      m_pNotificationHandlers(notifications),
      m_pOptions(options),
      m_pColorManager(colorManager),
      m_pDataManager(dataManager),
      m_pBrowseAndScanManager(browseManager),
      m_pImageCache(imageCache) {
    // A frame given no colour manager makes its own, but only if there are options to initialise
    // it from. Otherwise the pointer stays null, and ApplyColorManagement then shows pictures
    // without a transform.
    if (!m_pColorManager && m_pOptions) {
        m_ownColorManager = std::make_unique<CLumvueColorManager>();
        m_ownColorManager->SetDataManager(m_pDataManager);
        m_ownColorManager->Init(m_pOptions);
        m_pColorManager = m_ownColorManager.get();
    }
    // First among the helpers, because the groups made next keep a reference to it. The last two
    // take the frame itself.
    m_commandHost = std::make_unique<ViewerCommandHost>(*this);
    m_zoomCommands = std::make_unique<ViewerZoomGroup>(*m_commandHost);
    m_itemCommands = std::make_unique<ViewerItemGroup>(*m_commandHost);
    m_imageCommands = std::make_unique<ViewerImageGroup>(*m_commandHost);
    m_handOffs = std::make_unique<ViewerHandOffGroup>(*m_commandHost);
    m_modeGroup = std::make_unique<ViewerModeGroup>(*m_commandHost);
    m_chrome = std::make_unique<ViewerChromeGroup>(*m_commandHost);
    m_editMode = std::make_unique<ViewerEditMode>(*m_commandHost);
    m_navigation = std::make_unique<ViewerNavigationGroup>(*m_commandHost);
    m_status = std::make_unique<ViewerStatus>(*m_commandHost);
    m_panes = std::make_unique<ViewerPaneGroup>(*m_commandHost);
    m_keys = std::make_unique<ViewerKeys>(*m_commandHost);
    m_shortcuts = std::make_unique<ViewerShortcuts>(*m_commandHost);
    m_frameCommands = std::make_unique<ViewerFrameCommands>(*this);
    m_developGroup = std::make_unique<ViewerDevelopGroup>(*this);
    // Only groups listed here receive commands: one that is created but not listed never sees
    // OnCommand or OnUpdate through the table.
    for (ViewerCommandGroup* group : std::initializer_list<ViewerCommandGroup*>{
             m_frameCommands.get(), m_zoomCommands.get(), m_itemCommands.get(), m_developGroup.get(),
             m_imageCommands.get(), m_handOffs.get(), m_modeGroup.get(), m_chrome.get(), m_navigation.get(), m_panes.get()})
        m_commandTable.Add(*group);
    // One command may have just one owner. A number claimed twice is reported as an assertion at
    // construction, where wx assertions are enabled, and not found later as a menu entry that acts
    // wrongly.
    for (const ViewerCommandTable::Conflict& conflict : m_commandTable.Conflicts())
        wxFAIL_MSG(wxString::Format("command %d of the viewer's %s commands is claimed by its %s commands too",
                                    conflict.command, conflict.owner, conflict.claimant));
    // Read here and written back by the destructor under the same key path.
    m_developGroups = ReadDevelopGroups(m_keyPath.c_str());
    // The documents and the automatic advance below are given a reference to the bridge, so it has
    // to exist before them and outlive them.
    m_bridge = std::make_unique<ViewerFrameBridge>(*this);
    m_paneHost = std::make_unique<ViewerPaneHost>(*this);
    m_decoderEvents = std::make_unique<CViewerEventPoster>(this);
    m_pBackgroundDecoder = std::make_unique<CBackgroundDecoder>();
    // The worker only posts; its report is taken on this thread.
    m_documents = std::make_unique<ViewerDocuments>(*m_bridge, [this](uint64_t run, int result) {
        // Runs on the worker's thread, where no window may be touched. The result and the run
        // number travel in the event, and wxQueueEvent takes ownership of it and delivers it on
        // the UI thread to the navigation group's OnNextImageReady.
        auto* event = new wxThreadEvent(wxEVT_THREAD, kViewerNextImageReadyMessage);
        event->SetInt(result);
        event->SetExtraLong(long(run));
        wxQueueEvent(this, event);
    });
    // The target is asked for at each step through the lambda, so the advance follows the list and
    // position of that moment.
    m_advance = std::make_unique<AutoAdvance>(*m_bridge, *m_documents,
                                              [this](int direction, bool wrap) { return m_navigation->ComputeTarget(direction, wrap); });
}

// The order below is a rule: whatever works in the background is stopped first, then the users of
// the documents go, then the documents, and last the windows. Moving a line up or down can leave a
// worker or window with a dangling pointer.
Viewer::~Viewer() {
    // The watch and the sound clip stop first.
    m_itemCommands.reset();
    // A frame that goes in edit or develop mode lets the engine run again.
    m_editMode->PauseEngine(false);
    // The decode worker is joined and the view lets go of the documents before they are freed.
    if (m_pImageView) {
        m_pImageView->StopDecodeThread();
        m_pImageView->SetImage(nullptr, ImageView::kNoRepaint, -1);
    }
    // Cleared whether the manager is owned or borrowed, so that a late ApplyColorManagement takes
    // its path for a missing manager.
    m_pColorManager = nullptr;
    m_ownColorManager.reset();  // before the options it reads
    // Holds references to the documents and the bridge, so it goes before the documents do.
    m_advance.reset();
    m_pBackgroundDecoder.reset();  // joined: it posts nothing more
    m_documents.reset();
    // The page view's worker and every timer end before the windows they reach go.
    if (m_wndPageView) m_wndPageView->StopWorker();
    for (auto& [id, timer] : m_timers) timer->Stop();
    // The property bar and the frame itself are registered as observers. They are taken off before
    // the windows are destroyed, so no record can reach a deleted one.
    m_observable.RemoveAllObservers();
    if (m_pStatusBar) m_pStatusBar->SetOptions(nullptr);
    WriteDevelopGroups(m_keyPath.c_str(), m_developGroups);
    // The docking manager must let go of its managed window before that window is destroyed.
    m_manager.UnInit();
    // The bars and panes read the options and the members: they go before them.
    DestroyChildren();
}

// The second step of construction, to be called once before the frame is shown. It returns false
// when either the window or its contents cannot be created. A null `resources` means the default
// module. `standalone` decides whether the stored layout and keys are used.
bool Viewer::LoadFrame(int menuId, const ResourceModule* resources, bool standalone) {
    if (!resources) resources = GetDefaultResourceModule();
    if (!wxFrame::Create(nullptr, wxID_ANY, L"Lumvue Pro", wxDefaultPosition, wxSize(1024, 700),
                         wxDEFAULT_FRAME_STYLE | wxCLIP_CHILDREN))
        return false;
    if (!Create(resources, menuId, standalone)) return false;
    m_shortcuts->Set(ViewerShortcuts::Load(resources));
    // The keys saved with the chrome replace the bundle's.
    if (standalone) {
        const ChromeState state = LoadChromeState(m_keyPath, kChromeKind);
        // An empty saved list is taken as nothing saved, and the keys loaded from the resources
        // stay.
        if (!state.shortcuts.empty()) m_shortcuts->Set(state.shortcuts);
    }
    return true;
}

// Fills the frame in a fixed order: status bar, menu strip, bottom toolbar, image window, docking
// panes, filmstrip, plug-in view, then the stored layout and the event bindings. The later parts
// use pointers set by the earlier ones.
bool Viewer::Create(const ResourceModule* resources, int menuId, bool standalone) {
    CreatingViewerGuard creating;
    // The manager needs its window before the first AddPane. It also takes ownership of the art
    // provider set next, which is why nobody deletes that one.
    m_manager.SetManagedWindow(this);
    m_manager.SetArtProvider(new CLumvueDockArt);
    ApplyUiMenuStyle();

    // Status bar with the indicators in pane 1000.
    m_pStatusBar = new CLumvueStatusBar(this);
    std::vector<int> paneIds(std::begin(kViewerStatusIndicatorIds), std::end(kViewerStatusIndicatorIds));
    // The table of pane ids is copied so that the stretching entry can be replaced by the id of
    // the indicator pane. All widths start at 0.
    paneIds[kPaneStretch] = CLumvueStatusBar::kIndicatorPane;
    m_pStatusBar->SetPanes(paneIds, std::vector<int>(kViewerStatusPanes, 0));
    m_status->LoadStrings(resources);
    m_pStatusBar->SetOptions(m_pOptions);
    m_pStatusBar->LoadIndicatorIcons(resources);
    SetStatusBar(m_pStatusBar);

    // Menu strip with the mode bar, then the "Bottom Toolbar" pane.
    m_resources = resources;
    // LoadMenuModel reads the m_resources member, not the parameter, so the assignment above has
    // to come first.
    m_menus = LoadMenuModel(menuId);
    m_wndMenuBar = new CLumvueMenuAndModeBar(this, m_menus, FrameKind::viewer);
    m_wndMenuBar->SetMode(1);
    m_manager.AddPane(m_wndMenuBar, wxAuiPaneInfo().Name(kMenuBarName).ToolbarPane().Top().Layer(0).Row(0).Gripper(false)
                                        .Dockable(false).Floatable(false).Resizable(true));
    m_wndViewModeToolbar = new CViewModeToolbar(this, kBottomToolbarName, resources);
    m_wndViewModeToolbar->SetId(kViewerBottomToolbarId);
    // At least 28 high, more if the toolbar asks for it: a best height of 24 gives 28, one of 34
    // gives 34. The same value serves as minimum and as best size.
    const int barHeight = std::max(28, m_wndViewModeToolbar->GetBestSize().y);
    m_manager.AddPane(m_wndViewModeToolbar, wxAuiPaneInfo().Name(kBottomToolbarName).Bottom().Layer(1).CaptionVisible(false)
                                                .CloseButton(false).PaneBorder(false).MinSize(-1, barHeight)
                                                .BestSize(-1, barHeight).Floatable(false));

    // The image window is the frame's first pane.
    CViewerOptions* viewerOptions = m_pOptions ? m_pOptions->GetViewerOptions().GetPointer() : nullptr;
    // The image window calls the factory to make its view and becomes the owner. The frame notes a
    // plain pointer to the VImageView on the way, for the calls that the ImageView type does not
    // offer.
    m_wndImageView = new CImageViewWnd(this, m_paneHost.get(), viewerOptions, [this](wxWindow* parent) {
        auto view = std::make_unique<VImageView>(parent, m_paneHost.get());
        m_pVImageView = view.get();
        return view;
    });
    // Set before the pane loop below, since MakePane hands this pointer to the navigator and the
    // magnifier.
    m_pImageView = m_wndImageView->GetImageView();
    m_manager.AddPane(m_wndImageView, wxAuiPaneInfo().Name(kImageName).CenterPane());

    // The five panes by their names, at their first sides.
    for (const PaneCommand& pane : kPaneCommands) {
        CLumvueDockingControlBar* window = MakePane(this, pane.name);
        // The lambda is called on the spot so that the caption can be const: the resource's text,
        // or the row's fallback when that is empty.
        const wxString caption = [&] {
            const std::wstring text = LoadResourceString(resources, pane.titleId);
            return text.empty() ? wxString(pane.fallback) : wxString(text);
        }();
        wxAuiPaneInfo info = window->MakePaneInfo(caption);
        switch (pane.command) {
            case kViewerHistogramCommand: info.Bottom().Position(0).BestSize(240, 200); break;
            case kViewerSurveyCommand: info.Bottom().Position(1).BestSize(240, 200); break;
            case kViewerMagnifierCommand: info.Left().Position(0).BestSize(200, 200); break;
            case kViewerPropertiesCommand: info.Right().MinSize(200, 200).BestSize(400, 400); break;
            // Only a picture of several pages fills it: hidden until then.
            case kViewerPageViewCommand: info.Left().Position(1).BestSize(200, 400).Hide(); break;
            default: break;
        }
        m_manager.AddPane(window, info);
    }

    // The filmstrip, hidden until its command or its stored state shows it.
    m_wndFilmstrip = new CViewerThumbnailListWrapper(this, this);
    m_manager.AddPane(m_wndFilmstrip, m_wndFilmstrip->MakeFilmstripPaneInfo());

    // The plug-in view waits hidden for an item a pane plug-in shows.
    CBrowserOptions* browserOptions = m_pOptions ? m_pOptions->GetBrowserOptions().GetPointer() : nullptr;
    m_pPlugInView = new CPlugInView(this, browserOptions, false);
    // Shares the centre with the image window, so the two take turns: while one is shown the other
    // should be hidden.
    m_manager.AddPane(m_pPlugInView, wxAuiPaneInfo().Name(kPlugInViewName).CenterPane().Hide());

    m_frameCommands->ApplyAlwaysOnTop();
    UpdateTitle();
    // Runs after each of the panes has been added, because a layout can only place panes the
    // manager knows, and before Update, so that the first arrangement on screen is already the
    // stored one.
    if (standalone) LoadBarState();
    m_manager.Update();

    // The frame hears its own observable (kind 43 rebuilds the category keys).
    m_observable.AddObserver(this);

    m_handOffs->AddMenuFillers();
    m_itemCommands->AddMenuFillers();
    Bind(wxEVT_CONTEXT_MENU, &ViewerHandOffGroup::OnContextMenu, m_handOffs.get());
    Bind(wxEVT_CLOSE_WINDOW, &Viewer::OnClose, this);
    Bind(wxEVT_SIZE, &Viewer::OnSize, this);
    Bind(wxEVT_TIMER, &Viewer::OnTimer, this);
    Bind(wxEVT_MENU, &Viewer::OnCommand, this);
    Bind(wxEVT_UPDATE_UI, &Viewer::OnUpdateCommand, this);
    Bind(EVT_VIEWER_PANE_SHOWN, &ViewerPaneGroup::OnPaneShown, m_panes.get());
    Bind(wxEVT_KILL_FOCUS, &Viewer::OnKillFocus, this);
    // Both messages carry a table of items and share one handler, which tells them apart by the
    // event's id.
    for (int message : {kDirEntriesChangedMessage, kChangedDirEntriesMessage})
        Bind(wxEVT_THREAD, &Viewer::OnDirEntryTable, this, message);
    Bind(wxEVT_THREAD, &Viewer::OnAssetUpdated, this, kViewerAssetUpdatedMessage);
    Bind(wxEVT_THREAD, [this](wxThreadEvent&) { m_status->UpdateStatusBar(); }, kViewerRebuildStatusMessage);
    Bind(wxEVT_THREAD, &ViewerNavigationGroup::OnNextImageReady, m_navigation.get(), kViewerNextImageReadyMessage);
    Bind(wxEVT_THREAD, &ViewerItemGroup::OnWatchedItems, m_itemCommands.get(), CFolderWatcher::kListMessage);
    // A char hook reaches the top-level window before the control with the focus gets the key, so
    // the viewer's keys work wherever the focus is.
    Bind(wxEVT_CHAR_HOOK, &ViewerKeys::OnCharHook, m_keys.get());
    // The middle button toggles full screen on the frame (the image window sends its own).
    Bind(wxEVT_MIDDLE_DOWN, &ViewerChromeGroup::OnMiddleDown, m_chrome.get());
    Bind(wxEVT_DISPLAY_CHANGED, &ViewerChromeGroup::OnDisplayChanged, m_chrome.get());
    Bind(wxEVT_AUI_PANE_CLOSE, [this](wxAuiManagerEvent& event) {
        if (event.GetPane()) m_panes->OnPaneClosed(event.GetPane()->window);
        // Skipped so that the docking manager still closes the pane; the group is only informed.
        event.Skip();
    });
    m_chrome->ApplyBackground(false);
    // Once the shown picture is decoded, the next one is read ahead.
    if (m_pImageView) m_pImageView->SetNotifyTarget(this);
    Bind(EVT_IMAGEVIEW_DECODE_ENDED, [this](wxCommandEvent& event) {
        // Reading ahead and the report below need a non-zero result from the view, while
        // OnPictureReady runs in either case. Nothing is read ahead in edit mode.
        if (event.GetInt() && !m_bEditMode) m_advance->ReadAhead();
        OnPictureReady();
        // Out of the view's own handling: the report may turn the file and show it again.
        if (event.GetInt()) CallAfter([this] { m_imageCommands->ReportPictureShown(); });
    });
    // The wheel over the picture steps, pages or zooms.
    if (m_wndImageView) m_wndImageView->Bind(wxEVT_MOUSEWHEEL, &ViewerNavigationGroup::OnImageWheel, m_navigation.get());
    // The view may draw in a window of its own inside the image window. If both are the same
    // window the binding above is enough, and a second one would add the handler twice.
    if (m_pImageView && m_pImageView->GetWindow() && m_pImageView->GetWindow() != m_wndImageView)
        m_pImageView->GetWindow()->Bind(wxEVT_MOUSEWHEEL, &ViewerNavigationGroup::OnImageWheel, m_navigation.get());
    // The view's own mouse rules run before the image window's.
    if (m_pVImageView) m_pVImageView->AttachRouting();
    // The display settings of the options: the pointer tool, the resampling, the sharpened
    // display of reduced pictures and the warnings.
    if (m_pOptions) {
        auto viewer = m_pOptions->GetViewerOptions();
        const int tool = viewer.Lock()->m_viewTool;
        // Any stored value other than 1 or 2 falls back to tool 0.
        m_zoomCommands->SetViewTool(tool == 2 ? 2 : tool == 1 ? 1 : 0);
        if (m_pImageView) {
            m_pImageView->SetResampleMode(m_zoomCommands->DisplayResampling());
            m_pImageView->SetGamma(m_handOffs->OptionSnapshot().DisplayGamma());
            m_pImageView->SetEnhancement(viewer.Lock()->m_sharpen != 0);
        }
    }
    m_zoomCommands->ApplyClippingMarks();
    Bind(EVT_VIEWER_ZOOM_PERCENT, [this](wxCommandEvent& event) {
        // The toolbar's slider sends whole percentages: 150 becomes a factor of 1.5. The divisor
        // is a double because an integer division would cut it to 1.
        m_zoomCommands->SetZoom(event.GetInt() / 100.0, true);
        m_zoomCommands->State().ZoomStepped();
    }, kViewerZoomPercentMessage);
    // A released arrow stops its direction; wherever the focus is in the frame.
    for (wxWindow* window : {static_cast<wxWindow*>(this), static_cast<wxWindow*>(m_wndImageView),
                             m_pImageView ? m_pImageView->GetWindow() : nullptr})
        if (window) window->Bind(wxEVT_KEY_UP, &ViewerKeys::OnKeyUp, m_keys.get());
    // When the frame loses activation while an arrow is held, the key's release goes to another
    // window. Without this the picture would go on scrolling.
    Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& e) {
        e.Skip();
        if (!e.GetActive()) m_zoomCommands->StopKeyScrolling();
    });
    m_zoomCommands->UpdateZoomPane();
    // One handler takes both kinds of decoder event; each id needs its own Bind.
    Bind(EVT_VIEWER_HELPER, &ViewerNavigationGroup::OnBackgroundDecoder, m_navigation.get(), kDecodeFinishedEvent);
    Bind(EVT_VIEWER_HELPER, &ViewerNavigationGroup::OnBackgroundDecoder, m_navigation.get(), kReadAheadEvent);
    return true;
}

// A template that cannot be loaded gives an empty model, so the frame still comes up, with a menu
// strip without menus.
MenuModel Viewer::LoadMenuModel(int menuId) const {
    const auto stream = LoadMenuTemplate(m_resources, UINT(menuId));
    return stream ? MenuFromTemplate(*stream) : MenuModel();
}

void Viewer::LoadModeMenu(int menuId) {
    // The menus of the three modes are read once; the caller lays the frame out.
    auto [known, added] = m_modeMenus.try_emplace(menuId);
    // try_emplace has already put an empty model under the id, and it is filled only on first use.
    // Later switches between the modes do not read the template again.
    if (added)
        if (const auto stream = LoadMenuTemplate(m_resources, UINT(menuId))) known->second = MenuFromTemplate(*stream);
    // m_menus has to change together with the strip: DisableUnbuiltCommand searches it to decide
    // which commands belong to the menus.
    m_menus = known->second;
    m_wndMenuBar->SetMenus(m_menus);
}

// Makes a pane by name and notes it in its member. It serves both Create and, as a callback, the
// layout loader, so a new named pane needs a branch here to get its own class.
CLumvueDockingControlBar* Viewer::MakePane(wxWindow* parent, const wxString& name) {
    CViewerOptions* viewerOptions = m_pOptions ? m_pOptions->GetViewerOptions().GetPointer() : nullptr;
    if (name == "Histogram") {
        m_wndHistogramBar = new CHistogramBar(parent);
        m_wndHistogramBar->SetViewerHost(m_paneHost.get());
        m_wndHistogramBar->SetViewerOptions(viewerOptions);
        return m_wndHistogramBar;
    }
    if (name == "Navigator") {
        m_wndSurveyBar = new CSurveyBar(parent);
        m_wndSurveyBar->SetViewerHost(m_paneHost.get());
        m_wndSurveyBar->SetImageView(m_pImageView);
        return m_wndSurveyBar;
    }
    if (name == "Magnifier") {
        m_wndMagnifyBar = new CMagnifyBar(parent);
        m_wndMagnifyBar->SetViewerHost(m_paneHost.get());
        m_wndMagnifyBar->SetImageView(m_pImageView);
        m_wndMagnifyBar->SetViewerOptions(viewerOptions);
        return m_wndMagnifyBar;
    }
    if (name == "Properties") {
        m_pPropertyBar = new CPropertyBar2(parent, m_pDataManager, this);
        // The bar hears changes through the frame's observable; the destructor removes it from
        // there before the window is destroyed.
        m_observable.AddObserver(m_pPropertyBar);
        return m_pPropertyBar;
    }
    if (name == "PageView") {
        m_wndPageView = new CPageView(parent);
        m_wndPageView->SetViewerHost(m_paneHost.get());
        return m_wndPageView;
    }
    // An unknown name, for instance one found in a stored layout, gets a plain docking bar and not
    // a null pointer.
    return new CLumvueDockingControlBar(parent, name);
}

// Gives null for a command that is not one of the five panes. Callers have to test the result.
CLumvueDockingControlBar* Viewer::PaneWindow(int command) const {
    switch (command) {
        case kViewerHistogramCommand: return m_wndHistogramBar;
        case kViewerSurveyCommand: return m_wndSurveyBar;
        case kViewerMagnifierCommand: return m_wndMagnifyBar;
        case kViewerPropertiesCommand: return m_pPropertyBar;
        case kViewerPageViewCommand: return m_wndPageView;
        default: return nullptr;
    }
}

void Viewer::OnPictureReady() {
    // In edit mode the edit image is loaded first, so that the panes and the status bar fed below
    // describe the picture being edited.
    if (m_bEditMode) m_editMode->LoadEditImage();
    m_panes->FeedPanes();
    m_status->UpdateStatusBar();
    m_status->StartDateDisplay();
}

void Viewer::LoadBarState() {
    const ChromeState state = LoadChromeState(m_keyPath, kChromeKind);
    // Without a stored layout the panes stay where Create put them, and m_bBarStateLoaded is not
    // touched.
    if (state.layout.empty()) return;
    // The panes exist already; the layout only places them.
    m_bBarStateLoaded = LoadLayout(m_manager, state.layout, [this](wxWindow* parent, const wxString& name) {
        return MakePane(parent, name);
    });
    // Shown whatever the layout says: a stored state with either of them hidden would leave a
    // frame without its menu or its picture.
    m_manager.GetPane(m_wndMenuBar).Show();
    m_manager.GetPane(m_wndImageView).Show();
}

// Changes the screen as well as saving: the page view is hidden and stays so afterwards.
bool Viewer::SaveBarState() {
    // The page view is never saved visible.
    if (m_wndPageView) m_manager.GetPane(m_wndPageView).Hide();
    m_manager.Update();
    // The shortcuts are stored along with the layout. A standalone frame reads both back, the
    // layout in LoadBarState and the keys in LoadFrame.
    return SaveChromeState(m_keyPath, kChromeKind, ChromeState{SaveLayout(m_manager), {}, m_shortcuts->Get()});
}


// With a picture already loaded the chrome group restores and shows the window. Without one the
// title is refreshed and the stored placement gives the show state. The answer is 1 in both cases.
int Viewer::ShowFrame() {
    if (m_pImageView && m_pImageView->GetImage()) {
        m_chrome->RestoreWindowAndShow();
    } else {
        UpdateTitle();
        ShowWindow(this, RestoreModeWindowPlacement(m_keyPath.c_str(), kModeWndPos, this));
    }
    Raise();
    SetFocus();
    return 1;
}

DirEntryRefCountPtr Viewer::GetCurrentDirEntry() const { return m_list.GetCurrentDirEntry(); }

// Takes ownership of the record and sees that observers are called on the UI thread, one record at
// a time. A null record is ignored. A caller on another thread, or inside a notification, gets
// control back before any observer has seen the record.
void Viewer::Notify(std::unique_ptr<UpdateType> update) {
    if (!update) return;
    // From another thread, or from inside a notification (the observable would refuse it), the
    // record is sent on the UI thread's next turn.
    const bool nested = m_notifying && wxThread::IsMain();
    if (nested) wxLogDebug("Viewer: a record of kind %d was sent from inside a notification", int(update->kind));
    if (!wxThread::IsMain() || nested) {
        // CallAfter may copy what it is given, and a lambda holding a unique_ptr cannot be copied,
        // so the record moves into a shared_ptr. It lives until the deferred call is done.
        CallAfter([this, shared = std::shared_ptr<UpdateType>(std::move(update))] { NotifyNow(shared.get()); });
        return;
    }
    NotifyNow(update.get());
}

// The flag is what Notify looks at to recognise a nested call, so notifications must go through
// here and not straight to the observable. The record is only lent to the observers for the
// duration of the call.
void Viewer::NotifyNow(UpdateType* update) {
    m_notifying = true;
    m_observable.NotifyObservers(update);
    m_notifying = false;
}

// Like the two methods after it, packs its arguments into a record. `kind` must be set to match
// the record's type, because receivers such as Update look at it to tell records apart.
void Viewer::OnDirEntriesAdded(const DirEntryRefCountPtr& folder, const CDirRefTable& items, bool select) {
    auto update = std::make_unique<DirEntriesAddedUT>();
    update->kind = kUpdateDirEntriesAdded;
    update->folder = folder;
    update->entries = items;
    update->flag = select ? 1 : 0;
    Notify(std::move(update));
}

void Viewer::OnDirEntriesChanged(const CDirRefTable& items) {
    auto update = std::make_unique<DirEntriesChangedUT>();
    update->kind = kUpdateDirEntriesChanged;
    update->entries = items;
    Notify(std::move(update));
}

void Viewer::OnDirEntriesRefreshed(const CDirRefTable& items) {
    auto update = std::make_unique<DirEntriesChangedUT>();
    update->kind = kUpdateDirEntriesRefreshed;
    update->entries = items;
    Notify(std::move(update));
    // The status bar shows the current item's facts: refreshed once when it is among them.
    const DirEntryRefCountPtr current = GetCurrentDirEntry();
    // A negative index means that the current item is not in the table. A hidden status bar is not
    // refreshed either.
    if (current && m_pStatusBar && m_pStatusBar->IsShown() && items.FindIndex(current) >= 0) m_status->UpdateStatusBar();
}

// The viewer stands in for a browser whose selection is the one item shown. The table is emptied
// first, so without a current item the caller gets an empty one and no leftovers.
void Viewer::GetSelection(CDirRefTable& selection) {
    selection.RemoveAll();
    if (const DirEntryRefCountPtr current = GetCurrentDirEntry()) selection.Add(current);
}

void Viewer::GetItems(int source, CDirRefTable& items, bool) {
    items.RemoveAll();
    // For the file list and the two focused-pane sources the answer is the shown item; other
    // sources give an empty table.
    if (source == kSourceFileList || source == kSourceFocusedPane || source == kSourceFocusedPaneOrList) GetSelection(items);
}

void Viewer::ScheduleCategoryAccelUpdate() { m_shortcuts->ScheduleCategoryUpdate(); }

void Viewer::NotifyRefresh() { Notify(std::make_unique<UpdateType>(kUpdateRefresh)); }

// Returns 1 for the one kind the frame acts on and 0 for the rest, a null record included.
int32_t Viewer::Update(Observable*, UpdateType* update) {
    if (!update || update->kind != kUpdateCategoriesRefresh) return 0;
    // Inside a notification the frame only notes the request; the work runs on the next turn.
    CallAfter([this] { ScheduleCategoryAccelUpdate(); });
    return 1;
}

// The page worker is stopped here, not on hiding, so it ends at the first idle turn after the
// viewer disappears.
bool Viewer::OnIdleTurn() {
    if (!IsShown()) {
        // A hidden viewer keeps no page worker running.
        if (m_wndPageView) m_wndPageView->StopWorker();
        return false;
    }
    if (m_wndPageView && m_manager.GetPane(m_wndPageView).IsShown()) m_wndPageView->UpdateFirstVisiblePage();
    // Held arrows scroll on the refresh timer: the idle turn never asks for more idle time.
    return false;
}

// Keeps one timer per id, made at first use. Starting an id that is already running begins its
// period anew, so repeated calls put the event off and do not queue several. The timers are
// one-shots.
void Viewer::StartTimer(int id, int periodMs) {
    auto& timer = m_timers[id];
    if (!timer) timer = std::make_unique<wxTimer>(this, id);
    // A period of 0 or less becomes 1 ms, so the event still comes and comes from the event loop,
    // never from inside this call.
    timer->StartOnce(std::max(periodMs, 1));
}

void Viewer::OnTimer(wxTimerEvent& event) {
    const int id = event.GetId();
    // Stopped before the switch and not after it: a case may start the same id again, and a later
    // stop would cancel that new run.
    if (auto it = m_timers.find(id); it != m_timers.end()) it->second->Stop();
    switch (id) {
        case kTimerAutoAdvance: m_advance->AutoAdvanceStep(); break;
        case kTimerStartDecode:
            // Only in view mode: a switch to another mode is under way otherwise.
            if (!m_bEditMode && !m_bDevelopMode && m_pImageView) {
                ViewDecodePacing pacing;
                if (m_pOptions) {
                    auto viewerOptions = m_pOptions->GetViewerOptions();
                    auto options = viewerOptions.Lock();
                    pacing = DecodePacingFromQuanta(options->m_decodeThreadInitialQuanta,
                                                    options->m_decodeThreadPaintQuanta, options->m_decodeThreadStepQuanta);
                }
                // The pacing is set before the thread starts. Without options the default values
                // of ViewDecodePacing are used.
                m_pImageView->SetDecodePacing(pacing.firstSliceMs, pacing.paintSliceMs, pacing.stepTargetMs);
                m_pImageView->StartDecodeThread(kThreadPriorityHighest);
            }
            break;
        case kTimerCategoryAccel: m_shortcuts->OnCategoryTimer(); break;
        case kTimerMaximising: m_bMaximising = false; break;
        case kTimerSurveyZoom:
            if (m_wndSurveyBar && m_manager.GetPane(m_wndSurveyBar).IsShown() && m_pImageView) {
                m_wndSurveyBar->SetZoom(ZoomPercentOf(m_pImageView->GetZoom()));
                m_wndSurveyBar->Refresh();
            }
            break;
        case kTimerReapplyFullScreen:
            // Full screen is set from the stored option; with no options it is switched off.
            m_chrome->SetFullScreen(m_pOptions && m_pOptions->GetViewerOptions().Lock()->GetViewerFullScreenMode(), false);
            break;
        case kTimerHidePointer: m_chrome->HidePointer(); break;
        case kTimerStatusDate: m_status->UpdateStatusDate(); break;
        // Only the low 32 bits of the millisecond clock are passed. That value wraps about every
        // 49.7 days, so it is of use for differences and not as a time of day.
        case kTimerKeyScroll: m_zoomCommands->KeyScrollTick(uint32_t(wxGetLocalTimeMillis().GetLo())); break;
        case kTimerRefineZoom:
            // Puts the configured resampling back on the view and repaints the picture with it.
            // When replication is the configured mode there is nothing finer to switch to.
            if (m_pImageView && m_zoomCommands->DisplayResampling() != kReplicateResampling) {
                m_pImageView->SetResampleMode(m_zoomCommands->DisplayResampling());
                if (wxWindow* window = m_pImageView->GetWindow()) window->Refresh(false);
            }
            break;
        default: break;  // the other timers start with the features that arm them
    }
}

// Gathers the frame's state, lets DecideResize choose the steps and then only carries them out. A
// new rule for resizing belongs in that decision, and a new fact it needs belongs in the state
// filled here.
void Viewer::OnSize(wxSizeEvent& event) {
    event.Skip();
    ResizeState state;
    // Iconized is tested first, so a minimised frame counts as minimised even if it was maximised
    // before.
    state.size = IsIconized() ? SizeKind::minimised : IsMaximized() ? SizeKind::maximised : SizeKind::restored;
    state.editMode = m_bEditMode;
    state.plugInViewShowsItem = IsPlugInViewShowingItem();
    state.autoAdvanceRunning = m_advance->IsRunning();
    state.zoomMode = m_zoomCommands->State().mode;
    state.visible = IsShown();
    state.hasCaption = !IsFullScreen();
    const ResizeSteps steps = DecideResize(state);
    // The plug-in view holds the image window's place in the layout: it follows by itself.
    if (steps.showPlugInView) return;
    if (steps.stopAutoAdvance) m_advance->StopAutoAdvance();
    if (steps.refit && m_wndImageView) {
        // The fit waits for the next turn of the event loop, when this size event has been dealt
        // with completely, and so works with the window's final size.
        if (m_zoomCommands->State().RefitsOnResize()) CallAfter([this] { m_zoomCommands->ApplyFit(); });
        m_wndImageView->Refresh();
    }
    // An optional value: the test asks whether the decision says anything about the grip, not
    // whether it says yes. A contained false hides the grip, and an empty value leaves it as it
    // is.
    if (steps.showSizeGrip && m_pStatusBar) m_pStatusBar->ShowSizeGrip(*steps.showSizeGrip);
}

// The release of a held arrow would go to the window that now has the focus, so scrolling is
// stopped at once.
void Viewer::OnKillFocus(wxFocusEvent& event) {
    m_zoomCommands->StopKeyScrolling();
    event.Skip();
}

void Viewer::OnDirEntryTable(wxThreadEvent& event) {
    // The table is this frame's own copy and goes with the event; a null table does nothing.
    const auto table = event.GetPayload<DirEntryTablePayload>();
    if (!table) return;
    // The id the event was posted with says which change it reports; the payload has the same form
    // for both.
    if (event.GetId() == kDirEntriesChangedMessage)
        OnDirEntriesChanged(*table);
    else
        OnDirEntriesRefreshed(*table);
}

// The event carries a single number, which goes out unchanged as the record's value.
void Viewer::OnAssetUpdated(wxThreadEvent& event) {
    auto update = std::make_unique<DatabaseAssetUpdatedUT>();
    update->kind = kUpdateDatabaseAsset;
    update->value = event.GetInt();
    Notify(std::move(update));
}

void Viewer::OnCommand(wxCommandEvent& event) {
    const int command = event.GetId();
    ViewerCommandGroup* group = m_commandTable.Owner(command);
    // A group may decline a command it owns by returning false. Such commands, and those without
    // an owner, are skipped on so that other handlers still get them.
    if (!group || !group->OnCommand(command)) event.Skip();
}

void Viewer::OnUpdateCommand(wxUpdateUIEvent& event) {
    const int command = event.GetId();
    // The state comes from the group that also runs the command. If it has no owner or the owner
    // gives no answer, the default below decides.
    if (ViewerCommandGroup* group = m_commandTable.Owner(command); group && group->OnUpdate(event)) return;
    DisableUnbuiltCommand(event);
}

void Viewer::DisableUnbuiltCommand(wxUpdateUIEvent& event) {
    // The menus' other commands come with their features: until then they are disabled.
    // Every window of the frame asks with its own id at each idle turn; the ids the
    // toolkit makes are negative, never a command, and need no walk through the menus.
    const int command = event.GetId();
    // A positive id found in the current mode's menus, or one of the two mode commands, is
    // disabled. Other ids are skipped on, so the state of ordinary controls is left alone.
    if (command > 0 && (m_menus.Contains(command) || command == kModeEditCommand || command == kModeOnlineCommand))
        event.Enable(false);
    else
        event.Skip();
}

// Asks first and saves afterwards: a busy owner or an edit mode that will not close ends the
// attempt before anything has been written.
void Viewer::OnClose(wxCloseEvent& event) {
    // Closing can raise a second close event; once the first has gone through, saving and handing
    // over must not run again.
    if (m_closing) return;
    if (m_owner && m_owner->IsBusyWithModalJob()) {
        std::wstring text = LoadResourceString(nullptr, kViewerBusyMessage);
        if (text.empty()) text = L"Please wait until the current operation has finished.";
        ShowMessageBox(this, text, GetTitle().ToStdWstring(), MB_OK | MB_ICONINFORMATION);
        // Only a close that can be vetoed is refused. One that cannot, such as a forced close,
        // shows the message and then goes on.
        if (event.CanVeto()) {
            event.Veto();
            return;
        }
    }
    if (m_modes.editMode && !m_editMode->CloseInEditMode()) {
        if (event.CanVeto()) event.Veto();
        return;
    }
    // View mode: the bars, the placement (not in full screen) and the options are kept.
    if (!m_modes.editMode) SaveBarState();
    if (!IsFullScreen()) SaveWindowPlacement(m_keyPath.c_str(), kModeWndPos, this);
    if (m_pPropertyBar) m_pPropertyBar->SaveState();
    if (m_pOptions) m_pOptions->SaveAll();
    // Set before the frame is handed over, so that the groups asking IsClosing during what follows
    // already get the right answer.
    m_closing = true;
    // With an owner the frame's end is the owner's business, since it keeps the record of it. A
    // frame on its own calls Destroy, which wx carries out later for a top-level window, once its
    // pending events are handled.
    if (m_owner)
        m_owner->CloseViewerRecord(this);
    else
        Destroy();
}

IBackgroundDecodeSink* Viewer::BackgroundDecodeSink() const { return m_decoderEvents.get(); }

void Viewer::ApplyColorManagement(Image* image) {
    if (!m_pImageView) return;
    // Without a manager or a picture, with management switched off, or with matching off in the
    // view, the transform is removed explicitly. Leaving the call out would keep the previous
    // picture's transform on this one.
    if (!m_pColorManager || !image || !m_pColorManager->IsEnabled() || (m_pVImageView && !m_pVImageView->IsColorMatching())) {
        m_pImageView->SetDisplayTransform(nullptr);
        return;
    }
    // The transform depends on the picture's own colour space, so the source is set before the
    // manager is asked for the result.
    m_pColorManager->SetupSourceColorSpace(image);
    m_pImageView->SetDisplayTransform(m_pColorManager->ApplyToDC(true));
}

// Makes the frame the owner of the options it was constructed with, so the caller must not delete
// them any more. Call it at most once: resetting the holder to the pointer it already has would
// delete the options still in use.
void Viewer::AdoptOptions() { m_ownedOptions.reset(m_pOptions); }

// A snapshot of plain pointers that gives away no ownership: the windows stay the frame's children
// and the pointers are good only as long as it is. The view mode toolbar appears under two names
// because it is the bottom toolbar too.
ViewerWindows Viewer::Windows() const {
    ViewerWindows windows;
    windows.menuStrip = m_wndMenuBar;
    windows.viewModeToolbar = m_wndViewModeToolbar;
    windows.bottomToolbar = m_wndViewModeToolbar;
    windows.filmstrip = m_wndFilmstrip;
    windows.statusBar = m_pStatusBar;
    windows.imageWindow = m_wndImageView;
    windows.imageView = m_pImageView;
    windows.vImageView = m_pVImageView;
    windows.histogramBar = m_wndHistogramBar;
    windows.surveyBar = m_wndSurveyBar;
    windows.magnifyBar = m_wndMagnifyBar;
    windows.propertyBar = m_pPropertyBar;
    windows.pageView = m_wndPageView;
    windows.plugInView = m_pPlugInView;
    return windows;
}

bool Viewer::IsPlugInViewShowingItem() const { return m_handOffs->IsPlugInViewShowingItem(); }

// Normally the client size of the image window. In full screen, with the menu strip hidden and
// none of the five panes shown, it is the window's outer size, limited to the monitor it is on.
wxSize Viewer::GetImageArea() {
    if (!m_wndImageView) return wxSize();
    // Both conditions are needed: the option alone may be set while the menu strip is still on
    // screen, and then the ordinary client size holds.
    const bool fullScreenArea = m_pOptions && m_pOptions->GetViewerOptions().Lock()->GetViewerFullScreenMode() &&
                                !m_manager.GetPane(m_wndMenuBar).IsShown();
    if (fullScreenArea) {
        bool docked = false;
        for (const PaneCommand& pane : kPaneCommands)
            if (wxWindow* window = PaneWindow(pane.command)) docked |= m_manager.GetPane(window).IsShown();
        if (!docked) {
            wxRect rect = m_wndImageView->GetScreenRect();
            const int display = wxDisplay::GetFromWindow(m_wndImageView);
            // A window of 1940 by 1100 on a monitor of 1920 by 1080 gives 1920 by 1080. If the
            // window is on no display there is nothing to limit it by, and its own size is used.
            if (display != wxNOT_FOUND) {
                const wxRect monitor = wxDisplay(unsigned(display)).GetGeometry();
                rect.width = std::min(rect.width, monitor.width);
                rect.height = std::min(rect.height, monitor.height);
            }
            return rect.GetSize();
        }
    }
    return m_wndImageView->GetClientSize();
}

void Viewer::PrepareShow(bool hideToolbarOnly) {
    // The browser being left has saved its editors: the viewer offers the same ones.
    m_itemCommands->PhotoEditors().Load();
    m_chrome->PrepareShow(hideToolbarOnly);
}

