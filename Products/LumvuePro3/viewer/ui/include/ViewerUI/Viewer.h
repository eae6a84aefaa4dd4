// The view-mode frame: one per frame record, made on first use and kept while the record lives.
// Its bars and panes live under a wxAuiManager: the menu strip with the mode bar on top, the
// "Bottom Toolbar" pane, the image window in the centre and the five viewer panes around it.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <unordered_map>
#include <memory>
#include <string>
#include <vector>

#include <wx/aui/framemanager.h>
#include <wx/font.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include "BrowserUI/Browser.h"
#include "Chrome/MenuModel.h"
#include "Chrome/ToolBarModel.h"
#include "Data/DirRefTable.h"
#include "Foundation/Observer.h"
#include "Viewer/AutoAdvance.h"
#include "Viewer/FitCalculator.h"
#include "Viewer/FrameChrome.h"
#include "Viewer/HandOffs.h"
#include "Viewer/StatusBarModel.h"
#include "Viewer/KeyboardScroll.h"
#include "Viewer/ImageCommands.h"
#include "Viewer/ImageList.h"
#include "Viewer/SavePlan.h"
#include "Viewer/ItemCommands.h"
#include "Viewer/NavigationRules.h"
#include "Viewer/ViewerDocuments.h"
#include "Viewer/ViewerModes.h"
#include "ViewerHelpers/ViewerUndoList.h"
#include "Viewer/ViewerRules.h"
#include "ViewerPanesUI/ViewerHost.h"
#include "ViewerUI/ExposureThresholdDlg.h"
#include "ViewerUI/VImageView.h"
#include "ViewerUI/ViewerChromeGroup.h"
#include "ViewerUI/ViewerCommandGroup.h"
#include "ViewerUI/ViewerEditMode.h"
#include "ViewerUI/ViewerNavigationGroup.h"
#include "ViewerUI/ViewerStatus.h"
#include "ViewerUI/ViewerPaneGroup.h"
#include "ViewerUI/ViewerShortcuts.h"
#include "ViewerUI/ViewerHandOffGroup.h"
#include "ViewerUI/ViewerImageGroup.h"
#include "ViewerUI/ViewerItemGroup.h"
#include "ViewerUI/ViewerModeGroup.h"
#include "ViewerUI/ViewerZoomGroup.h"
#include "Shell/Associations.h"

class CBrowseAndScanManager;
class CEditPanel;
class CPreviewWnd;
class IEditManager;
class IHostAppCB;
class IDrawingToolHostApp;
class ViewerHostCallbacks;
class ViewerEditSurface;
class CViewerEditor;
class SoundAnnotationPlayer;
class ViewerDevelopCommands;
struct DevelopDoneResult;
class CDBNotificationHandlers;
class CDataManager;
class CHistogramBar;
class CImageCache;
class CImageViewWnd;
class CLumvueColorManager;
class CLumvueDockingControlBar;
class CLumvueMenuAndModeBar;
class CLumvueStatusBar;
class CMagnifyBar;
class COptions;
class CPageView;
class CPlugInView;
class CPropertyBar2;
class CSurveyBar;
class Image;
class ImageView;
class wxDisplayChangedEvent;
class ViewerFrameBridge;
class ViewerPaneHost;
class ViewerKeys;
class ViewerCommandHost;
class ViewerFrameCommands;
class ViewerDevelopGroup;
class ViewerModeGroup;
class ViewerChromeGroup;
class PlugIn;
class CPlugInManager;
class CCmdExtList;
class wxContextMenuEvent;
class wxMenu;
struct SaveDevelopData;
class CBackgroundDecoder;
class CDataFolderLister;
class CFolderWatcher;
class IFolderListSink;
class IBackgroundDecodeSink;
class CViewerEventPoster;
class CViewerHelperEvent;
class CViewModeToolbar;
class CViewerThumbnailListWrapper;
class ResourceModule;

