// What the viewer frame's command groups ask of the frame: its window, its options and modes,
// the image window and the shown document, the status bar, its timers, and the other groups.
// The frame answers through this alone, so that a group can be read, and tested, by what it
// needs.
#pragma once

#include <memory>
#include <string>

#include <wx/gdicmn.h>

#include "Data/DirEntry.h"
#include "ImageOps/ImagePtr.h"

class AutoAdvance;
class CDataManager;
class CImageCache;
class CDirRefTable;
class CHistogramBar;
class CLumvueDockingControlBar;
class CLumvueStatusBar;
class CViewerThumbnailListWrapper;
class ViewerChromeGroup;
class CLumvueColorManager;
class CLumvueMenuAndModeBar;
class CPlugInView;
class Image;
class UpdateType;
class ViewerHandOffGroup;
class ViewerModeGroup;
class ViewerEditMode;
class ViewerNavigationGroup;
class ViewerStatus;
struct AutoAdvanceSettings;
class ViewerHostCallbacks;
class CBackgroundDecoder;
class IBackgroundDecodeSink;
class wxAuiManager;
struct MenuModel;
class CPageView;
class CPropertyBar2;
class ViewerImageGroup;
class ViewerItemGroup;
class wxWindow;
class IBrowser;
class IViewerFrameOwner;
class ImageList;
class ViewerDocuments;
class ViewerZoomGroup;
class COptions;
class CImageViewWnd;
class CSurveyBar;
class CViewModeToolbar;
class IEditManager;
class IViewerDocument;
class ImageView;
class ResourceModule;
class VImageView;
class wxDialog;
class wxFrame;
struct ViewerModeState;

class IViewerCommandHost {
public:
    virtual ~IViewerCommandHost() = default;
    // The frame: the parent of the groups' dialogs; as the browser interface the panes and the
    // file dialogs know.
    virtual wxFrame& Frame() = 0;
    virtual IBrowser& Browser() = 0;
    // The application that holds the frame record; null without one (some frame tests).
    virtual IViewerFrameOwner* Owner() = 0;
    // The application key the dialogs keep their settings under.
    virtual const std::wstring& KeyPath() = 0;
    virtual CDataManager* DataManager() = 0;
    virtual CImageCache* ImageCache() = 0;
    // Null without options (some frame tests).
    virtual COptions* Options() = 0;
    virtual const ResourceModule* Resources() = 0;
    virtual ViewerModeState& Modes() = 0;
    // The frame is closing: nothing new is started.
    virtual bool IsClosing() = 0;
    // Null without the editing components.
    virtual IEditManager* EditManager() = 0;
    virtual ImageView* GetImageView() = 0;
    virtual VImageView* GetVImageView() = 0;
    virtual CImageViewWnd* ImageWindow() = 0;
    virtual CPageView* PageView() = 0;
    virtual CPlugInView* PlugInView() = 0;
    virtual CLumvueMenuAndModeBar* MenuStrip() = 0;
    // The layout of the frame's panes, and the pane of a pane command.
    virtual wxAuiManager& Manager() = 0;
    virtual CLumvueDockingControlBar* PaneWindow(int command) = 0;
    virtual CLumvueStatusBar* StatusBar() = 0;
    virtual CViewerThumbnailListWrapper* Filmstrip() = 0;
    // The stored layout was applied when the frame was made.
    virtual bool BarStateLoaded() = 0;
    // The menu strip was hidden (full screen, customising): it comes back when that ends.
    virtual void SetMenuBarHidden(bool hidden) = 0;
    // The keyboard shortcuts again (Escape's command follows full screen).
    virtual void RefreshShortcuts() = 0;
    // The status bar shows the pixel under `screen` (or the selection's size).
    virtual void ShowPixelInfo(const wxPoint& screen) = 0;
    // A menu of the bundle; empty when the bundle has none.
    virtual MenuModel LoadMenuModel(int menuId) = 0;
    // Null until colour management comes to the frame.
    virtual CLumvueColorManager* ColorManager() = 0;
    virtual CPropertyBar2* PropertyBar() = 0;
    // The histogram pane while it shows; null otherwise.
    virtual CHistogramBar* ShownHistogramBar() = 0;
    virtual bool PaneShown(wxWindow* pane) = 0;
    // Shows or hides the pane of a pane command (2088, 2310, 2313, 2314, 2351).
    virtual void TogglePane(int command) = 0;
    // The document the image window shows; null when none.
    virtual IViewerDocument* ShownDocument() = 0;
    virtual ViewerDocuments& Documents() = 0;
    virtual AutoAdvance& Advance() = 0;
    // The list the viewer steps through and its current item (null when the list is empty).
    virtual ImageList& Images() = 0;
    virtual DirEntryRefCountPtr CurrentItem() = 0;
    // The current item's default RAW processing profile (ViewerDevelopGroup::DefaultRawProfile).
    virtual std::wstring DefaultRawProfile() = 0;
    // A pane plug-in shows the current item in the image window's place.
    virtual bool PlugInViewShowsItem() = 0;
    // The dialog runs modal while the frame knows it (it refuses to close meanwhile); its answer.
    virtual int RunModal(wxDialog& dialog) = 0;
    // The same for a dialog run another way.
    virtual void SetModalDialogOpen(bool open) = 0;
    virtual bool IsModalDialogOpen() = 0;
    // One of the frame's one-shot timers (ViewerRules.h's table).
    virtual void StartTimer(int id, int periodMs) = 0;
    virtual void StopTimer(int id) = 0;
    virtual void UpdateStatusBar() = 0;
    virtual void UpdateTitle() = 0;
    // The filmstrip follows the list and the mode (0 view, 1 develop, 2 edit).
    virtual void UpdateFilmstrip(int selectMode) = 0;
    virtual void SetFullScreen(bool on, bool arrangeBars) = 0;
    // The formatted overlay texts for the current item go to the image view.
    virtual void RefreshTextOverlays(bool force) = 0;

