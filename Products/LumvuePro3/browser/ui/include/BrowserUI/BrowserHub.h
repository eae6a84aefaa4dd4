// The browser frame as the hub of manage mode: what panes, dialogs, plug-ins, workers and the
// application ask of it (IBrowser), its own observer of the frames' updates, and its answers to
// component requests. The frame is this hub: panes observe it and the application casts its
// frames to it, so the frame derives from it. The hub forwards each answer to the part of the
// frame that owns its subject: IBrowser's operations of the items and selection, the listing, the
// focus among the panes and the updates go to the frame's sides of them (Browser/BrowserSides.h:
// BrowserUI/BrowserSelection.h, BrowserListing.h, BrowserFocus.h and BrowserNotices.h), others
// to the command groups; what is left here reaches the frame's windows and data through the frame
// they belong to.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Browser/FrameRules.h"
#include "Browser/IBrowser.h"
#include "Browser/OptionsHandOver.h"
#include "Browser/RequestObjects.h"
#include "Browser/SelectionProperties.h"
#include "FileList/SavedSelection.h"
#include "Foundation/Observer.h"
#include "Options/ThumbnailOptions.h"

class CBrowser;
class wxTopLevelWindow;

class CBrowserHub : public IBrowser, public Observer, public IRequestHandler {
public:
    explicit CBrowserHub(CBrowser& frame) : frame_(frame) {}

    int GetConsumerValue() override { return m_nConsumerValue; }
    void SetConsumerValue(int value) override { m_nConsumerValue = value; }

    // -- The parts that answer a subject --
    // The items and selection (CBrowserSelection), what the file list lists (CBrowserListing),
    // the focus among the panes (CBrowserFocus) and the updates (CBrowserNotices).
    IBrowserSelectionSide* SelectionSide() override;
    IBrowserListingSide* ListingSide() override;
    IBrowserFocusSide* FocusSide() override;
    IBrowserUpdateSide* UpdateSide() override;
    // A recorded selection again goes to the listing side, as IBrowser's.
    using IBrowser::BrowseFolder;

    // -- Listings --
    // Lists `path` through the view filter and scans what it lists; false when the folder cannot
    // be had. The listings are CBrowserListing's.
    bool BrowseFolder(const std::wstring& path);
    // The view filter's first listing (its default folder, the user's pictures folder), or the
    // default folder again once it has started.
    bool BrowseDefaultFolder();
    // The file list shows the view filter's listing again (its list-changed notice).
    void ShowViewFilterListing();
    const std::wstring& GetBrowsedFolder() const;
    bool IsWatchingFolder(const std::wstring& path) const;
    // A provider over `dataManager`'s catalog (none without one), handed to the category pane's
    // tree and the view filter.
    void AttachMetadataProvider(CDataManager* dataManager);
    CViewFilter* GetViewFilter() override;
    CMetadataTreeProvider* GetMetadataTreeProvider() override;
    void StartListFocusStep() override;
    bool IsCustomOrderActive() override;
    void ApplyCustomOrder() override;
    int SetFoldersExcluded(wxWindow* owner, int exclude, const CDirRefTable& items, int showMessages,
                           int skipChecks) override;
    // New Disc: the multisession warning while its option asks, then the folder tree, shown,
    // catalogues the disc in a drive; 1 when a disc was made.
    int SelectDiscFolder(int, int) override;

    // -- Browse and scan work --
    // The frame's scan settings as the file list's options ask now.
    void RenewScanParam();
    // With two or more browser or viewer frames shown: says so (message 1508) and answers true.
    bool RefuseWhenSeveralFrames();
    // Hides the tray icon for the length of a work that must not be disturbed; the caller shows
    // it again with the application's RefreshTrayWindow. False when no icon was shown.
    bool SuspendTrayIcon();