// What the viewer asks of the application that holds its frame record.
class IViewerFrameOwner {
public:
    virtual ~IViewerFrameOwner() = default;
    // The record's online frame shown in place of `viewer`; false when there is none.
    virtual bool ShowOnlineMode(wxFrame* viewer) { return false; }
    // The background engine rests while edit or develop mode runs.
    virtual void SetBackgroundEnginePaused(bool paused) {}
    // A modal job runs: the frame refuses to close.
    virtual bool IsBusyWithModalJob() const = 0;
    // Closes the record of `viewer`: its browser and online frames and the viewer itself, and the
    // program when no record remains.
    virtual void CloseViewerRecord(wxFrame* viewer) = 0;
    // Back to the manage mode of the record (the browser frame shows, the viewer hides).
    virtual void ShowManageMode(wxFrame* viewer) = 0;
    // The keyboard shortcuts 8000-9500 of `from` go to the other frames of its kind (1: viewer).
    virtual void ShareKeyboardShortcuts(wxFrame* from, const std::vector<ShortcutEntry>& shared) {}
    // The application's about box over `owner`; false when it has none.
    virtual bool ShowAboutBox(wxWindow* owner) { return false; }
    // The start-up wizard as the viewer shows it, over `viewer`; false when there is none.
    virtual bool RunViewerStartupWizard(wxFrame* viewer) { return false; }
    // The uploader manager of the browser frame of `viewer`'s record over `items`, owned by the
    // viewer; it can open while that frame has a list of online services to offer.
    virtual bool CanShareFromViewer(wxFrame* viewer) { return false; }
    virtual void ShareFromViewer(wxFrame* viewer, const CDirRefTable& items) {}
    // Items whose catalog data or name the viewer changed, and items whose files it deleted:
    // every other frame hears of them.
    virtual void PostItemsToFrames(const CDirRefTable& items) {}
    virtual void RemoveItemsFromFrames(const CDirRefTable& items) {}
};

// The viewer's commands that this frame handles itself.
inline constexpr int kViewerAlwaysOnTopCommand = 200;
inline constexpr int kViewerHistogramCommand = 2088, kViewerSurveyCommand = 2314, kViewerMagnifierCommand = 2313,
                     kViewerPropertiesCommand = 2351, kViewerPageViewCommand = 2310;
// The magnifier's power one step down and up.
inline constexpr int kViewerMagnifierPowerDownCommand = 2431, kViewerMagnifierPowerUpCommand = 2432;
inline constexpr int kViewerCustomizeCommand = 2349;
inline constexpr int kViewerNextCommand = 1992, kViewerPreviousCommand = 1993, kViewerReloadCommand = 2237;
// The automatic advance: on and off, its settings dialog; the about box pauses it.
inline constexpr int kViewerAutoAdvanceCommand = 2243, kViewerAutoAdvanceSettingsCommand = 2357, kViewerAboutCommand = 2231;
inline constexpr int kViewerMenu = 405, kViewerAccelerators = 552;
// Help › Start-up Wizard and Share Online, which the application runs for the viewer.
inline constexpr int kViewerStartupWizardCommand = 21514, kViewerUploaderManagerCommand = 21862;
// Tools › Batch › Convert and Rename on the picture shown.
inline constexpr int kViewerConvertCommand = 2268, kViewerBatchRenameCommand = 21860;
inline constexpr int kViewerSaveAsCommand = 2280, kViewerSaveCommand = 10420;
inline constexpr int kViewerBottomToolbarId = 21964;
// The zoom commands and the display commands.
inline constexpr int kViewerZoomInCommand = 2238, kViewerZoomOutCommand = 2239, kViewerActualSizeCommand = 2254,
                     kViewerFitWidthCommand = 2300, kViewerFitHeightCommand = 2301, kViewerFitWholeCommand = 2253,
                     kViewerZoomToCommand = 2302, kViewerZoomToSelectionCommand = 2338, kViewerKeepZoomCommand = 2277,
                     kViewerPanLockCommand = 2160;
inline constexpr int kViewerHandToolCommand = 2371, kViewerSelectionToolCommand = 2372, kViewerZoomToolCommand = 2373,
                     kViewerResampleCommand = 2340, kViewerUnderExposureCommand = 2093,
                     kViewerOverExposureCommand = 2095;