    // The navigation group; the automatic advance's settings and whether the item left is kept.
    virtual ViewerNavigationGroup& Navigation() = 0;
    virtual ViewerStatus& Status() = 0;
    virtual AutoAdvanceSettings AdvanceSettings() = 0;
    virtual bool CacheBehindEnabled() = 0;
    // The page view follows the pages of the current image; the shown panes get the picture.
    virtual void SyncPageView() = 0;
    virtual void FeedPanes() = 0;
    // The frame's list steps: show an item, remove the current one, clear, reload.
    virtual int ShowItemAt(int index, int flag) = 0;
    virtual void RemoveCurrent(bool clearWhenEmpty) = 0;
    virtual void ClearViewer() = 0;
    virtual void ReloadCurrent(bool keepPosition, bool keepZoom) = 0;
    // Items whose catalog data changed, as the browser frame's message tells them: the frame's
    // panes follow. NotifyRefresh tells the frame's observers to refresh.
    virtual void OnDirEntriesRefreshed(const CDirRefTable& items) = 0;
    virtual void OnDirEntriesChanged(const CDirRefTable& items) = 0;
    virtual void NotifyRefresh() = 0;
    // Unsaved edits are saved or dropped first; false when the user keeps them.
    virtual bool QuerySaveChanges(bool* cancelled, bool warnStorage) = 0;
    // Commands 2232 and 2352: the viewer closes (edit mode ends first).
    virtual void CloseViewer() = 0;

    // Edit mode: entered (1 when it was), the picture the image window shows there, and the
    // editor's picture loaded again.
    virtual int EnterEditMode() = 0;
    virtual CImagePtr CurrentDisplayImage() = 0;
    virtual int LoadEditImage() = 0;
    // 1 when edit mode was left, 0 when the user kept it.
    virtual int LeaveEditMode() = 0;
    virtual void EnterDevelopMode(int entryValue) = 0;
    virtual void SwitchDevelopToEdit() = 0;
    // The item's own picture, whatever edit the image window shows.
    virtual CImagePtr ItemPicture() = 0;
    // Before the frame hands over: the decodes and the advance stop.
    virtual void StopWorkForTransition() = 0;
    // Edit and develop mode; the editing components' view of the frame.
    virtual ViewerEditMode& EditMode() = 0;
    virtual ViewerHostCallbacks& HostCallbacks() = 0;
    // The full decodes off this thread, and where they report.
    virtual CBackgroundDecoder* BackgroundDecoder() = 0;
    virtual IBackgroundDecodeSink* BackgroundDecodeSink() = 0;
    // The menu of a mode on the strip (the caller lays the frame out).
    virtual void LoadModeMenu(int menuId) = 0;
    // An item whose picture changed is remembered for the frame's save question.
    virtual void RecordChangedItem(const DirEntryRefCountPtr& item, bool savable) = 0;
    // The bar state into "Viewer".
    virtual void SaveBarState() = 0;

    // A command's update rule as the frame's table answers it, and the command as a menu sends it.
    virtual bool IsCommandEnabled(int command) = 0;
    virtual void RunCommand(int command) = 0;
    // The frame's observers hear of `update`.
    virtual void Notify(std::unique_ptr<UpdateType> update) = 0;
    // What changed options ask of the frame: the background, full screen, always on top, the
    // colour transform of the shown picture.
    virtual void ApplyBackground(bool fullScreen) = 0;
    virtual void ToggleFullScreen() = 0;
    virtual void ApplyAlwaysOnTop() = 0;
    virtual void ApplyColorManagement(Image* image) = 0;

    // The other groups.
    virtual ViewerZoomGroup& Zoom() = 0;
    virtual ViewerItemGroup& ItemCommands() = 0;
    virtual ViewerImageGroup& ImageCommands() = 0;
    virtual ViewerHandOffGroup& HandOffs() = 0;
    virtual ViewerModeGroup& ModeCommands() = 0;
    virtual ViewerChromeGroup& Chrome() = 0;
    // The room the picture has in the frame's layout.
    virtual wxSize ImageArea() = 0;
    // The bottom tool bar with the zoom slider; null without it.
    virtual CViewModeToolbar* ViewModeToolbar() = 0;
    // The navigator pane while it shows; null otherwise.
    virtual CSurveyBar* ShownSurveyBar() = 0;
};