    // -- The viewer and the other modes --
    // The viewer of the frame's record opens on the viewable items (one item opened: the active
    // list's, where the viewer's "view all" asks so) and the frame hides; `editMode` and
    // `developMode` go on to it, `asGiven` takes the table as it is, `missingCheck` goes to the
    // missing-file check. Shift (with neither mode) opens a stand-alone viewer beside the frame.
    void OpenViewer(CDirRefTable items, int position, bool several, int editMode, int asGiven, int missingCheck,
                    int developMode) override;
    // Back from the viewer or the online frame: the captured look again, the shared placement,
    // the pane that had the focus.
    void ActivateFromViewer(bool refresh) override;
    void ActivateFromOnline() override;
    int ShowFrame() override;
    bool IsHiddenForComparison() override { return m_bHiddenForComparison; }
    // Opens the comparison window that `create` makes and hides the frame behind it until the
    // window closes (ShowFrame), only once the window exists and shows: a window that cannot be
    // made leaves the frame as it was.
    bool ShowBehindComparison(const std::function<wxTopLevelWindow*()>& create);

    // -- The status and the options --
    void UpdateListSizeText(int listKind) override;
    // Tools > Options..., on `page` when not 0, and what the frame does with the dialog's outcome.
    void ShowOptionsDialog(int page = 0);
    // The frame's steps after the dialog reported `report`; true when one of them listed the
    // shown folders again.
    bool ApplyOptionsDialogReport(const OptionsDialogReport& report, bool listingStopped);
    // The thumbnail-size control moved (`final` once it is let go).
    void ApplyThumbnailSize(bool final);
    // The thumbnail cell of the file list (the thumbnail options' size, or another frame's).
    ThumbSize GetThumbnailSize() const;
    // The image basket lets go of the private items.
    void OnPrivateFolderClosed() override;

    // -- Items and selection --
    // The summary of the file list's selection that the command rules read (CBrowserSelection).
    const CSelectionProperties& GetFileListSelectionProperties();
    bool OnOverlayClicked(const DirEntryRefCountPtr& item, int x, int y, int kind, int flag) override;
    int GetPlayingSoundItem() override;
    // The pane the file commands are meant for (an ActivePane code, CBrowserFocus).
    int GetActivePane();

    // -- Keys, focus and timers --
    void StartTimer(const std::wstring& text) override;
    void StopTimer(int flag) override;
    void PostCommand() override;
    // The pane kind the frame focuses when it is activated next; -1 for none.
    int GetFocusPane() const;
    void SetFocusPane(int kind);
    const std::vector<ShortcutEntry>* GetAccelTable() override;
    void RebuildAccelerators(const std::vector<ShortcutEntry>& keys) override;
    void SetTimer() override;
    void CopyAccelerators() override;

    // -- What the frame holds --
    wxWindow* GetFrameWnd() override;
    COptions* GetOptions() override;
    CDataManager* GetDataManager() override;
    CLumvueColorManager* GetColorManager() override;
    CBrowseAndScanManager* GetBrowseManager() override;
    CImageCache* GetImageCache() override;
    CCmdExtList* GetCmdExtList() override;
    CComponentManager* GetComponentManager() override { return &Components(); }
    void SetNotificationHandlers(CDBNotificationHandlers* handlers) override { m_pNotificationHandlers = handlers; }
    CDBNotificationHandlers* GetNotificationHandlers() override { return m_pNotificationHandlers; }
    bool GetNoBarState() override;

    // Observer: kind 43 rebuilds the category keys, kind 61 from another frame takes its
    // file-list settings; the work runs later on the user-interface thread.
    int32_t Update(Observable* source, UpdateType* update) override;
    // IRequestHandler: the focused item, the selected items, the metadata tags; null otherwise.
    RequestObjectBase* HandleRequest(const PI_GUID& id) override;

protected:
    void Notify(UpdateType& update);
    void NotifyKind(int32_t kind);
    // A browse of the manager (or of the filter) ended.
    void OnBrowseFinished(bool fromManager, const void* taskID);

    // The hub's state.
    CDBNotificationHandlers* m_pNotificationHandlers = nullptr;
    int m_nConsumerValue = 0;
    bool m_bHiddenForComparison = false;
    int m_lastAppliedSync = 0;

private:
    // What a file-list sync takes from the frame that sent it.
    struct SyncedListSettings {
        ThumbSize thumbSize;
        int style = 0;
        bool filmStrip = false;
        int sortTag = 0, sortReverse = 0;
    };
    SyncedListSettings ListSettingsOf(IBrowser* sender) const;
    void ApplyFileListSync(int flags, const SyncedListSettings& sender);

    CBrowser& frame_;
};
