// The application object of LumvuePro3: start-up and shut-down, the frame records of the open
// catalogs, the hand-over from later starts and the tray.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "Browser/OptionsDialogs.h"
#include "Data/CatalogAccess.h"
#include "Data/Originals.h"
#include "Foundation/ResourceModule.h"
#include "Instance/Instance.h"
#include "Shell/AssociationCheck.h"
#include "LumvueApp/CommandLine.h"
#include "AppInterface/ILumvueApp.h"
#include "LumvueAppUI/BackgroundEngineHost.h"
#include "LumvueAppUI/BatchWizardOperations.h"
#include "LumvueAppUI/BrowserViewerTreo.h"
#include "LumvueAppUI/FrameRecords.h"
#include "LumvueAppUI/HtmlHelpCallback.h"
#include "LumvueAppUI/ListPrinter.h"
#include "LumvueAppUI/TrayWnd.h"
#include "LumvueAppUI/WindowRegistry.h"
#include "PrintUI/PrintComponent.h"
#include "ViewerUI/Viewer.h"

class CBrowser;
class CComponentHost;
class CAssetChangeWatcher;
class CDBNotificationHandlers;
class CRequestLayerCatalog;
class RequestLayer;
class CGlobalOptions;
class CImportDeviceMonitor;
struct AcquireRecord;
class CLumvueUsageTracker;
class CPlugInManager;
class IBrowser;
class wxWindow;

// The X role of every browser frame (its title names the shown folder); the viewer's is the
// toolkit's default.
inline constexpr const char* kBrowserWindowRole = "browser";

// What the program's main prepares before the toolkit starts (steps 1 to 4 of start-up).
struct LumvueStart {
    std::vector<std::wstring> args;  // file arguments already absolute
    std::unique_ptr<ResourceModule> resources;
    unsigned language = 1033;
    std::unique_ptr<instance::InstanceLock> lock;
    std::chrono::steady_clock::time_point started;
    double bundleMs = 0;
};

class CLumvueApp : public wxApp, private ITrayHost, public ILumvueApp, private IViewerFrameOwner {
public:
    explicit CLumvueApp(LumvueStart start);
    ~CLumvueApp() override;

    bool OnInit() override;
    int OnExit() override;

    static CLumvueApp* Get();

    // Settings and identity.
    const wchar_t* GetRegistryKeyPath() const;
    CGlobalOptions* GetGlobalOptions() const override { return m_globalOptions.get(); }
    const ResourceModule* GetResourceModule() const { return m_start.resources.get(); }
    unsigned GetLanguageCode() const { return m_start.language; }
    static const wchar_t* ApplicationTitle();
    static const wchar_t* ProductTitle() { return L"Lumvue Pro"; }
    static const wchar_t* HelpFile() { return L"LumvuePro3.chm"; }
    bool IsFirstRun() override;
    void SetColorManagement();
    // Hands the colour settings last loaded to the data manager; nothing before it exists.
    void HandOverColourSettings();

    // Run state.
    void SetRestartFlag() { m_restart = true; }
    bool IsRestartPending() const override { return m_restart; }
    void RequestRestart() override;
    void SetBusy(bool busy) { m_busy = busy; }
    bool IsBusy() const { return m_busy; }
    // While held, a later start's command line is refused (it gets "held" and ends).
    void HoldCommandLineHandOver(bool hold) override { m_holdHandOver = hold; }

    // Frame records.
    std::vector<wxFrame*> GetFrameWindows() const { return m_records.GetFrameWindows(); }
    int CountVisibleFrames() const override { return m_records.CountVisibleFrames(); }
    void ShowFrames(bool show) override;
    CBrowser* GetActiveBrowserFrame() const { return m_records.GetActiveBrowserFrame(); }
    CBrowser* GetBrowserFrameAt(size_t record) const { return m_records.GetBrowserFrameAt(record); }
    // The frames of the record that holds `frame` (a browser, viewer or online frame), null when
    // no record holds it. Every record has its browser frame, so nothing is ever created here;
    // online frames come with their subsystem.
    CBrowser* GetBrowserFrame(wxFrame* frame, bool create = false, bool* created = nullptr) const {
        if (created) *created = false;
        return m_records.GetBrowserFrame(frame);
    }
    // The viewer of the record that holds `frame`; with `create` one is made (and loaded) when the
    // record has none. Null when no record holds `frame`.
    wxFrame* GetViewerFrame(wxFrame* frame, bool create = false, bool* created = nullptr);
    wxFrame* GetOnlineFrame(wxFrame*, bool = false, bool* created = nullptr) const { return NoFrame(created); }
    wxFrame* GetPrimaryOnlineFrame() const { return nullptr; }
    bool CanCloseFrameRecord(CBrowser* browser) const;
    void CloseFrameRecord(CBrowser* browser);
    void CloseOnlineFrameRecord(CBrowser*) {}
    bool QueryCloseOnline() const { return true; }