// The zoom rectangle: the next rectangle drawn on the picture is zoomed to.
inline constexpr int kViewerZoomRectangleCommand = 2331;
// The exposure warnings' thresholds dialog (either command opens it).
inline constexpr int kViewerUnderExposureThresholdCommand = 2094, kViewerOverExposureThresholdCommand = 2096;
// The status bar's zoom pane (pane 5 of the eleven).
inline constexpr int kViewerZoomPane = 2346;
// The bars: status bar, tool bar, filmstrip; leaving full screen; the background image.
inline constexpr int kViewerStatusBarCommand = 2247, kViewerToolBarCommand = 2252, kViewerFilmstripCommand = 21812;
inline constexpr int kViewerUseAsBackgroundCommand = 2286, kViewerRemoveBackgroundCommand = 2308;
// The mode bar's four mode commands (WM_USER + 700 to 703).
inline constexpr int kViewerModeCommandFirst = 0x400 + 700;
// Window messages of the frame (wxThreadEvent ids): an asset notification of the catalog
// (GetInt() the value); 20148 and 20149 are the browser's kDirEntriesChangedMessage and
// kChangedDirEntriesMessage with a DirEntryTablePayload.
inline constexpr int kViewerAssetUpdatedMessage = 20147;
// Rebuilds the status bar (WM_USER + 190).
inline constexpr int kViewerRebuildStatusMessage = 0x400 + 190;
// The decode worker's report (GetInt() 1 when its document is completely decoded, else 0;
// GetExtraLong() the worker's run, so that a report of an earlier run is known).
inline constexpr int kViewerNextImageReadyMessage = 0x8000 + 192;
// The busy message box while a modal job runs.
inline constexpr unsigned kViewerBusyMessage = 1050;
// Shown when the item to show cannot be read and no picture is left on screen.
inline constexpr unsigned kViewerUnavailableMessage = 1511;
// Shown when no dropped file could be opened.
inline constexpr unsigned kViewerDropFailedMessage = 656;

// The frame's windows, for its tests and the program's (the frame keeps them; null until made).
struct ViewerWindows {
    CLumvueMenuAndModeBar* menuStrip = nullptr;
    CViewModeToolbar* viewModeToolbar = nullptr;  // "Bottom Toolbar"
    CLumvueDockingControlBar* bottomToolbar = nullptr;  // the same window as a pane
    CViewerThumbnailListWrapper* filmstrip = nullptr;
    CLumvueStatusBar* statusBar = nullptr;
    CImageViewWnd* imageWindow = nullptr;
    ImageView* imageView = nullptr;
    VImageView* vImageView = nullptr;
    CHistogramBar* histogramBar = nullptr;
    CSurveyBar* surveyBar = nullptr;
    CMagnifyBar* magnifyBar = nullptr;
    CPropertyBar2* propertyBar = nullptr;
    CPageView* pageView = nullptr;
    CPlugInView* plugInView = nullptr;
};

class Viewer : public wxFrame, public IBrowser, public Observer {
public:
    // In the order of the frame record: the notification handlers (may be null), the options, the
    // colour manager (null until colour management comes), the data manager, the record's
    // browse-and-scan manager and its image cache; `keyPath` is the application key.
    Viewer(CDBNotificationHandlers* notifications, COptions* options, CLumvueColorManager* colorManager,
           CDataManager* dataManager, CBrowseAndScanManager* browseManager, CImageCache* imageCache,
           std::wstring keyPath, IViewerFrameOwner* owner = nullptr);
    ~Viewer() override;

