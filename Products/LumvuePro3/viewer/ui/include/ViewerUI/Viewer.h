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
class PlugIn;
class CPlugInManager;
class CCmdExtList;
class wxContextMenuEvent;
class wxMenu;
struct OptionsDialogOutcome;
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
    // Items whose catalog data or name the viewer changed, and items whose files it deleted:
    // every other frame hears of them.
    virtual void PostItemsToFrames(const CDirRefTable& items) {}
    virtual void RemoveItemsFromFrames(const CDirRefTable& items) {}
};

// The viewer's commands that this frame handles itself.
inline constexpr int kViewerAlwaysOnTopCommand = 200;
inline constexpr int kViewerHistogramCommand = 2088, kViewerSurveyCommand = 2314, kViewerMagnifierCommand = 2313,
                     kViewerPropertiesCommand = 2351, kViewerPageViewCommand = 2310;
inline constexpr int kViewerCustomizeCommand = 2349;
inline constexpr int kViewerNextCommand = 1992, kViewerPreviousCommand = 1993, kViewerReloadCommand = 2237;
// The automatic advance: on and off, its settings dialog; the about box pauses it.
inline constexpr int kViewerAutoAdvanceCommand = 2243, kViewerAutoAdvanceSettingsCommand = 2357, kViewerAboutCommand = 2231;
inline constexpr int kViewerMenu = 405, kViewerAccelerators = 552;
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