    // What the frames ask (ILumvueApp).
    std::wstring GetKeyPath() const override { return GetRegistryKeyPath(); }
    int GetBrowserFrameCount() const override { return int(m_records.All().size()); }
    bool OpenBrowserFrameOn(const DirEntryRefCountPtr& item) override;
    std::vector<IBrowser*> GetOtherFrames(IBrowser* frame) const override;
    // No online frame yet: nothing keeps a catalog from closing.
    bool QueryCloseOnline(IBrowser*) override { return QueryCloseOnline(); }
    // While an import runs, its window asks whether to stop it; either way the frame stays until
    // the import has ended (it is closed then after a Yes).
    bool DeferCloseToImport(IBrowser* frame) override;
    void CloseFrameRecord(IBrowser* frame) override;
    void ActivateFirstFrame();
    void CloseAllBrowserFrames();
    // "/kill" and the exit switches: the modal dialogs are cancelled, then every frame closes.
    void EndWhateverIsOpen();
    void OnEndingIdle(wxIdleEvent& event);
    CWindowRegistry& Windows() { return m_windows; }
    // Shows or hides the icon in the notification area as the options say.
    void RefreshTrayWindow() override;
    void ApplyExceptionFilterOption() override;
    bool HideTrayIcon() override;
    void OptionsStored() override;
    uint32_t RegisterWorkerWindow(wxEvtHandler* window) override { return m_windows.Register(window); }
    void UnregisterWorkerWindow(uint32_t id) override { m_windows.Unregister(id); }
    ModeReturnState* GetModeReturnState(wxWindow* frame) override;
    // The online subsystem has no frame yet: a switch to it fails and the browser stays.
    wxWindow* GetOnlineFrameFor(IBrowser*, bool* created) override { return NoFrame(created); }
    IViewerWindow* GetViewerWindow(IBrowser* frame, bool create, bool* created) override;
    IViewerWindow* CreateStandaloneViewer() override;
    CTrayWnd* GetTrayWindow() const { return m_trayWnd.get(); }
    // A frame no longer uses `dataManager`: it closes once no frame record uses it.
    void ReleaseDataManager(CDataManager* dataManager) { m_records.ReleaseDataManager(dataManager); }

    // What every open frame is told (docs/startup.md, Frame records).
    void NotifyDirEntriesAdded(const DirEntryRefCountPtr& folder, const CDirRefTable& items, bool select) override {
        m_records.NotifyDirEntriesAdded(folder, items, select);
    }
    void RemoveDirEntriesFromFrames(const CDirRefTable& items) override { m_records.RemoveDirEntriesFromFrames(items); }
    void PostDirEntriesToFrames(const CDirRefTable& items) override { m_records.PostDirEntriesToFrames(items); }
    PlugInHelpCallback GetHelpCallback() const override { return &HtmlHelpCallback; }
    void PostChangedDirEntriesToFrames(const CDirRefTable& items) { m_records.PostChangedDirEntriesToFrames(items); }
    void NotifyDirEntrySwapped(const DirEntryRefCountPtr& oldItem, const DirEntryRefCountPtr& newItem) {
        m_records.NotifyDirEntrySwapped(oldItem, newItem);
    }
    void ResumeBrowsingInFrames() { m_records.ResumeBrowsingInFrames(); }
    void OnPrivateFolderClosed() { m_records.OnPrivateFolderClosed(); }
    void ClosePrivateFolderInFrames() override { m_records.ClosePrivateFolderInFrames(); }