    // Creates the window with menu `menuId` and accelerator table 552 from `resources` (null: the
    // program's bundle); false when the window cannot be made. `standalone`: the record's browser
    // frame is not in use, so the viewer restores its saved bar state itself.
    bool LoadFrame(int menuId = kViewerMenu, const ResourceModule* resources = nullptr, bool standalone = true);
    // Refreshes the title, restores "ModeWndPos" (maximised when missing) and takes the focus; 1.
    int ShowFrame() override;
    void UpdateTitle();
    // Full screen, the bars, the filmstrip, the background and the hidden pointer
    // (ViewerChromeGroup.h).
    ViewerChromeGroup& Chrome() { return *m_chrome; }
    // Before the browser hands its items over: the bars, or full screen when it was left so.
    void PrepareShow(bool hideToolbarOnly);
    // The status bar's panes and the title's facts (ViewerStatus.h).
    ViewerStatus& Status() { return *m_status; }
    // The five panes' commands and what they are given (ViewerPaneGroup.h).
    ViewerPaneGroup& Panes() { return *m_panes; }
    DirEntryRefCountPtr GetCurrentDirEntry() const;
    // Reads a picture file's embedded develop defaults (page 0), from which develop mode finds a
    // RAW picture's default profile (ViewerDevelopGroup.h); by default its image document.
    using DevelopDefaultsReader = std::function<std::wstring(const std::wstring& path)>;
    void SetDevelopDefaultsReader(DevelopDefaultsReader reader) { m_developDefaultsReader = std::move(reader); }

    // Saves the bar state into "Viewer"; the page view is never saved visible.
    bool SaveBarState();

    // The frame's observers (the panes and other frames) hear it through here.
    Observable& GetObservable() { return m_observable; }
    // Notifies the frame's observers; a notification from inside one is put off to the UI thread's
    // next turn (the observable refuses nesting), as is one from another thread.
    void Notify(std::unique_ptr<UpdateType> update);

    // IBrowser.
    void SelectAfterBrowse(const std::wstring&) override {}
    void RefreshView() override {}
    void ActivateFromViewer(bool) override {}
    void ActivateFromOnline() override {}
    void OnDirEntriesAdded(const DirEntryRefCountPtr& folder, const CDirRefTable& items, bool select) override;
    void RemoveDirEntries(const CDirRefTable&) override {}
    void OnDirEntriesChanged(const CDirRefTable& items) override;
    void OnDirEntriesRefreshed(const CDirRefTable& items) override;
    void OnDirEntrySwapped(const DirEntryRefCountPtr&, const DirEntryRefCountPtr&) override {}
    void ResumeBrowsing() override {}
    void OnPrivateFolderClosed() override {}
    bool OnIdleTurn() override;
    void GetSelection(CDirRefTable& selection) override;
    // The viewer's list and panes hold one item: the one shown.
    void GetItems(int source, CDirRefTable& items, bool selected) override;
    void ScheduleCategoryAccelUpdate() override;
    void NotifyRefresh() override;
    COptions* GetOptions() override { return m_pOptions; }
    // The frame keeps the option container it was made with and deletes it with itself.
    void AdoptOptions();
    // IBrowser: the panes ask the frame through the interface.
    CDataManager* GetDataManager() override { return m_pDataManager; }
    CBrowseAndScanManager* GetBrowseAndScanManager() const { return m_pBrowseAndScanManager; }
    CImageCache* GetImageCache() const { return m_pImageCache; }
    // The frame record lets go of its image cache before this frame goes: the filmstrip, whose
    // fetcher fills the cache, ends first and nothing reaches the cache from then on.
    void ReleaseImageCache();
    CLumvueColorManager* GetColorManager() const { return m_pColorManager; }
    // The colour manager prepares the image shown when colour management is on: the view then
    // paints through its display transform (none when it is off).
    void ApplyColorManagement(Image* image);

    // Observer: kind 43 schedules the category accelerators; every other kind is ignored.
    int32_t Update(Observable* source, UpdateType* update) override;

