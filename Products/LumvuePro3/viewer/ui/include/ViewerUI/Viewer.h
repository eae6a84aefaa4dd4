// The view-mode frame: one per frame record, made on first use and kept while the record lives.
// Its bars and panes live under a wxAuiManager: the menu strip with the mode bar on top, the
// "Bottom Toolbar" pane, the image window in the centre and the five viewer panes around it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/aui/framemanager.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include "BrowserUI/Browser.h"
#include "Chrome/MenuModel.h"
#include "Chrome/ToolBarModel.h"
#include "Data/DirRefTable.h"
#include "Foundation/Observer.h"
#include "Viewer/AutoAdvance.h"
#include "Viewer/ViewerDocuments.h"
#include "Viewer/ViewerRules.h"
#include "ViewerPanesUI/ViewerHost.h"

class CBrowseAndScanManager;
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
class ImageView;
class ViewerFrameBridge;
class CBackgroundDecoder;
class IBackgroundDecodeSink;
class CViewerEventPoster;
class CViewerHelperEvent;
class ResourceModule;

// What the viewer asks of the application that holds its frame record.
class IViewerFrameOwner {
public:
    virtual ~IViewerFrameOwner() = default;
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
inline constexpr int kViewerBottomToolbarId = 21964;
// The mode bar's four mode commands (WM_USER + 700 to 703).
inline constexpr int kViewerModeCommandFirst = 0x400 + 700;
// Window messages of the frame (wxThreadEvent ids): an asset notification of the catalog
// (GetInt() the value); 20148 and 20149 are the browser's kDirEntriesChangedMessage and
// kChangedDirEntriesMessage with a DirEntryTablePayload.
inline constexpr int kViewerAssetUpdatedMessage = 20147;
// The decode worker's report (GetInt() 1 when its document is completely decoded, else 0;
// GetExtraLong() the worker's run, so that a report of an earlier run is known).
inline constexpr int kViewerNextImageReadyMessage = 0x8000 + 192;
// The busy message box while a modal job runs.
inline constexpr unsigned kViewerBusyMessage = 1050;

class Viewer : public wxFrame, public IBrowser, public Observer, public IViewerHost {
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
    void SetFullScreen(bool on);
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
    void ScheduleCategoryAccelUpdate() override;
    void NotifyRefresh() override;
    COptions* GetOptions() const { return m_pOptions; }
    // The frame keeps the option container it was made with and deletes it with itself.
    void AdoptOptions();
    CDataManager* GetDataManager() const { return m_pDataManager; }
    CBrowseAndScanManager* GetBrowseAndScanManager() const { return m_pBrowseAndScanManager; }
    CImageCache* GetImageCache() const { return m_pImageCache; }
    CLumvueColorManager* GetColorManager() const { return m_pColorManager; }
    CDBNotificationHandlers* GetNotificationHandlers() const { return nullptr; }  // the viewer hands none on
    void SetNotificationHandlers(CDBNotificationHandlers* handlers) { m_pNotificationHandlers = handlers; }

    // Observer: kind 43 schedules the category accelerators; every other kind is ignored.
    int32_t Update(Observable* source, UpdateType* update) override;

    // IViewerHost: the panes and the image window.
    wxWindow* GetViewerWindow() override { return this; }
    void ZoomTo(double, double) override {}
    void OnPageCommand(int) override {}
    void OnNext() override {}
    void OnPrevious() override {}
    void ShowPage(int) override {}
    void ToggleFullScreen() override { SetFullScreen(!IsFullScreen()); }

    // The bars and panes.
    wxAuiManager& Manager() { return m_manager; }
    CLumvueMenuAndModeBar* MenuStrip() const { return m_wndMenuBar; }
    CLumvueStatusBar* StatusBar() const { return m_pStatusBar; }
    CImageViewWnd* ImageWindow() const { return m_wndImageView; }
    ImageView* GetImageView() const { return m_pImageView; }
    CLumvueDockingControlBar* BottomToolbar() const { return m_wndViewModeToolbar; }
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