    // The category tree of the catalog of `dataManager`, shared; with `build` made when there is
    // none yet (ILumvueApp).
    std::shared_ptr<CCategoryTree> GetCategoryTree(CDataManager* dataManager, bool build) override {
        return m_records.CategoryTrees().Get(dataManager, build);
    }
    bool ImportImageListFile(IBrowser* frame, const std::wstring& path, ImageListImport& result) override;
    // Seams answering "none" until their subsystems come.
    void* GetOvalinkClient() const { return nullptr; }
    // A viewer of its own: a new frame record whose browser frame stays hidden, and its viewer.
    wxFrame* CreateViewerFrame();
    // Counts the plain commands the frames route (none counted yet).
    CLumvueUsageTracker* GetUsageTracker() const { return nullptr; }
    // Hands component libraries their item tables and thumbnail lists (none yet).
    CComponentHost* GetComponentHost() const { return nullptr; }
    // Gives the command shortcuts (8000 to 9500) of the viewer `from` to the other viewer frames.
    void ShareKeyboardShortcuts(wxFrame* from, const std::vector<ShortcutEntry>& shared) override;
    // The common about box with the product's name, version and year, modal over `owner`.
    bool ShowAboutBox(wxWindow* owner) override;
    bool CanOpenScreenCapture() const override;
    void OpenScreenCapture(wxWindow* owner, const std::wstring& givenFolder, bool useGivenFolder) override;
    // The start-up wizard, modal over `parent`, with the first frame's option container: the
    // browser's (both flags clear, or a found catalog at start) or the viewer's.
    bool RunStartupWizard(wxWindow* parent, bool viewer, bool foundCatalog);
    // The conversion page shows when the conversion's search finds a catalog of an earlier edition.
    bool RunStartupWizard(wxWindow* owner) override;
    static constexpr unsigned kProductNameText = 100;
    static constexpr int kCopyrightYear = 2026;
    static constexpr unsigned kAboutLogoBitmap = 6510;

    // The exit code of the process.
    int ExitCode() const { return m_exitCode; }

private:
    static wxFrame* NoFrame(bool* created) {
        if (created) *created = false;
        return nullptr;
    }
    bool ProcessCommandLine(const CCommandLine& commandLine, bool handedOver);
    // The import dialog over `browser` from the source that `choose` gives (its answers are
    // ChooseImportSource's); answers as OpenImportDialog.
    using ImportSourceChoice = std::function<int(wxWindow* parent, int& kind, std::wstring& path)>;
    int RunImport(CBrowser* browser, int sourceKind, wxWindow* parent, const ImportSourceChoice& choose);
    // A drive or device request of the frame's hand-over: the import of that drive or camera.
    void RunImportRequest(CBrowser& browser, const AcquireRecord& record);
    // Cards and cameras that arrive offer an import through the active frame.
    void StartDeviceMonitor();
    // The command line's files in the record's viewer, shown and (handed over) raised.
    void OpenFilesInViewer(CBrowser* browser, const CCommandLine& commandLine, bool handedOver);
    bool WantsTrayIcon() const;
    // Shows the frames if hidden, restores and raises `browser`.
    void BringForward(CBrowser* browser);

    // What the tray window asks of the application.
    std::vector<wxFrame*> TrayFrames() const override;
    void ActivateTrayFrame() override;
    void OpenBrowserFromTray() override;
    wxFrame* OpenViewerFromTray() override;
    void ShowAboutFromTray(wxWindow* owner) override;
    bool CloseBrowsersFromTray() override;
    void ProcessHandOver(const std::wstring& commandLine) override;
    bool ShowTrayIconOption() const override { return WantsTrayIcon(); }
    bool CanOpenScreenCaptureFromTray() const override { return CanOpenScreenCapture(); }
    // The tray gives no folder: a save goes to the last folder.
    void OpenScreenCaptureFromTray(wxWindow* owner) override { OpenScreenCapture(owner, L"", false); }
    // What the viewer frames ask.
    bool IsBusyWithModalJob() const override { return m_busy; }
    void SetBackgroundEnginePaused(bool paused) override { m_backgroundEngine.SetPaused(paused); }
    void CloseViewerRecord(wxFrame* viewer) override;
    void ShowManageMode(wxFrame* viewer) override;
    void PostItemsToFrames(const CDirRefTable& items) override { PostDirEntriesToFrames(items); }
    bool RunViewerStartupWizard(wxFrame* viewer) override { return RunStartupWizard(viewer, true, false); }
    bool CanShareFromViewer(wxFrame* viewer) override;
    void ShareFromViewer(wxFrame* viewer, const CDirRefTable& items) override;
    void RemoveItemsFromFrames(const CDirRefTable& items) override { RemoveDirEntriesFromFrames(items); }
    Viewer* MakeViewer(CBrowser* browser);
    // A viewer frame as the browser frames hand it items.
    struct ViewerWindow : IViewerWindow {
        void PrepareShow(bool) override {}
        bool OpenItems(const CDirRefTable& items, int position, bool editMode, bool developMode) override;
        void ShowViewer() override;
        Viewer* viewer = nullptr;
    };
    ViewerWindow m_recordViewer, m_standaloneViewer;
    // Tools > Compare: the browser's selected pictures in a comparison window.
    void OpenComparisonFromBrowser(CBrowser* browser);
    void OnIdle(wxIdleEvent& event);
    void OnFirstIdle(wxIdleEvent& event);
    void OnThumbnailsShownIdle(wxIdleEvent& event);
    void OnFirstScreenIdle(wxIdleEvent& event);
    CBrowser* OpenFrameRecord();
    // Step 11: the request layer, and the catalog's data manager over it, or over the null catalog
    // when the catalog can be neither opened nor created.
    void StartRequestLayer();
    std::unique_ptr<CDataManager> OpenCatalog();
    // The data manager of the program's catalog, made when no frame record holds it.
    CDataManager* CatalogDataManager();
    void CloseCatalog();
    void WatchOtherProgramsWrites(const std::wstring& catalogFolder);
    void OnNotificationTimer(wxTimerEvent& event);
    static constexpr int kHeldBackDelayMs = 600;  // past the layer's 500 ms hold-back