    // The zoom and display commands (ViewerZoomGroup.h).
    ViewerZoomGroup& Zoom() { return *m_zoomCommands; }
    // The room the picture has in the layout.
    wxSize GetImageArea();
    // The bars and panes.
    wxAuiManager& Manager() { return m_manager; }
    ViewerWindows Windows() const;
    // The keyboard shortcuts and the category keys (ViewerShortcuts.h).
    ViewerShortcuts& Shortcuts() { return *m_shortcuts; }
    // Presets, paste, copy, restore original and develop (ViewerDevelopCommands.h).
    ViewerDevelopCommands& DevelopCommands();
    // A menu of the bundle as the strip's model; empty when the bundle has none.
    MenuModel LoadMenuModel(int menuId) const;

    // The image documents with the decode worker, and the automatic advance.
    ViewerDocuments& Documents() { return *m_documents; }
    // The full decodes and read-aheads of the current item off this thread (1176, 1177).
    CBackgroundDecoder* GetBackgroundDecoder() const { return m_pBackgroundDecoder.get(); }
    IBackgroundDecodeSink* BackgroundDecodeSink() const;
    AutoAdvance& Advance() { return *m_advance; }
    // The list the viewer steps through and its current item.
    const ImageList& Images() const { return m_list; }
    ImageList& Images() { return m_list; }
    // Opening lists, the show step and the steps through the list (ViewerNavigationGroup.h).
    ViewerNavigationGroup& Navigation() { return *m_navigation; }
    // The command table: each id of every group with its owner.
    const ViewerCommandTable& CommandTable() const { return m_commandTable; }
    // The commands on the current item and its file (ViewerItemGroup.h).
    ViewerItemGroup& ItemCommands() { return *m_itemCommands; }

    // The hand-offs to the suite and the desktop (ViewerHandOffGroup.h).
    ViewerHandOffGroup& HandOffs() { return *m_handOffs; }
    bool IsPlugInViewShowingItem() const;

    // While set, another viewer is being created (a scoped guard sets it).
    static bool IsCreatingViewer();

    // The working modes: view, edit (the edit manager's windows take the client area) and
    // develop (edit mode with the develop group open), and the hand-over to the other frames.
    const ViewerModeState& Modes() const { return m_modes; }
    // Edit and develop mode with their windows (ViewerEditMode.h).
    ViewerEditMode& EditMode() { return *m_editMode; }
    // The mode bar, edit mode's commands and closing (ViewerModeGroup.h).
    ViewerModeGroup& ModeCommands() { return *m_modeGroup; }