    // The image documents with the decode worker, and the automatic advance.
    ViewerDocuments& Documents() { return *m_documents; }
    // The full decodes and read-aheads of the current item off this thread (1176, 1177).
    CBackgroundDecoder* GetBackgroundDecoder() const { return m_pBackgroundDecoder.get(); }
    IBackgroundDecodeSink* BackgroundDecodeSink() const;
    AutoAdvance& Advance() { return *m_advance; }
    // The list the viewer steps through and its current item. The image list of the viewer's
    // navigation fills it; until then callers hand it over here.
    void SetImageList(const CDirRefTable& items, int current);
    int GetItemCount() const { return m_items.GetCount(); }
    int GetCurrentIndex() const { return m_nCurrent; }

    // While set, another viewer is being created (a scoped guard sets it).
    static bool IsCreatingViewer();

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
    void OnAutoAdvanceSettings();
    void OnAbout();
    int StepTarget(int direction, bool wrap) const;
    void BuildRandomOrder();
    friend class ViewerFrameBridge;

    Observable m_observable;
    std::wstring m_keyPath;
    IViewerFrameOwner* m_owner;
    wxAuiManager m_manager;
    CLumvueMenuAndModeBar* m_wndMenuBar = nullptr;
    CLumvueDockingControlBar* m_wndViewModeToolbar = nullptr;  // "Bottom Toolbar"
    CLumvueStatusBar* m_pStatusBar = nullptr;
    CSurveyBar* m_wndSurveyBar = nullptr;
    CHistogramBar* m_wndHistogramBar = nullptr;
    CMagnifyBar* m_wndMagnifyBar = nullptr;
    CPropertyBar2* m_pPropertyBar = nullptr;
    CPageView* m_wndPageView = nullptr;
    CImageViewWnd* m_wndImageView = nullptr;
    CPlugInView* m_pPlugInView = nullptr;
    ImageView* m_pImageView = nullptr;
    MenuModel m_menus;
    std::vector<ShortcutEntry> m_shortcuts;
    std::map<int, std::unique_ptr<wxTimer>> m_timers;
    CAccelRebuildLimiter m_accelLimiter;
    int m_accelRebuilds = 0;
    std::map<int, void*> m_categoryCommands;  // command id -> category (from 8000)
    CDBNotificationHandlers* m_pNotificationHandlers;
    COptions* m_pOptions;
    CLumvueColorManager* m_pColorManager;
    CDataManager* m_pDataManager;
    CBrowseAndScanManager* m_pBrowseAndScanManager;
    CImageCache* m_pImageCache;
    CDirRefTable m_items;
    int m_nCurrent = 0;
    int m_nCachedIndex = -1, m_nReadAheadIndex = -1;
    int m_nWaitTask = -1;
    bool m_bEditMode = false, m_bDevelopMode = false;
    bool m_bModalDialogOpen = false;
    bool m_bBarStateLoaded = false;
    bool m_bMenuBarHidden = false;
    bool m_bMaximising = false;
    int m_zoomMode = 3;
    bool m_bKeyUp = false, m_bKeyDown = false, m_bKeyLeft = false, m_bKeyRight = false;
    CChangedItems m_changedItems;
    DevelopGroupSelection m_developGroups;
    std::vector<int> m_order, m_orderIndex;  // the random order and its inverse
    std::unique_ptr<ViewerFrameBridge> m_bridge;
    std::unique_ptr<CViewerEventPoster> m_decoderEvents;
    std::unique_ptr<CBackgroundDecoder> m_pBackgroundDecoder;
    std::unique_ptr<ViewerDocuments> m_documents;
    std::unique_ptr<AutoAdvance> m_advance;
    bool m_closing = false;
    bool m_notifying = false;  // inside Notify's call of the observers
    std::unique_ptr<COptions> m_ownedOptions;  // last: every window that reads the options is gone first
};