    LumvueStart m_start;
    std::unique_ptr<CGlobalOptions> m_globalOptions;
    std::unique_ptr<CPlugInManager> m_plugIns;
    std::unique_ptr<RequestLayer> m_requestLayer;
    std::unique_ptr<CDBNotificationHandlers> m_notifications;
    std::unique_ptr<CRequestLayerCatalog> m_catalog;  // the seam of the catalog's data manager
    // Other programs' writes to the open catalog's assets, told to the frames as asset notices.
    std::unique_ptr<CAssetChangeWatcher> m_assetWatcher;
    CCatalogConnectionMode m_connectionMode;          // read-only connections for a read-only catalog
    CatalogAccess m_catalogAccess = CatalogAccess::kWritable;
    wxTimer m_notificationTimer;                      // delivers notifications the layer held back
    CDataManager* m_dataManager = nullptr;  // the catalog's, kept by the frame records
    instance::HandOverServer m_server;
    // Hand-overs taken and not yet run: a flood of later starts waits instead of burying a close.
    instance::HandOverBacklog m_handOverBacklog;
    CWindowRegistry m_windows;
    CCatalogDevelopedStore m_developedStore;  // every data manager's; outlives the records that own them
    CFrameRecords m_records{m_windows};
    // Made with the catalog's data manager, gone before it.
    CBackgroundEngineHost m_backgroundEngine{[this] { return GetFrameWindows(); }};
    // What every viewer's batch commands run.
    CBatchWizardOperations m_batchOperations;
    // What every print command of the frames and viewers runs; the browser frames find it
    // installed (SetPrintComponent), the viewers get its list printer.
    CPrintComponent m_printComponent;
    CComponentListPrinter m_listPrinter{m_printComponent};
    // The options dialogs the frames open from their Tools menus; installed for them at start.
    std::unique_ptr<IOptionsDialogs> m_optionsDialogs;
    std::unique_ptr<CImportDeviceMonitor> m_deviceMonitor;
    bool m_importRequestRunning = false;
    wxWeakRef<CTrayWnd> m_trayWnd;  // the hidden main window; the toolkit owns it
    shell::AssociationCheck m_associationCheck;
    bool m_trayFromCommandLine = false;
    std::atomic<bool> m_holdHandOver = false;
    bool m_restart = false, m_busy = false, m_xercesStarted = false, m_exitAtIdle = false;
    // LUMVUE_EXIT_AT_THUMBNAILS=<n>: the start ends once the frame's list holds n items, the scan
    // has made or found every one's thumbnail and a whole screen of them is painted (a benchmark's
    // end of a start on a folder of n pictures); 0 when not asked.
    long m_exitAtThumbnails = 0;
    // LUMVUE_EXIT_AFTER_FIRST_SCREEN=1: the start ends once the list painted its first whole screen
    // of thumbnails (the test event log's "first screen painted").
    bool m_exitAfterFirstScreen = false;
    bool m_endingAtIdle = false;  // EndWhateverIsOpen waits for a cancelled dialog's loop to return
    int m_firstRun = -1;
    int m_exitCode = 0;
    std::string m_runtimeFolder;
    double m_toolkitMs = 0, m_optionsMs = 0, m_schemeMs = 0, m_frameMs = 0;
};