    // Edits of the shown picture without the editor (ViewerImageGroup.h).
    ViewerImageGroup& ImageCommands() { return *m_imageCommands; }

private:
    // The pane of each toggle command.
    struct PaneCommand {
        int command;
        unsigned titleId;
        const wchar_t* name;
        const wchar_t* fallback;
    };
    static const PaneCommand kPaneCommands[5];
    bool Create(const ResourceModule* resources, int menuId, bool standalone);
    CLumvueDockingControlBar* MakePane(wxWindow* parent, const wxString& name);
    CLumvueDockingControlBar* PaneWindow(int command) const;
    void LoadBarState();
    void NotifyNow(UpdateType* update);
    void StartTimer(int id, int periodMs);
    void OnTimer(wxTimerEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnDirEntryTable(wxThreadEvent& event);
    void OnAssetUpdated(wxThreadEvent& event);
    // Each command and its update go to the group that owns the id (the command table).
    void OnCommand(wxCommandEvent& event);
    void OnUpdateCommand(wxUpdateUIEvent& event);
    // A menu's command whose feature has not come is disabled.
    void DisableUnbuiltCommand(wxUpdateUIEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    // The shown picture is decoded: the panes and the status bar follow.
    void OnPictureReady();
    friend class ViewerFrameBridge;
    friend class ViewerPaneHost;
    friend class ViewerCommandHost;
    friend class ViewerFrameCommands;
    friend class ViewerDevelopGroup;
    friend class ViewerHostCallbacks;
    friend class ViewerDevelopCommands;
    friend class ViewerDevelopHost;
    // The menu of a mode (read once) on the strip.
    void LoadModeMenu(int menuId);

    Observable m_observable;
    std::wstring m_keyPath;
    IViewerFrameOwner* m_owner;
    DevelopDefaultsReader m_developDefaultsReader;
    wxAuiManager m_manager;
    CLumvueMenuAndModeBar* m_wndMenuBar = nullptr;
    CViewModeToolbar* m_wndViewModeToolbar = nullptr;  // "Bottom Toolbar"
    CViewerThumbnailListWrapper* m_wndFilmstrip = nullptr;
    CLumvueStatusBar* m_pStatusBar = nullptr;
    CSurveyBar* m_wndSurveyBar = nullptr;
    CHistogramBar* m_wndHistogramBar = nullptr;
    CMagnifyBar* m_wndMagnifyBar = nullptr;
    CPropertyBar2* m_pPropertyBar = nullptr;
    CPageView* m_wndPageView = nullptr;
    CImageViewWnd* m_wndImageView = nullptr;
    CPlugInView* m_pPlugInView = nullptr;
    ImageView* m_pImageView = nullptr;
    VImageView* m_pVImageView = nullptr;
    MenuModel m_menus;
    std::map<int, std::unique_ptr<wxTimer>> m_timers;
    CDBNotificationHandlers* m_pNotificationHandlers;
    COptions* m_pOptions;
    CLumvueColorManager* m_pColorManager;
    // The viewer's own manager when none was handed in (made with the options and data manager).
    std::unique_ptr<CLumvueColorManager> m_ownColorManager;
    CDataManager* m_pDataManager;
    CBrowseAndScanManager* m_pBrowseAndScanManager;
    CImageCache* m_pImageCache;
    ImageList m_list;
    ViewerModeState m_modes;
    bool& m_bEditMode = m_modes.editMode;
    bool& m_bDevelopMode = m_modes.developMode;
    const ResourceModule* m_resources = nullptr;
    std::map<int, MenuModel> m_modeMenus;
    std::unique_ptr<ViewerHostCallbacks> m_hostCallbacks;
    bool m_bModalDialogOpen = false;
    bool m_bBarStateLoaded = false;
    bool m_bMenuBarHidden = false;
    bool m_bMaximising = false;
    CChangedItems m_changedItems;
    DevelopGroupSelection m_developGroups;
    std::unique_ptr<ViewerDevelopCommands> m_developCommands;  // made at the first develop command
    std::unique_ptr<ViewerFrameBridge> m_bridge;
    // What the panes and the image view ask of the frame.
    std::unique_ptr<ViewerPaneHost> m_paneHost;
    // The command groups, each with its ids, and the one table that sends each id to its owner.
    std::unique_ptr<ViewerCommandHost> m_commandHost;
    std::unique_ptr<ViewerZoomGroup> m_zoomCommands;
    std::unique_ptr<ViewerItemGroup> m_itemCommands;
    std::unique_ptr<ViewerImageGroup> m_imageCommands;
    std::unique_ptr<ViewerHandOffGroup> m_handOffs;
    std::unique_ptr<ViewerModeGroup> m_modeGroup;
    std::unique_ptr<ViewerChromeGroup> m_chrome;
    std::unique_ptr<ViewerEditMode> m_editMode;
    std::unique_ptr<ViewerNavigationGroup> m_navigation;
    std::unique_ptr<ViewerStatus> m_status;
    std::unique_ptr<ViewerPaneGroup> m_panes;
    std::unique_ptr<ViewerKeys> m_keys;
    std::unique_ptr<ViewerShortcuts> m_shortcuts;
    std::unique_ptr<ViewerFrameCommands> m_frameCommands;
    std::unique_ptr<ViewerDevelopGroup> m_developGroup;
    ViewerCommandTable m_commandTable;
    std::unique_ptr<CViewerEventPoster> m_decoderEvents;
    std::unique_ptr<CBackgroundDecoder> m_pBackgroundDecoder;
    std::unique_ptr<ViewerDocuments> m_documents;
    std::unique_ptr<AutoAdvance> m_advance;
    bool m_closing = false;
    bool m_notifying = false;  // inside Notify's call of the observers
    std::unique_ptr<COptions> m_ownedOptions;  // last: every window that reads the options is gone first
};