class Viewer : public wxFrame, public IBrowser, public Observer, public IViewerHost, public IViewerImageFrame,
               public IExposureThresholdsSink {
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
    // Full screen is the frame without its caption; no flag of ours says so.
    bool IsFullScreen() override { return wxTopLevelWindow::IsFullScreen(); }
    // Enters or leaves full screen on the frame's monitor; `arrangeBars` records and hides the
    // bars on entry (0 re-applies the state and leaves the bars as they are).
    void SetFullScreen(bool on, bool arrangeBars = true);
    // Before the browser hands its items over: the bars, or full screen when it was left so.
    void PrepareShow(bool hideToolbarOnly);
    // Shows the frame for its first picture: the stored placement, full screen, the fit.
    void RestoreWindowAndShow();
    // The filmstrip follows the list and the mode; it never shows in full screen.
    void UpdateFilmstrip(int selectMode);
    void SetFilmstripExpanded(bool expanded);
    bool IsFilmstripExpanded() const { return m_filmstripExpanded; }
    CViewerThumbnailListWrapper* Filmstrip() const { return m_wndFilmstrip; }
    // The strip selects the current item, centred, without showing it again.
    void SelectInFilmstrip();
    // The eleven panes of the status bar from the current item (nothing while it is hidden).
    void UpdateStatusBar();
    // The date pane by "StatusbarDateType" (timer 104).
    void UpdateStatusDate();
    std::wstring StatusDateText() const;
    // The progress pane during the shown picture's decode.
    void UpdateLoadProgress();
    // A floating pane's window closes: the tool bar's entry is cleared. Always true.
    bool OnPaneClosed(wxWindow* pane);
    // The pointer was hidden over the picture in full screen.
    bool IsPointerHidden() const { return m_pointerHidden; }
    // The page-view pane follows the pages of the current image.
    void SyncPageView();
    // How the status bar measures its texts (the bar's font by default); tests set a fixed one.
    void SetStatusMeasurer(std::function<int(const std::wstring&)> measure) { m_measure = std::move(measure); }
    const ViewerStatusLayout& LastStatusLayout() const { return m_statusLayout; }
    Image* BackgroundImage() const { return m_pBackgroundImage.get(); }
    DirEntryRefCountPtr GetCurrentDirEntry() const;

    // Saves the bar state into "Viewer"; the page view is never saved visible.
    bool SaveBarState();
    void RecordChangedItem(const DirEntryRefCountPtr& item, bool savable) { m_changedItems.RecordChangedItem(item, savable); }
    CChangedItems& ChangedItems() { return m_changedItems; }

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
    CDataManager* GetDataManager() const { return m_pDataManager; }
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
    CDBNotificationHandlers* GetNotificationHandlers() const { return nullptr; }  // the viewer hands none on
    void SetNotificationHandlers(CDBNotificationHandlers* handlers) { m_pNotificationHandlers = handlers; }

    // Observer: kind 43 schedules the category accelerators; every other kind is ignored.
    int32_t Update(Observable* source, UpdateType* update) override;

    // IViewerHost: the panes and the image window.
    wxWindow* GetViewerWindow() override { return this; }
    // The survey pane's zoom: `factor` x `scale`.
    void ZoomTo(double factor, double scale) override;
    void OnImageDoubleClick() override;
    // Fits again after a resize in the fit modes while the zoom is not fixed.
    bool RefitImage() override;
    void OnPageCommand(int command) override { OnPageStep(command); }
    void OnNext() override;
    void OnPrevious() override;
    void OnFirst();
    void OnLast();
    void ShowPage(int page) override;
    // Files dropped on the image: after the current item, or in place of the list with
    // "ViewerDropTargetMode" 1.
    void DropFiles(const std::vector<std::wstring>& paths) override;
    // The clipboard's files open before the current item; false when it offers none.
    bool PasteFiles();
    // The open dialog's file opens after the current item.
    void OpenWithDialog();
    void ToggleFullScreen() override { OnToggleFullScreen(); }
    void OnViewerMouseMove(const wxPoint& point, bool shift) override;

    // Every zoom change goes through here: the view, the tool bar's slider, the status bar and
    // the survey pane follow, and the pan position is kept. `fromOutside` is passed by the
    // callers and changes nothing.
    void SetZoom(double zoom, bool fromOutside = true);
    // Applies the zoom of the fit mode to the current picture; the image view.
    ImageView* ApplyFit();
    // The room the picture has; the fit modes 1-3 give it, the others 0 x 0.
    wxSize GetImageArea();
    wxSize GetFitArea();
    // IViewerImageFrame: the view's zoom tool and selection.
    void ZoomToSelection() override;
    // Command 2331: the next rectangle drawn is zoomed to; nothing while one is awaited, and a
    // rectangle selection already under way ends instead.
    void StartZoomRectangle();
    void FinishZoomRectangle() override;
    bool IsZoomRectanglePending() const { return m_zoomRectangle; }
    // Commands 2094 and 2096: the thresholds dialog, whose changes the picture shows at once; OK
    // stores them.
    void ExposureThresholdsDialog();
    void ZoomStep(bool in) override;
    void ZoomInAtPoint(POINT pressed) override;
    // The image view's right-drag: the current item's file goes out as the desktop's file list;
    // a drop that moved it takes the item out of the list. The drop's effect (0 for none).
    void StartDragOut() override { DragOut(); }
    uint32_t DragOut();
    void OnImageViewMoved() override;
    void OnDecodeProgress() override { UpdateLoadProgress(); }
    void OnPicturePainted() override;
    // The survey pane's zoom in tenths of a percent; from exactly 100 % the zoom becomes fixed.
    void SetZoomTenths(int tenths, double previous);
    void OnZoomKeep();
    void OnTogglePanLock();
    void ZoomToDialog();
    const ZoomModeState& ZoomState() const { return m_zoom; }
    double LastZoom() const { return m_lastZoom; }
    PanPosition GetPanPosition() const { return m_pan; }
    // How many zooms SetZoom applied.
    int ZoomChanges() const { return m_zoomChanges; }
    VImageView* GetVImageView() const { return m_pVImageView; }
    CViewModeToolbar* ViewModeToolbar() const { return m_wndViewModeToolbar; }
    // Continuous keyboard scrolling: the held arrows and one tick of the refresh timer.
    ScrollKeys& HeldScrollKeys() { return m_keys; }
    bool IsKeyScrolling() const { return m_keyScrollTimer.IsRunning(); }
    void KeyScrollTick(uint32_t nowMs);

    // The bars and panes.
    wxAuiManager& Manager() { return m_manager; }
    CLumvueMenuAndModeBar* MenuStrip() const { return m_wndMenuBar; }
    CLumvueStatusBar* StatusBar() const { return m_pStatusBar; }
    CImageViewWnd* ImageWindow() const { return m_wndImageView; }
    ImageView* GetImageView() const { return m_pImageView; }
    CLumvueDockingControlBar* BottomToolbar() const;
    CHistogramBar* HistogramBar() const { return m_wndHistogramBar; }
    CSurveyBar* SurveyBar() const { return m_wndSurveyBar; }
    CMagnifyBar* MagnifyBar() const { return m_wndMagnifyBar; }
    CPropertyBar2* PropertyBar() const { return m_pPropertyBar; }
    CPageView* PageView() const { return m_wndPageView; }
    CPlugInView* PlugInView() const { return m_pPlugInView; }
    const std::vector<ShortcutEntry>& Shortcuts() const { return m_shortcuts; }
    // Shared shortcuts (8000-9500) of another viewer's customisation replace this frame's own.
    void TakeSharedShortcuts(const std::vector<ShortcutEntry>& shared);
    // How many times the category accelerators were rebuilt (timer 105).
    int CategoryAccelRebuilds() const { return m_accelRebuilds; }
    const DevelopGroupSelection& DevelopGroups() const { return m_developGroups; }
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
    int GetItemCount() const { return m_list.GetCount(); }
    int GetCurrentIndex() const { return m_list.Current(); }
    // The browser's items (appended, or replacing the list with `clearFirst`), `start` shown;
    // 1 for an empty list, else the show result.
    int OpenItems(const CDirRefTable& items, int start, bool clearFirst = true);
    // Files and folders named by paths (the command line, a later start, the open, paste and
    // drop commands); non-zero when the start item was shown.
    int OpenFiles(const OpenFilesRequest& request);
    // Shows the item at `index` (the read-ahead or kept document when it is that item's); 0 when
    // nothing could be shown, and the previous document stays.
    int ShowItemAt(int index, int flag = 0);
    // Goes to the index-th qualifying item (the items edit and develop mode take, as the filmstrip
    // lists them there) and keeps `innerPosition` (neither the first nor the last) for the modes.
    // 1 when the target shows or was current, else 0; 0 while the editor is busy.
    int GoToIndex(int index, int innerPosition);
    int InnerPosition() const { return m_innerPosition; }
    // The commands on the current item and its file (ItemCommands.h); false for another command.
    bool OnItemCommand(int command);
    bool UpdateItemCommand(wxUpdateUIEvent& event);
    ItemCommandFacts ItemFacts();
    void OnRating(int command);
    void ToggleTag();
    // The caption dialog for the current item; OK stores the caption in the catalog.
    void EditCaption();
    // Copy to or move to another folder through the destination dialog; a moved item leaves the list.
    void CopyOrMoveCurrent(bool move);
    // Every category of the shown item goes (items without a catalog record keep theirs).
    void RemoveAllCategories();
    // Asks for the new name; RenameCurrentTo renames the current item's file in its folder
    // (false when the data layer refused).
    void RenameCurrent();
    bool RenameCurrentTo(const std::wstring& name);
    // The picture, or the selected part of it, on the clipboard.
    void CopyImage();
    // The file on the clipboard to be moved by the paste; the item leaves the list.
    void CutFile();
    // Deletes the current item's file as the file-operation options say (Shift: for good,
    // Ctrl: without asking); the next item shows once the file is gone.
    void DeleteCurrent(bool shift, bool ctrl);
    // The list steps the commands share.
    void RemoveCurrent(bool clearWhenEmpty);
    void ClearViewer();
    void ReloadCurrent(bool keepPosition, bool keepZoom);
    // Items whose files went behind the viewer's back leave the list.
    void CheckFileGone();
    // The watched folder: command 2283 asks for it (or stops the watch); its pictures join the
    // list as they come (the watcher's message 1025).
    void ToggleFolderWatch();
    bool StartFolderWatch(const std::wstring& folder, bool showNew, bool ignoreOpen, bool sort);
    bool IsWatchingFolder() const;
    // Before a move of develop mode to `index`: a target whose storage model asks for care shows
    // the warning; false when the user cancels. Saving under another name puts the copy after
    // the original and makes it the target.
    bool CheckTarget(int& index);
    // How many documents the show step made anew (each one a decode).
    int NewDocumentsMade() const { return m_newDocuments; }

    // The current item's sound clip (recorded in the picture or a ".wav" beside it): 1 plays it,
    // 0 stops, -1 toggles. 1 when it now plays or was stopped on request; 0 when there is
    // nothing to play or the player failed. Every clip plays from one temporary copy.
    int PlaySoundClip(int mode);
    bool IsPlayingSoundClip() const;
    bool CurrentHasSoundClip();
    // The unique number of the item whose clip plays (CDirEntry::GetUniqueID); 0 when none.
    int GetPlayingSoundItem() const;
    // The temporary copy the clips play from; empty before the first clip.
    const std::wstring& SoundFile() const { return m_soundFile; }

    // The hand-offs to the suite and the desktop (ViewerHandOffs.cpp). The plug-in view stands in
    // for the image window while a pane plug-in shows the item; false (and the image window and
    // panes back) when none takes it.
    bool ShowInPlugInView(const DirEntryRefCountPtr& item);
    // Lays the plug-in view over the image window; false when it shows nothing.
    bool PositionPlugInView();
    bool IsPlugInViewShowingItem() const { return m_plugInViewState.IsActive(); }
    // Sub-menu 0 of menu 406 (407 over the selection) as it opens at `screen`.
    std::vector<MenuItem> ContextMenuItems(const wxPoint& screen);
    // Those items as the menu that pops up, its default item bold; null when none is left.
    std::unique_ptr<wxMenu> MakeContextMenu(const wxPoint& screen);
    bool IsContextMenuOpen() const { return m_contextMenuOpen; }
    // Options dialog (page -1: its default page), and what changed applied without a restart.
    void ShowOptionsDialog(int page);
    ViewerOptionSnapshot OptionSnapshot() const;
    void ApplyOptionChanges(const ViewerOptionSnapshot& before, uint32_t flags);
    void ToggleColorManagement();
    void PrintList();
    // Stand-ins of the subsystems the viewer hands work to (tests, and later the suite's own).
    using OptionsDialogRunner = std::function<OptionsDialogOutcome(Viewer&, COptions&, int page)>;
    void SetOptionsDialogRunner(OptionsDialogRunner runner) { m_optionsDialog = std::move(runner); }
    void SetAssociationQuestion(shell::AssociationQuestion ask) { m_askAssociations = std::move(ask); }
    void SetBatchOperations(IBatchOperations* batch) { m_batch = batch ? batch : &NullBatchOperations(); }
    void SetListPrinter(IListPrinter* printer) { m_printer = printer ? printer : &NullListPrinter(); }

    // While set, another viewer is being created (a scoped guard sets it).
    static bool IsCreatingViewer();

    // The working modes: view, edit (the edit manager's windows take the client area) and
    // develop (edit mode with the develop group open), and the hand-over to the other frames.
    // Without an edit manager neither edit nor develop mode can be entered.
    void SetEditManager(IEditManager* editor) { m_pEditMgr = editor; }
    // The program's editor: the viewer's own, over its image window and edit panel.
    void UseOwnEditor();
    IEditManager* GetEditManager() const { return m_pEditMgr; }
    const ViewerModeState& Modes() const { return m_modes; }
    // The editing components' view of the frame.
    IHostAppCB* GetHostCallbacks();
    IDrawingToolHostApp* GetDrawingToolHost();
    int EnterEditMode();
    // 1 when edit mode was left, 0 when the user kept it.
    int LeaveEditMode();
    void EnterDevelopMode(int entryValue);
    void SwitchEditToDevelop();
    void SwitchDevelopToEdit();
    void RequestDevelopImage();
    // A decoded develop image for the edit manager; 1 when it was handed in.
    int OnDevelopImageDecoded(const CImagePtr& image, bool fullSize);
    void OnDoneDevelopMode(DevelopDoneResult& result);
    void OnEditNotify(int kind, const void* record);
    void OnFilterApplied(const CImagePtr& image, const std::wstring& description, bool keepOpen);
    int OnFilterEnded(bool cancelled);
    int RequestLeaveEditMode();
    bool QuerySaveChanges(bool* cancelled, bool warnStorage);
    // The mode bar's buttons (0 manage, 1 view, 2 edit, 3 online).
    void OnModeBar(int button);
    void SwitchToManageMode();
    // False when there is no online frame: the viewer stays as it was.
    bool SwitchToOnlineMode();
    void ReturnFromViewer();
    // Commands 2232 and 2352: edit mode ends first; view mode goes to the browser frame, or closes
    // the frame record without one.
    void CloseViewer();
    CViewerUndoList& QuickEdits() { return m_quickEdits; }

    // Edits of the shown picture without the editor (ViewerImageCommands.cpp): the quick effects,
    // conversions, greyscale and levels, the text overlays, saving, rotating and the one-shot
    // filter groups. False (and the update rule untouched) for another command.
    bool OnImageCommand(int command);
    bool UpdateImageCommand(wxUpdateUIEvent& event);
    // The pixel-format code of the newest quick edit or of the shown page; -1 when unknown.
    int ShownPixelFormat();
    ImageCommandFacts ImageFacts();
    // What the edits work on: develop mode's source, the history's top, else the full page.
    CImagePtr GetWorkingImage();
    int ShowProcessedImage(const CDIBPtr& dib, const wchar_t* text);
    // The formatted overlay texts for the current item go to the image view.
    void RefreshTextOverlays(bool force = false);
    const CCaptionSettings& TextOverlay() const { return m_textOverlay; }
    // IHostAppCB::SaveImage: 1 when the picture was written.
    int SaveImage(int useDefaults, const std::wstring& fileName, const SaveDevelopData* develop, int value1, int value2,
                  int addSavedCopy);
    bool SavedBefore() const { return m_savedBefore; }
    int OnRotateCommand(int command);
    // Turns the current file upright by its orientation, without loss; asks first with `ask`.
    void AutoRotate(bool ask);
    // What the image view and the panes report of an item (empty: the current item): 0 shows the
    // properties pane, 2 refreshes the item's state, 8 and 9 toggle its tag, 10 says its picture
    // was shown (the file is turned upright by its orientation). 1 when handled, 0 without an item.
    static constexpr int kItemNotifyProperties = 0, kItemNotifyChanged = 2, kItemNotifyTag = 8,
                         kItemNotifyTagAgain = 9, kItemNotifyShown = 10;
    int OnItemNotify(DirEntryRefCountPtr item, int code);
    void OnFilterGroupCommand(int command);
    void OnEditToolCommand(int command);
    // Before another item shows: view mode's unsaved quick edits are saved or dropped (false when
    // the user keeps them), and the saved-before flag clears.
    bool LeaveShownEdits();
    CEditPanel* EditPanel() const { return m_wndEditPanel; }
    CPreviewWnd* PreviewWindow() const { return m_wndPreview; }
    CHistogramBar* EditHistogramBar() const { return m_pEditHistogramBar; }
    // The last develop decode asked (code, width, height), for the frame's tests and traces.
    const DevelopRequest& LastDevelopRequest() const { return m_lastDevelopRequest; }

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
    wxWindow* PaneWindow(int command) const;
    void TogglePane(int command);
    void LoadBarState();
    void SetShortcuts(std::vector<ShortcutEntry> shortcuts);
    void ApplyAlwaysOnTop();
    void NotifyNow(UpdateType* update);
    void StartTimer(int id, int periodMs);
    void OnTimer(wxTimerEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnDirEntryTable(wxThreadEvent& event);
    void OnAssetUpdated(wxThreadEvent& event);
    void OnCommand(wxCommandEvent& event);
    void OnUpdateCommand(wxUpdateUIEvent& event);
    void OnPaneShown(wxCommandEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void Customize();
    void OnNextImageReady(wxThreadEvent& event);
    void OnBackgroundDecoder(CViewerHelperEvent& event);
    void OnCharHook(wxKeyEvent& event);
    // The keys of the item commands (Delete, the ratings); false for other keys.
    bool OnItemKey(const wxKeyEvent& event);
    void TellFramesOfChange(const DirEntryRefCountPtr& item);
    void EnsureFolderWatcher();
    void OnWatchedItems(wxThreadEvent& event);
    // The page commands; nothing for an animated document or a page out of range.
    void OnPageStep(int command);
    void OnImageWheel(wxMouseEvent& event);
    void OnOrderStep(bool previous);
    void OnAutoAdvanceSettings();
    void OnAbout();
    int ComputeTarget(int direction, bool wrap);
    NavigationState CurrentNavigationState();
    // Tells the user nothing can be shown; the list stays.
    void ShowUnavailable();
    void ChooseFit(int mode);
    bool PlugInViewShowsItem() const;
    // ViewerHandOffs.cpp.
    void AddHandOffMenuFillers();
    bool OnHandOffCommand(int command);
    bool UpdateHandOffCommand(wxUpdateUIEvent& event);
    bool IsCommandEnabled(int command);
    void OnContextMenu(wxContextMenuEvent& event);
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
    // "ViewingResampleLevel": 0 and 1 interpolate above 100 %, 2 replicates.
    int DisplayResampling() const;
    void RecordPan(bool forced);
    void RestorePan();
    void UpdateZoomPane();
    bool CanZoom(bool in) const;
    // The zoom shown: the image view's, or in edit mode the edit view's.
    double ShownZoom() const;
    void SetViewTool(int tool);
    void StepResampleLevel();
    void ToggleExposureWarning(bool over);
    void ApplyClippingMarks();
    // The thresholds dialog's reports.
    void OnExposureWarningCommand(int command) override;
    void OnExposureThresholds(int dark, int bright) override;
    void OnZoomPercent(wxCommandEvent& event);
    void OnScrollKeyUp(wxKeyEvent& event);
    void OnToggleFullScreen();
    void OnExitFullScreen();
    void OnToggleBar(int bar);
    void OnToggleFilmstrip();
    // `frozen` is set while the frame's redraw is off (the caller's guard thaws it).
    void RunChromeStep(ChromeStep step, bool enter, bool& frozen);
    void ShowBar(int bar, bool show);
    bool IsBarShown(int bar) const;
    void ApplyBackground(bool fullScreen);
    void LoadBackgroundImage();
    void UseAsBackground();
    void RemoveBackground();
    void OnDisplayChanged(wxDisplayChangedEvent& event);
    void OnMiddleDown(wxMouseEvent& event);
    void HidePointer();
    void ShowPointer();
    void OnFrameKeyUp(wxKeyEvent& event);
    void ShowPixelInfo(const wxPoint& point);
    ViewerStatusFacts StatusFacts();
    bool PaneShown(wxWindow* pane) const;
    // The histogram pane gets the page the view shows.
    void FeedHistogram();
    // The navigator pane gets the shown picture and the zoom.
    void FeedSurvey();
    // Every shown pane that follows the picture gets it.
    void FeedPanes();
    // The shown picture is decoded: the panes and the status bar follow.
    void OnPictureReady();
    void StartKeyScrolling();
    void StopKeyScrolling();
    friend class ViewerFrameBridge;
    friend class ViewerHostCallbacks;
    friend class ViewerEditSurface;
    friend class ViewerSaveQuery;
    friend class ViewerDevelopDone;
    friend class ViewerDevelopCommands;
    friend class ViewerDevelopHost;
    void LoadModeMenu(int menuId);
    void OnModeCommand(int command);
    bool IsModeCommandEnabled(int command);
    // WM_CLOSE in edit mode: false keeps the frame open in edit mode.
    bool CloseInEditMode();
    void CreateEditWindows();
    void SetModeMenu();
    void StopWorkForTransition();
    // The background engine rests while edit or develop mode runs (once however they nest).
    void PauseEngine(bool pause);
    CImagePtr CurrentDisplayImage() const;
    int LoadEditImage();
    // Edit or develop mode shows another item: the editor gets it, develop mode asks its decode.
    void OnEditItemShown();
    void TearDownEditMode();
    void OnDevelopDecoderEvent(CViewerHelperEvent& event);
    void RunQuickEditCommand(int command);
    void UndoQuickEdit();
    void ShowEditedPicture(const CDIBPtr& dib);
    // The item's own picture, whatever edit the image window shows.
    CImagePtr ItemPicture() const;
    void OnTextOverlayCommand(int command);
    void OnSaveCommand(int command);
    SaveChoices StoredSaveChoices();
    // The folder of the last save while it exists, else empty.
    std::wstring LastSaveFolder();
    AutoRotateFacts AutoRotateFactsOf(const DirEntryRefCountPtr& item);
    bool AskBeforeAutoRotate();
    // Once per item shown, when its picture is there: the image view's report of code 10.
    void ReportPictureShown();
    void LoadTextOverlay();

    Observable m_observable;
    std::wstring m_keyPath;
    IViewerFrameOwner* m_owner;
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
    std::vector<ShortcutEntry> m_shortcuts;
    std::map<int, std::unique_ptr<wxTimer>> m_timers;
    CAccelRebuildLimiter m_accelLimiter;
    int m_accelRebuilds = 0;
    std::map<int, void*> m_categoryCommands;  // command id -> category (from 8000)
    CDBNotificationHandlers* m_pNotificationHandlers;
    COptions* m_pOptions;
    CLumvueColorManager* m_pColorManager;
    // The viewer's own manager when none was handed in (made with the options and data manager).
    std::unique_ptr<CLumvueColorManager> m_ownColorManager;
    CDataManager* m_pDataManager;
    CBrowseAndScanManager* m_pBrowseAndScanManager;
    CImageCache* m_pImageCache;
    ImageList m_list;
    int m_newDocuments = 0;
    int m_nCachedIndex = -1, m_nReadAheadIndex = -1;
    int m_nWaitTask = -1;
    ViewerModeState m_modes;
    bool& m_bEditMode = m_modes.editMode;
    int m_innerPosition = 0;
    bool& m_bDevelopMode = m_modes.developMode;
    IEditManager* m_pEditMgr = nullptr;
    std::unique_ptr<ViewerEditSurface> m_editSurface;
    std::unique_ptr<CViewerEditor> m_ownEditor;
    std::unique_ptr<SoundAnnotationPlayer> m_soundPlayer;
    std::wstring m_soundFile;  // the temporary copy the clips play from; deleted with the frame
    const ResourceModule* m_resources = nullptr;
    std::map<int, MenuModel> m_modeMenus;
    std::unique_ptr<ViewerHostCallbacks> m_hostCallbacks;
    CViewerUndoList m_quickEdits;
    CCaptionSettings m_textOverlay;  // as stored; the image view gets a filled-in copy
    bool m_textOverlayLoaded = false;
    bool m_savedBefore = false;  // a save succeeded since the viewer came to this item
    bool m_quickSave = false;    // the save command writes to the item's name without the dialog
    bool m_shownReportPending = false;  // another item shows; its picture is not reported yet
    // The item shown last, told to the test event log as "image painted" once its whole picture
    // is on the screen (only while the log is on).
    struct PaintReport {
        bool pending = false;
        int position = -1;
        bool readAhead = false;
    } m_paintReport;
    CEditPanel* m_wndEditPanel = nullptr;
    CPreviewWnd* m_wndPreview = nullptr;
    CHistogramBar* m_pEditHistogramBar = nullptr;
    wxString m_viewPerspective;  // view mode's layout while edit mode runs
    bool m_editFromFullScreen = false;
    DevelopRequest m_lastDevelopRequest;
    bool m_bModalDialogOpen = false;
    bool m_bBarStateLoaded = false;
    bool m_bMenuBarHidden = false;
    bool m_bMaximising = false;
    ZoomModeState m_zoom;
    double m_lastZoom = 1.0;
    PanPosition m_pan;
    int m_zoomChanges = 0;
    bool m_settingZoom = false;
    bool m_zoomRectangle = false;
    ScrollKeys m_keys;
    KeyboardScroller m_scroller;
    wxTimer m_keyScrollTimer;
    CChangedItems m_changedItems;
    DevelopGroupSelection m_developGroups;
    std::unique_ptr<ViewerDevelopCommands> m_developCommands;  // made at the first develop command
    std::unique_ptr<ViewerFrameBridge> m_bridge;
    std::unique_ptr<CViewerEventPoster> m_decoderEvents;
    std::unique_ptr<CBackgroundDecoder> m_pBackgroundDecoder;
    std::unique_ptr<ViewerDocuments> m_documents;
    std::unique_ptr<AutoAdvance> m_advance;
    bool m_closing = false;
    // Full screen: the pointer hidden by timer 102 and where it was; the re-apply flag of a
    // display change; the last pointer seen during the automatic advance.
    bool m_pointerHidden = false;
    wxPoint m_hiddenAt;
    wxPoint m_lastAdvancePointer{-1, -1};
    bool m_reapplyFullScreen = false;
    bool m_filmstripExpanded = true;
    bool m_pHeld = false;
    bool m_dateDisplayActive = false;
    std::wstring m_dateText, m_captionText, m_iconPath;
    wxBitmap m_typeIcon;
    std::function<int(const std::wstring&)> m_measure;
    std::unordered_map<std::wstring, int> m_measured;  // text widths in m_measuredFont
    wxFont m_measuredFont;
    ViewerStatusLayout m_statusLayout;
    ViewerStatusStrings m_statusStrings;
    std::unique_ptr<Image> m_pBackgroundImage;
    std::vector<wxWindow*> m_listObjects;  // floating windows hidden when the viewer was left
    bool m_notifying = false;  // inside Notify's call of the observers
    // The watched folder; stopped (its thread joined) first when the frame goes.
    std::unique_ptr<IFolderListSink> m_folderSink;
    std::unique_ptr<CDataFolderLister> m_folderLister;
    std::unique_ptr<CFolderWatcher> m_folderWatch;
    CPlugInViewState m_plugInViewState;
    bool m_contextMenuOpen = false;
    OptionsDialogRunner m_optionsDialog;
    shell::AssociationQuestion m_askAssociations;
    IBatchOperations* m_batch = &NullBatchOperations();
    IListPrinter* m_printer = &NullListPrinter();
    // The command extensions' commands, listed at the first one run on an item.
    std::unique_ptr<CCmdExtList> m_cmdExtList;
    bool m_bCmdExtPending = true;
    std::unique_ptr<COptions> m_ownedOptions;  // last: every window that reads the options is gone first
};
