#include "LumvueAppUI/LumvueApp.h"

#include "CompareUI/ImageComparator.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include <wx/infobar.h>

#include <xercesc/util/PlatformUtils.hpp>

#include "Browser/CatalogCommands.h"
#include "Browser/SyncJobs.h"
#include "BatchClassicUI/RenameWizard.h"
#include "BrowserUI/Browser.h"
#include "BrowserUI/BrowserHandOverCommands.h"
#include "BrowserUI/BrowserNavigationCommands.h"
#include "BrowserUI/BrowserPlugInCommands.h"
#include "BrowserUI/BrowserWorkspaces.h"
#include "BrowserUI/ScreenCaptureDlg.h"
#include "Browser/PhotoEditors.h"
#include "BrowserUI/SyncJobManager.h"
#include "BrowserUI/SyncScheduleDialog.h"
#include "BrowserUI/SyncWizard.h"
#include "BrowserUI/ScanWizard.h"
#include "BrowserUI/StartupWizardDlg.h"
#include "BrowserNavigationUI/FileListImageLists.h"
#include "FileListUI/AdvancedFileListCtrl.h"
#include "Catalog/connection/AssetChangeWatcher.h"
#include "Catalog/records/DBStatus.h"
#include "Catalog/requests/RequestLayer.h"
#include "Catalog/tables/CatalogStrings.h"
#include "Converters/CatalogConverters.h"
#include "ChromeUI/LumvueMenuBar.h"
#include "ChromeUI/LumvueStatusBar.h"
#include "BatchBackground/BackgroundEngine.h"
#include "ControlsUI/AboutBox.h"
#include "ChromeUI/UiDrawing.h"
#include "GtkTheme/ProgramClass.h"
#include "DataUI/ArchiveDialogs.h"
#include "DataUI/DiscDialogs.h"
#include "Data/ArchiveFolder.h"
#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/DirEntry.h"
#include "BrowserUI/FrameNotices.h"
#include "ImportUI/ImportDeviceMonitor.h"
#include "ImportUI/ImportDeviceSelectDlg.h"
#include "ImportUI/AcquireSyncSettingsDiag.h"
#include "ImportUI/AcquireWizard.h"
#include "ImportUI/ImportDialog.h"
#include "ImportUI/ImportSmallDlg.h"
#include "ImportUI/MobilePhoneWizard.h"
#include "SoundEditorUI/DlgAudioEditor.h"
#include "Data/MetadataHandler.h"
#include "Data/RequestLayerCatalog.h"
#include "MaintenanceUI/BackupHelpersUI.h"
#include "MaintenanceUI/DBMaintenance.h"
#include "MaintenanceUI/MaintenanceKindPages.h"
#include "LumvueAppUI/BackgroundEngineHost.h"
#include "LumvueAppUI/CatalogAccessNote.h"
#include "LumvueAppUI/DBNotificationHandlers.h"
#include "LumvueAppUI/DataWiring.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "ImageLibUI/SaveAsDialog.h"
#include "PlugInsUI/PlugInSettingsDialog.h"
#include "PlugIns/PlugInManager.h"
#include "SlideShowRunUI/SlideShowRun.h"
#include "Foundation/ThreadLib.h"
#include "BrowserTrees/ImageListFile.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/ModalDialogs.h"
#include "FoundationUI/AssociationQuestion.h"
#include "FoundationUI/UiThread.h"
#include "FoundationUI/WindowPlacement.h"
#include "FoundationUI/WindowHelpers.h"
#include "LumvueApp/StartupSteps.h"
#include "Metadata/MetadataStrings.h"
#include "Online/OnlineOptions.h"
#include "OptionsDialogUI/OptionsColorMgtDlg.h"
#include "OptionsDialogUI/OptionsDlg.h"
#include "Options/AppHooks.h"
#include "Options/GenericOptions.h"
#include "Options/GlobalOptions.h"
#include "Options/Options.h"
#include "Options/ViewerOptions.h"
#include "Registry/Registry.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"
#include "Foundation/TestEvents.h"

namespace {

// The frame's information bar for the start-up question: a pane under the tool bar, made at the first
// question and shown while the bar is. A question there leaves the frame usable.
wxInfoBar* QuestionBarOf(CBrowser& browser) {
    constexpr const char* kPane = "QuestionBar";
    if (const wxAuiPaneInfo& pane = browser.Manager().GetPane(kPane); pane.IsOk())
        return static_cast<wxInfoBar*>(pane.window);
    auto* bar = new wxInfoBar(&browser);
    browser.Manager().AddPane(bar, wxAuiPaneInfo().Name(kPane).Top().Layer(0).Row(2).CaptionVisible(false)
                                       .PaneBorder(false).Floatable(false).Dockable(false).Movable(false)
                                       .CloseButton(false).Resizable(false).Hide());
    bar->Bind(wxEVT_SHOW, [browser = &browser, bar](wxShowEvent& event) {
        event.Skip();
        wxAuiPaneInfo& pane = browser->Manager().GetPane(bar);
        if (!pane.IsOk()) return;
        pane.Show(event.IsShown()).MinSize(-1, InfoBarHeightFor(*bar, browser->GetClientSize().x));
        browser->Manager().Update();
    });
    return bar;
}

double MsSince(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

// The last colour settings the options loaded: a load may come before the data manager exists,
// which then takes them when it is made.
struct ColourSettings {
    std::wstring input, monitor;
    int intent = 0, on = 0, useEmbedded = 0;
    bool loaded = false;
};
std::mutex g_colourLock;
ColourSettings g_colour;

void ApplyColorManagement(const std::wstring& input, const std::wstring& monitor, int intent, int on,
                          int useEmbedded) {
    {
        std::lock_guard lock(g_colourLock);
        g_colour = {input, monitor, intent, on, useEmbedded, true};
    }
    if (CLumvueApp* app = CLumvueApp::Get()) app->HandOverColourSettings();
}

}  // namespace

CLumvueApp::CLumvueApp(LumvueStart start) : m_start(std::move(start)) {}

CLumvueApp::~CLumvueApp() = default;

CLumvueApp* CLumvueApp::Get() { return dynamic_cast<CLumvueApp*>(wxTheApp); }

const wchar_t* CLumvueApp::GetRegistryKeyPath() const { return kLumvueRegistryKeyPath; }

const wchar_t* CLumvueApp::ApplicationTitle() { return ProductTitle(); }

bool CLumvueApp::IsFirstRun() {
    if (m_firstRun >= 0) return m_firstRun == 1;
    HKEY key = nullptr;
    m_firstRun = 1;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, GetRegistryKeyPath(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return true;
    wchar_t value[8] = {};
    DWORD size = sizeof value - sizeof(wchar_t), type = 0;
    if (RegQueryValueExW(key, L"UserRun", nullptr, &type, reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS &&
        type == REG_SZ && std::wstring(value) == L"1") {
        m_firstRun = 0;
    } else {
        static const wchar_t kOne[] = L"1";
        RegSetValueExW(key, L"UserRun", 0, REG_SZ, reinterpret_cast<const BYTE*>(kOne), sizeof kOne);
    }
    RegCloseKey(key);
    return m_firstRun == 1;
}

void CLumvueApp::SetColorManagement() { SetColorManagementHook(ApplyColorManagement); }

void CLumvueApp::HandOverColourSettings() {
    if (!m_dataManager) return;
    ColourSettings settings;
    {
        std::lock_guard lock(g_colourLock);
        settings = g_colour;
    }
    if (settings.loaded)
        m_dataManager->SetColorManagement(settings.input, settings.monitor, uint32_t(std::max(0, settings.intent)),
                                          settings.on != 0, settings.useEmbedded != 0);
}

bool CLumvueApp::OnInit() {
    m_toolkitMs = MsSince(m_start.started);
    SetLumvueApp(this);
    TrackModalDialogs();
    m_exitAtIdle = std::getenv("LUMVUE_EXIT_AT_IDLE") != nullptr;
    if (const char* count = std::getenv("LUMVUE_EXIT_AT_THUMBNAILS")) m_exitAtThumbnails = std::max(0L, std::atol(count));
    if (const char* exit = std::getenv("LUMVUE_EXIT_AFTER_FIRST_SCREEN")) m_exitAfterFirstScreen = std::string(exit) == "1";
    if (m_exitAfterFirstScreen || m_exitAtThumbnails > 0) CAdvancedFileListCtrl::WatchWholeScreens();
    // The metadata and catalog words are compiled in English; the bundle has none of their ids.
    if (m_start.resources) {
        AddMetadataStrings(*m_start.resources);
        AddCatalogStrings(*m_start.resources);
        AddConverterStrings(*m_start.resources);
    }
    SetDefaultResourceModule(m_start.resources.get());
    SetAppDisplayName(ApplicationTitle());
    // Backup dates show the user's month names.
    InstallBackupDateFormatter();

    // Step 8: the XML parser (the XSLT processor starts with its first user).
    try {
        xercesc::XMLPlatformUtils::Initialize();
        m_xercesStarted = true;
    } catch (...) {
        startup::LogLine(L"the XML parser could not be started");
    }

    // Step 9: after an unclean run only our own temporary folder is emptied (the lock is held).
    m_runtimeFolder = instance::RuntimeFolder();
    if (!m_runtimeFolder.empty() && startup::BeginRun(m_runtimeFolder)) {
        const size_t removed = startup::EmptyUserTempFolder();
        startup::LogLine(L"the last run did not end cleanly; " + std::to_wstring(removed) +
                         L" entries removed from the temporary folder");
    }
    // Beside it: a batch rename that a run did not live to finish is undone or finished.
    OfferUnfinishedRenames(nullptr);

    auto optionsStart = std::chrono::steady_clock::now();
    SetColorManagement();
    RegisterOnlineOptions<COnlineOptions>();
    InstallColorOptionsDialog();
    m_optionsDialogs = std::make_unique<COptionsDialogs>();
    SetOptionsDialogs(m_optionsDialogs.get());
    // The image library's save-as operation asks for the target through its dialog.
    InstallSaveAsDialog(nullptr);
    // The plug-in manager's settings, quarantine and progress dialogs.
    InstallPlugInSettingsDialog();
    // Synchronisation jobs: their files, timers and program, New Job's wizard and the timers' dialog.
    SetSyncJobLauncher(std::make_shared<CSyncJobLauncher>());
    SetSyncJobWizard(std::make_shared<CSyncJobWizard>());
    // A memory card's Settings in the card manager: the import's dialog over the card's block,
    // opened for the frame in front (its options and data manager).
    SetCardSettingsEditor([this](wxWindow* parent, std::vector<uint8_t>& block) {
        AcquireSyncSettings settings;
        // A block of another size shows the defaults and is stored whole when confirmed.
        ReadAcquireSyncSettings(block.data(), block.size(), settings);
        CACQUIRE_SYNC_SETTINGSDIAG dialog(parent, &settings, GetActiveBrowserFrame());
        if (dialog.ShowModal() != CACQUIRE_SYNC_SETTINGSDIAG::kConfirmId) return false;
        block = WriteAcquireSyncSettings(settings);
        return true;
    });
    InstallSyncScheduleDialog();
    m_printComponent = CPrintComponent(win::WideOfPath(shell::AssociationCheck::ProgramFolder()));
    m_printComponent.SetProgram(GetRegistryKeyPath(), LoadResourceStringOr(nullptr, 100, L"Lumvue Pro"),
                                L"LumvuePro3.chm");
    SetPrintComponent(&m_printComponent);
    RegisterSlideShowEngines(GetRegistryKeyPath());
    m_globalOptions = std::make_unique<CGlobalOptions>(GetRegistryKeyPath());
    IsFirstRun();
    m_optionsMs = MsSince(optionsStart);
    // The user's scheme, not a fixed one: Save writes back the scheme in force at exit.
    const auto schemeStart = std::chrono::steady_clock::now();
    InstallUiColorSchemeSources();
    LetToolkitFollowUiColorScheme();
    const int scheme = CGenericOptions::ReadStoredColorScheme(GetRegistryKeyPath());
    FollowUiColorSchemeInToolkit(scheme);  // before the fill, which reads the system colours
    SetUiColorScheme(scheme);
    m_schemeMs = MsSince(schemeStart);

    // Step 10.
    const CCommandLine commandLine = ParseCommandLine(m_start.args, L"/");
    if (commandLine.kill) return false;  // nothing runs to be ended

    // Step 11: the data layer's hooks, the image plug-ins, the request layer and the catalog's
    // data manager, whose catalog is opened (or created) here, before any frame.
    ThreadLib::Init(uint16_t(m_start.language));
    InstallDataLayerHooks(m_windows, m_records, GetRegistryKeyPath());
    m_plugIns = StartImagePlugIns();
    WatchDecoderOpensOn(std::this_thread::get_id());
    if (!m_plugIns) startup::LogLine(L"the image plug-ins could not be started");
    // Archive folders: their temporary folder lives in our runtime folder (the lock is held).
    if (!m_runtimeFolder.empty() &&
        CArchiveFolder::InitArchiveFolders(m_plugIns.get(), win::Utf8ToWide(m_runtimeFolder)))
        CArchiveFolder::SetPrompts(MakeArchivePrompts(nullptr));
    // The older catalogs' converters, which the catalog's maintenance picks by kind.
    RegisterCatalogConverters(GetRegistryKeyPath());
    // The maintenance wizards' pages and workers of the export, import and optimisation.
    RegisterMaintenanceKinds();
    StartRequestLayer();
    CatalogDataManager();

    // The hidden main window with the tray icon; it receives the hand-over.
    auto* trayWnd = new CTrayWnd(*this, m_start.resources.get(), [this](tray::Handlers handlers) {
        return tray::CreateTrayIcon(tray::DetectBackend(), std::move(handlers), "lumvue-pro", m_runtimeFolder);
    });
    if (!trayWnd->CreateTrayWindow()) {
        delete trayWnd;
        return false;
    }
    m_trayWnd = trayWnd;
    RefreshTrayWindow();
    // Once per start, on a thread of idle priority; the answer is stored here, on this thread. The
    // question waits in the frame's information bar, never in a window of its own above or behind it.
    const std::filesystem::path programFolder = shell::AssociationCheck::ProgramFolder();
    auto questionBar = [this]() -> wxInfoBar* {
        CBrowser* browser = GetActiveBrowserFrame();
        return browser ? QuestionBarOf(*browser) : nullptr;
    };
    m_associationCheck.Start(m_globalOptions->m_verifyFileAssocs, programFolder / "Resources" / "LumvuePro.sip",
                             programFolder / "Glimvex", AssociationQuestionInBar(ApplicationTitle(), questionBar),
                             [this](int flag) {
                                 CallAfter([this, flag] {
                                     if (m_globalOptions) m_globalOptions->m_verifyFileAssocs = flag;
                                 });
                             });

    // Step 12: later starts hand their command lines over from here on.
    Bind(wxEVT_THREAD,
         [this](wxThreadEvent& event) {
             m_handOverBacklog.Leave();
             ProcessHandOver(event.GetString().ToStdWstring());
         },
         int(instance::kForwardCommandLine));
    const bool serving = m_server.Start(startup::kInstanceName, [this](const instance::Message& message) {
        if (m_holdHandOver) return instance::kReplyHeld;
        m_handOverBacklog.Enter();
        auto* event = new wxThreadEvent(wxEVT_THREAD, int(message.message));
        event->SetString(wxString::FromUTF8(message.payload.data(), message.payload.size()));
        // Queued from the channel's thread to the application, which outlives the channel: no
        // window is read here, since the user-interface thread may be closing it.
        wxQueueEvent(this, event);
        return instance::kReplyTaken;
    });
    if (!serving) startup::LogLine(L"the hand-over channel could not be opened");

    auto frameStart = std::chrono::steady_clock::now();
    if (!OpenFrameRecord()) return false;
    StartDeviceMonitor();
    ProcessCommandLine(commandLine, false);
    m_frameMs = MsSince(frameStart);
    Bind(wxEVT_IDLE, &CLumvueApp::OnIdle, this);
    if (m_exitAtIdle) Bind(wxEVT_IDLE, &CLumvueApp::OnFirstIdle, this);
    if (m_exitAtThumbnails > 0) Bind(wxEVT_IDLE, &CLumvueApp::OnThumbnailsShownIdle, this);
    if (m_exitAfterFirstScreen) Bind(wxEVT_IDLE, &CLumvueApp::OnFirstScreenIdle, this);
    return true;
}

CDataManager* CLumvueApp::CatalogDataManager() {
    // The last frame record to close closes its data manager; a frame opened later (from the
    // tray) gets a new one over the same catalog.
    if (m_dataManager && m_records.OwnsDataManager(m_dataManager)) return m_dataManager;
    auto dataManager = OpenCatalog();
    int32_t highQuality = 1;
    if (const auto pass = GetDataManagerHooks().GetThumbnailPassDefault) pass(&highQuality);
    dataManager->SetHighQualityThumbnails(highQuality != 0);
    // The image, RAW sidecar and editable tests ask the image plug-ins.
    dataManager->UsePlugInTests(m_plugIns.get());
    // Develop settings stored on a picture make its developed thumbnail through this store.
    dataManager->SetDevelopedStore(&m_developedStore);
    m_dataManager = m_records.AdoptDataManager(std::move(dataManager));
    // Steps 5 to 7: the background engine, its tasks saved for this catalog restored.
    m_backgroundEngine.Start(m_dataManager);
    HandOverColourSettings();
    // Catalogued discs ask for their disc on this thread only.
    SetInsertDiscPrompt(MakeInsertDiscPrompt(*m_dataManager));
    return m_dataManager;
}

void CLumvueApp::StartRequestLayer() {
    RequestLayer::Options options;
    options.Factory = m_connectionMode.Factory();
    m_requestLayer = std::make_unique<RequestLayer>(std::move(options));
    m_notifications = std::make_unique<CDBNotificationHandlers>(m_windows);
    m_records.SetNotificationHandlers(m_notifications.get());
    // A notification held back at the end of a request comes with a short timer, not with
    // some later request. The hook is called on any thread.
    m_notificationTimer.SetOwner(this);
    Bind(wxEVT_TIMER, &CLumvueApp::OnNotificationTimer, this, m_notificationTimer.GetId());
    m_requestLayer->Requests().GetLocalProtocols().SetHeldBackHook([this] {
        CallAfter([this] {
            if (m_requestLayer && !m_notificationTimer.IsRunning()) m_notificationTimer.StartOnce(kHeldBackDelayMs);
        });
    });
    if (m_requestLayer->Start(m_notifications.get()) != 1) startup::LogLine(L"the catalog's request layer could not be started");
}

std::unique_ptr<CDataManager> CLumvueApp::OpenCatalog() {
    std::wstring path;
    m_globalOptions->GetDBPath(path);
    if (!startup::MakeCatalogFolder(path)) {
        // No catalog is made anywhere else than in a folder of its own.
        startup::LogLine(L"the catalog folder could not be made: " + path);
        if (const auto show = GetDataManagerHooks().ShowMessage) show(kMessageCatalogNotOpened, path);
        return std::make_unique<CDataManager>();
    }
    // How the catalog may be used is known before anything opens it: an open repairs damaged
    // tables, and a catalog that cannot be opened is never replaced by a new empty one.
    const CatalogProbe probe = ProbeCatalog(path);
    m_catalogAccess = probe.shared == CDBS_PATH_NOT_FOUND ? CatalogAccess::kWritable : DecideCatalogAccess(probe);
    const auto show = GetDataManagerHooks().ShowMessage;
    switch (m_catalogAccess) {
    case CatalogAccess::kDamaged:
    case CatalogAccess::kUnavailable:
        startup::LogLine(L"the catalog could not be opened (" + std::to_wstring(probe.shared) + L"): " + path);
        if (show)
            show(m_catalogAccess == CatalogAccess::kDamaged ? kMessageCatalogDamaged : kMessageCatalogNotOpened, path);
        return std::make_unique<CDataManager>();
    case CatalogAccess::kRepaired:
        startup::LogLine(L"the catalog's damaged tables were repaired: " + path);
        if (show) show(kMessageCatalogRepaired, path);
        break;
    case CatalogAccess::kReadOnly:
        startup::LogLine(L"the catalog is opened read-only: " + path);
        break;
    case CatalogAccess::kWritable: break;
    }
    m_connectionMode.SetReadOnly(m_catalogAccess == CatalogAccess::kReadOnly);
    if (!m_catalog) m_catalog = std::make_unique<CRequestLayerCatalog>(m_requestLayer->Requests(), path);
    // Opened before the manager is shared: no browse or scan thread waits for the creation.
    auto dataManager = std::make_unique<CDataManager>(m_catalog.get(), path);
    dataManager->SetCatalogReadOnly(m_catalogAccess == CatalogAccess::kReadOnly);
    // Which metadata each image type carries (the date taken of a JPEG among them) is known
    // before the metadata handler loads: without it no record answers a scheme field.
    if (m_plugIns) dataManager->SetMetadataFormats(EncoderMetadataFormats(*m_plugIns));
    if (dataManager->OpenDatabase()) {
        WatchOtherProgramsWrites(path);
        return dataManager;
    }
    // The hook has shown 17095; the program runs on without a catalog.
    dataManager.reset();
    m_catalog.reset();
    return std::make_unique<CDataManager>();
}

void CLumvueApp::OnNotificationTimer(wxTimerEvent&) {
    if (m_requestLayer && m_requestLayer->Requests().GetLocalProtocols().DeliverPending())
        m_notificationTimer.StartOnce(kHeldBackDelayMs);
}

void CLumvueApp::WatchOtherProgramsWrites(const std::wstring& catalogFolder) {
    // The watcher's thread reaches the handlers, which only post: it ends before they go.
    m_assetWatcher = std::make_unique<CAssetChangeWatcher>(
        std::filesystem::path(catalogFolder), [this](const std::vector<int64_t>& assetIDs) {
            for (const int64_t id : assetIDs) m_notifications->NotifyAssetWrittenElsewhere(id);
        });
    if (!m_assetWatcher->Start()) {
        startup::LogLine(L"other programs' writes to the catalog are not followed: " + catalogFolder);
        m_assetWatcher.reset();
    }
}

void CLumvueApp::CloseCatalog() {
    m_assetWatcher.reset();
    // After the last data manager: a late request then answers 512 and touches no freed pool.
    m_catalog.reset();
    // Once stopped, no request runs that could call the held-back hook or the handlers.
    if (m_requestLayer) m_requestLayer->Stop();
    m_notificationTimer.Stop();
    m_requestLayer.reset();
    m_records.SetNotificationHandlers(nullptr);
    m_notifications.reset();
}

CBrowser* CLumvueApp::OpenFrameRecord() {
    // Each catalog opens with its frame record, in the user's stored scheme (as at start-up).
    const int scheme = CGenericOptions::ReadStoredColorScheme(GetRegistryKeyPath());
    FollowUiColorSchemeInToolkit(scheme);
    SetUiColorScheme(scheme);
    auto* browser = new CBrowser(ApplicationTitle(), GetRegistryKeyPath());
    SetWindowRole(browser->GetHandle(), kBrowserWindowRole);
    browser->SetCloseHandler([this](CBrowser* b) { CloseFrameRecord(b); });
    // The browser's open-viewer request hands the window to the record's viewer.
    browser->Bind(wxEVT_MENU, [this, browser](wxCommandEvent&) { OpenComparisonFromBrowser(browser); }, kToolsCompareCommand);
    // File › Acquire: the source chooser of the command's kind (drives, cameras, a folder), then
    // the import dialog over the frame, its progress in the frame's status bar.
    browser->Commands<CHandOverCommands>().SetImportRoutine(
        [this, browser](IBrowser* frame, int sourceKind, wxWindow* parent) {
            return RunImport(browser, sourceKind, parent, [frame](wxWindow* owner, int& kind, std::wstring& path) {
                std::wstring label;
                return ChooseImportSource(&kind, frame ? frame->GetDataManager() : nullptr, &path, &label, owner);
            });
        },
        {kDriveRemovable, kDriveCdRom, kImportCameraSource, kImportFolderSource});
    // File › Acquire › Scanner Wizard…, and the scanner the import chooser hands over: one
    // acquire wizard in the whole program at a time.
    browser->Commands<CHandOverCommands>().SetScannerAcquisition([browser] {
        if (IsAcquireWizardRunning()) return;
        SetAcquireWizardRunning(true);
        RunAcquireWizard(browser, 1, browser);
        SetAcquireWizardRunning(false);
    });
    // File › Acquire › From Mobile Phone…: the phone wizard over the frame, its settings under the
    // application's key.
    InstallMobilePhoneWizard();
    browser->Commands<CHandOverCommands>().SetPhoneAcquisition(
        [this, browser] { RunMobilePhoneAcquisition(browser, GetRegistryKeyPath()); });
    // Tools › Picture Sound › Record or Edit...: the audio annotation editor over the frame.
    browser->Commands<CHandOverCommands>().SetSoundEditor([browser](const DirEntryRefCountPtr& item, const std::wstring& temp) {
        SetAudioEditorHelpFile(browser->Commands<CHandOverCommands>().HelpFilePath());
        return EditAudioAnnotation(item, temp.empty() ? nullptr : temp.c_str(), browser) == 1;
    });
    m_records.Add(browser, CatalogDataManager());
    m_backgroundEngine.AttachStatusBars();
    NoteCatalogAccess(*browser, m_catalogAccess);
    SetTopWindow(browser);
    return browser;
}

int CLumvueApp::RunImport(CBrowser* browser, int sourceKind, wxWindow* parent, const ImportSourceChoice& choose) {
    ImportDialogServices services;
    services.engine = m_backgroundEngine.Engine();
    services.statusBar = browser->StatusBar();
    services.pane = CLumvueStatusBar::kImportPane;
    services.chooseSource = choose;
    return OpenImportDialog(browser, sourceKind, parent, services);
}

void CLumvueApp::RunImportRequest(CBrowser& browser, const AcquireRecord& record) {
    // One at a time: each frame's mount watch reports the same drive, and a request that comes
    // while one is being prepared would run inside its window's loop.
    if (record.path.empty() || m_importRequestRunning) return;
    // A drive goes in as its own type; a device as a camera, by its id.
    int kind = kImportCameraSource;
    if (record.kind == 0) {
        const CImportDrives drives = CImportDrives::FromManager(browser.GetDataManager());
        const MountEntry* root = drives.FindRoot(record.path);
        kind = root ? drives.GetImportDriveType(*root) : kDriveUnknown;
        if (kind == kDriveUnknown) kind = kImportFolderSource;
    }
    const std::wstring source = record.path;
    m_importRequestRunning = true;
    RunImport(&browser, kind, &browser, [source](wxWindow*, int&, std::wstring& path) {
        path = source;
        return kImportSourceChosen;
    });
    m_importRequestRunning = false;
}

void CLumvueApp::StartDeviceMonitor() {
    CBrowser* browser = GetActiveBrowserFrame();
    if (!browser || !browser->GetOptions()) return;
    const std::wstring acquireKey = browser->GetOptions()->GetAcquireOptions().Lock()->GetKeyPath();
    // Each request goes to the frame in front as the frame's own hand-over does.
    m_deviceMonitor = std::make_unique<CImportDeviceMonitor>(acquireKey, [this](int kind, const std::wstring& path) {
        CBrowser* active = GetActiveBrowserFrame();
        if (!active) return;
        auto* event = new wxThreadEvent(wxEVT_THREAD, kAcquireMessage);
        event->SetPayload(std::make_shared<AcquireRecord>(AcquireRecord{kind, path}));
        wxQueueEvent(active, event);
    });
    SetDriveArrivalTest([monitor = m_deviceMonitor.get()](const MountEntry& mount) { return monitor->OffersDrive(mount); });
    SetAcquireHandOver([this](CBrowser& frame, int, const AcquirePayload& record) {
        // Without a record the acquire wizard would open; it comes with its subsystem.
        if (record) RunImportRequest(frame, *record);
    });
}

bool CLumvueApp::ProcessCommandLine(const CCommandLine& commandLine, bool handedOver) {
    for (const auto& unknown : commandLine.unknown) startup::LogLine(L"unknown switch ignored: " + unknown);
    for (const auto& name : commandLine.switches)
        if (name.size() > 1 && name.substr(1) != L"tray" && name.substr(1) != L"si" && name.substr(1) != L"kill")
            startup::LogLine(L"switch " + name);
    // "/kill" needs no frame of its own: while a dialog has the focus no frame is the active one.
    if (commandLine.kill) {
        EndWhateverIsOpen();
        return true;
    }
    CBrowser* browser = GetActiveBrowserFrame();
    if (!browser) return false;
    for (const auto& file : commandLine.files) startup::LogLine(L"file " + file);
    // A missing file is named and left out: it must not leave an empty viewer where the browser was.
    CCommandLine existing = commandLine;
    std::erase_if(existing.files, [](const std::wstring& file) {
        std::error_code error;
        if (std::filesystem::exists(win::PathOfWide(file), error)) return false;
        startup::LogLine(L"cannot open " + file + L": there is no such file");
        return true;
    });
    // Files open in the record's viewer, which is then the record's window.
    const bool opensFiles = std::any_of(existing.files.begin(), existing.files.end(), [](const std::wstring& file) {
        std::error_code error;
        return !std::filesystem::is_directory(win::PathOfWide(file), error);
    });
    if (!handedOver) {
        int show = -1;
        if (commandLine.tray) {
            m_trayFromCommandLine = true;
            RefreshTrayWindow();
            // With no tray to start in the frame is shown minimised, never left without a window.
            show = m_trayWnd && m_trayWnd->HasTrayIcon() ? SW_HIDE : SW_SHOWMINIMIZED;
        }
        if (!opensFiles) browser->InitialShow(show);
    }
    // With no picture to view, the first folder argument is the folder to list.
    const auto folderArgument = std::find_if(existing.files.begin(), existing.files.end(), [](const std::wstring& file) {
        std::error_code error;
        return std::filesystem::is_directory(win::PathOfWide(file), error);
    });
    const bool opensFolder = !opensFiles && folderArgument != existing.files.end();
    if (opensFolder && handedOver) {
        // A later start's folder shows in the manage mode, in front.
        if (wxFrame* viewer = GetViewerFrame(browser); viewer && viewer->IsShown()) ShowManageMode(viewer);
        BringForward(browser);
    }
    if (commandLine.showItem && !commandLine.showItemPath.empty()) {
        browser->SelectAfterBrowse(commandLine.showItemPath);
    } else if (opensFolder) {
        // The catalog knows a folder by its whole path, with no "." or trailing separator.
        std::error_code error;
        std::filesystem::path folder = std::filesystem::absolute(win::PathOfWide(*folderArgument), error).lexically_normal();
        if (folder.has_parent_path() && !folder.has_filename()) folder = folder.parent_path();
        if (!browser->BrowseFolder(win::WideOfPath(folder)) && !handedOver) browser->BrowseDefaultFolder();
    } else if (!handedOver && !opensFiles) {
        browser->BrowseDefaultFolder();
    }
    if (opensFiles) OpenFilesInViewer(browser, existing, handedOver);
    return true;
}

void CLumvueApp::OpenFilesInViewer(CBrowser* browser, const CCommandLine& commandLine, bool handedOver) {
    auto* viewer = dynamic_cast<Viewer*>(GetViewerFrame(browser, true));
    if (!viewer) {
        // No viewer: the browser shows instead, never no window at all.
        if (!browser->IsShown()) browser->InitialShow(-1);
        return;
    }
    const int viewAllOption = viewer->GetOptions() ? viewer->GetOptions()->GetViewerOptions().Lock()->GetViewerViewAll() : 1;
    const OpenFilesRequest request =
        CommandLineRequest(commandLine.files, handedOver, commandLine.add, commandLine.viewAll, viewAllOption);
    if (browser->IsShown()) {
        SaveWindowPlacement(GetRegistryKeyPath(), L"ModeWndPos", browser);
        browser->Hide();
    }
    viewer->ShowFrame();
    if (!viewer->Navigation().OpenFiles(request)) startup::LogLine(L"no file of the command line could be shown");
    if (handedOver) {
        // No other process may raise our window (Wayland): the receiver does it.
        if (viewer->IsIconized()) viewer->Iconize(false);
        viewer->Raise();
        RequestAttentionLater(*viewer, wxUSER_ATTENTION_INFO);
    }
}

void CLumvueApp::ProcessHandOver(const std::wstring& payload) {
    startup::LogLine(payload);
    std::vector<std::wstring> args;
    if (!SplitHandOverPayload(payload, args)) {
        startup::LogLine(L"a hand-over that is not a command line was ignored");
        return;
    }
    // The sender made its files absolute: the folder here only completes a path that is not.
    const CCommandLine commandLine = ParseCommandLine(args, L"/");
    if (!commandLine.kill && commandLine.files.empty()) {
        // No other process may raise our window (Wayland): the receiver does it (files: its viewer).
        if (CBrowser* browser = GetActiveBrowserFrame()) {
            BringForward(browser);
            RequestAttentionLater(*browser, wxUSER_ATTENTION_INFO);
        }
    }
    ProcessCommandLine(commandLine, true);
}

void CLumvueApp::OnIdle(wxIdleEvent& event) {
    // Each frame does its idle work; one that wants more keeps the turns coming.
    if (m_records.IdleTurn()) event.RequestMore();
    event.Skip();
}

void CLumvueApp::OnThumbnailsShownIdle(wxIdleEvent& event) {
    // The scan's results and the whole screen's paint each arrive as an event, so an idle turn
    // follows the later of them. The list paints only the cells on screen, so a folder larger than
    // a screen counts as shown once the scan has every thumbnail and the screen is painted whole.
    event.Skip();
    const CBrowser* browser = GetActiveBrowserFrame();
    CAdvancedFileListCtrl* list = browser ? browser->GetFileList() : nullptr;
    if (!list || browser->CountFinishedScans() == 0 || list->CountWholeScreens() == 0 ||
        list->GetItemCount() < m_exitAtThumbnails)
        return;
    Unbind(wxEVT_IDLE, &CLumvueApp::OnThumbnailsShownIdle, this);
    const auto shownAt = std::chrono::steady_clock::now().time_since_epoch();
    std::fprintf(stderr, "thumbnails: %d shown at %lld ns\n", list->GetItemCount(),
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(shownAt).count()));
    std::fflush(stderr);
    EndWhateverIsOpen();
}

void CLumvueApp::OnFirstScreenIdle(wxIdleEvent& event) {
    // The paint that completed the screen wrote its event; the idle turn after it ends the start.
    event.Skip();
    const CBrowser* browser = GetActiveBrowserFrame();
    const CAdvancedFileListCtrl* list = browser ? browser->GetFileList() : nullptr;
    if (!list || list->CountWholeScreens() == 0) return;
    Unbind(wxEVT_IDLE, &CLumvueApp::OnFirstScreenIdle, this);
    EndWhateverIsOpen();
}

void CLumvueApp::OnFirstIdle(wxIdleEvent& event) {
    // The start ends with the shown frame's first completed paint (the frame wakes the idle then).
    const CBrowser* browser = GetActiveBrowserFrame();
    if (browser && browser->IsShown() && !browser->GetStartupSplit().painted) {
        event.Skip();
        return;
    }
    Unbind(wxEVT_IDLE, &CLumvueApp::OnFirstIdle, this);
    const CBrowser::StartupSplit split = browser ? browser->GetStartupSplit() : CBrowser::StartupSplit();
    // The monotonic clock at the first paint lets the benchmark measure from the spawn.
    const auto paintedAt = std::chrono::steady_clock::now().time_since_epoch();
    std::fprintf(stderr,
                 "startup: toolkit %.1f ms, options %.1f ms, bundle %.1f ms, colour table %.1f ms, frame and chrome %.1f ms "
                 "(art %.1f ms, perspective %.1f ms), paint %.1f ms, total %.1f ms, painted at %lld ns\n",
                 m_toolkitMs, m_optionsMs, m_start.bundleMs, m_schemeMs, m_frameMs, split.artMs, split.perspectiveMs,
                 split.paintMs, MsSince(m_start.started),
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(paintedAt).count()));
    std::fflush(stderr);
    EndWhateverIsOpen();
    event.Skip();
}

void CLumvueApp::RequestRestart() {
    SetRestartFlag();
    // Posted: the command that asked returns first. Every frame closes as on Exit (the top
    // window may be a viewer, whose close only hides it), and the program starts again.
    CallAfter([this] { EndWhateverIsOpen(); });
}

void CLumvueApp::ShowFrames(bool show) {
    for (const auto& record : m_records.All())
        for (wxFrame* frame : {record.m_pViewer, static_cast<wxFrame*>(record.m_pBrowser)})
            if (frame) frame->Show(show);
}

bool CLumvueApp::DeferCloseToImport(IBrowser* frame) {
    auto* engine = static_cast<CBackgroundEngine*>(ApplicationBackgroundEngine());
    const std::vector<int> ids = engine ? engine->GetTaskIds(kImportTaskType) : std::vector<int>();
    const auto task = ids.empty() ? nullptr : std::dynamic_pointer_cast<CImportBackgroundTask>(engine->FindTask(ids.front()));
    auto* window = task ? dynamic_cast<CImportSmallDlg*>(task->GetDialog()) : nullptr;
    if (!window || !frame) return false;
    window->ConfirmStop(frame->GetFrameWnd());
    return true;
}

bool CLumvueApp::CanCloseFrameRecord(CBrowser* browser) const { return !m_busy && GetBrowserFrame(browser) != nullptr; }

void CLumvueApp::CloseFrameRecord(CBrowser* browser) {
    // The viewer's filmstrip fetches into the record's image cache, which goes with the record.
    for (const auto& r : m_records.All())
        if (r.m_pBrowser == browser)
            if (auto* viewer = dynamic_cast<Viewer*>(r.m_pViewer)) viewer->ReleaseImageCache();
    // The engine's tasks work on the items of the catalog's data manager: the engine goes (its
    // unfinished tasks saved) before the last record takes the manager with it.
    const auto& all = m_records.All();
    const bool lastOfCatalog = std::count_if(all.begin(), all.end(), [&](const CBrowserViewerTreo& r) {
                                   return r.m_pDataManager == m_dataManager;
                               }) == 1 &&
                               std::any_of(all.begin(), all.end(), [&](const CBrowserViewerTreo& r) {
                                   return r.m_pBrowser == browser && r.m_pDataManager == m_dataManager;
                               });
    if (lastOfCatalog) m_backgroundEngine.Stop();
    CBrowserViewerTreo record;
    if (!m_records.Remove(browser, &record)) return;
    if (!m_records.OwnsDataManager(m_dataManager)) {
        // The last record closed the catalog's data manager: nothing may reach it any more.
        SetInsertDiscPrompt(nullptr);
        m_dataManager = nullptr;
    }
    if (m_globalOptions) m_globalOptions->Save();
    if (record.m_pViewer) record.m_pViewer->Destroy();
    if (record.m_pOnline) record.m_pOnline->Destroy();
    browser->Destroy();
    // The last record closes the program, unless the tray keeps it running (a restart ends it
    // all the same).
    const bool keptInTray = m_trayWnd && m_trayWnd->HasTrayIcon() && m_globalOptions && m_globalOptions->m_runInTray;
    if (m_records.Empty() && (m_restart || !keptInTray)) {
        // No hand-over is taken once the program is closing, nor a new catalog job: one that
        // runs ends before CloseCatalog stops the request layer.
        m_handOverBacklog.Close();
        m_server.Stop();
        if (m_requestLayer) m_requestLayer->StopIntake();
        if (m_trayWnd) m_trayWnd->Close(true);
        ExitMainLoop();
    }
}

void CLumvueApp::CloseFrameRecord(IBrowser* frame) {
    if (auto* browser = dynamic_cast<CBrowser*>(frame)) CloseFrameRecord(browser);
}

bool CLumvueApp::ImportImageListFile(IBrowser* frame, const std::wstring& path, ImageListImport& result) {
    CDataManager* manager = frame ? frame->GetDataManager() : nullptr;
    const std::shared_ptr<CCategoryTree> tree = manager ? GetCategoryTree(manager, true) : nullptr;
    if (!tree) {
        result = ImageListImport{};
        return false;
    }
    return ::ImportImageListFile(*tree, manager, path, result) != nullptr;
}

bool CLumvueApp::OpenBrowserFrameOn(const DirEntryRefCountPtr& item) {
    if (!item) return false;
    CBrowser* browser = OpenFrameRecord();
    if (!browser) return false;
    browser->InitialShow(-1);
    // A folder opens as itself; a file opens its folder with it selected.
    if (item->IsFolder()) browser->BrowseFolder(item->GetPath());
    else browser->SelectAfterBrowse(item->GetPath());
    return true;
}

std::vector<IBrowser*> CLumvueApp::GetOtherFrames(IBrowser* frame) const {
    // The frames over the same catalog: the other records' browser frames and every viewer.
    const CBrowser* of = dynamic_cast<CBrowser*>(frame);
    CDataManager* catalog = nullptr;
    for (const auto& record : m_records.All())
        if (record.m_pBrowser == of || dynamic_cast<IBrowser*>(record.m_pViewer) == frame) catalog = record.m_pDataManager;
    std::vector<IBrowser*> others;
    for (const auto& record : m_records.All()) {
        if (record.m_pDataManager != catalog) continue;
        for (IBrowser* other : {static_cast<IBrowser*>(record.m_pBrowser), dynamic_cast<IBrowser*>(record.m_pViewer)})
            if (other && other != frame) others.push_back(other);
    }
    return others;
}

void CLumvueApp::ActivateFirstFrame() {
    if (CBrowser* browser = GetBrowserFrameAt(0)) {
        browser->Show();
        browser->Raise();
    }
}

void CLumvueApp::EndWhateverIsOpen() {
    // A modal dialog (the options, a question) runs a loop of its own, which closing the frames
    // under it would neither end nor leave: each is cancelled, innermost first, and the next
    // step waits for an idle turn, by which its loop has returned. (A queued call would be taken
    // by the ending loop itself, again and again, and keep it from returning.)
    if (CancelInnermostModalDialog()) {
        if (!m_endingAtIdle) Bind(wxEVT_IDLE, &CLumvueApp::OnEndingIdle, this);
        m_endingAtIdle = true;
        return;
    }
    if (m_endingAtIdle) Unbind(wxEVT_IDLE, &CLumvueApp::OnEndingIdle, this);
    m_endingAtIdle = false;
    CloseAllBrowserFrames();
}

void CLumvueApp::OnEndingIdle(wxIdleEvent& event) {
    event.Skip();
    event.RequestMore();  // the next turn looks again, whatever else happens
    EndWhateverIsOpen();
}

void CLumvueApp::CloseAllBrowserFrames() {
    // Each browser closes as on Exit: it writes its placement and closes its record.
    std::vector<CBrowser*> browsers;
    for (const auto& record : m_records.All()) browsers.push_back(record.m_pBrowser);
    for (CBrowser* browser : browsers) browser->Close(true);
    if (m_records.Empty()) ExitMainLoop();
}

void CLumvueApp::BringForward(CBrowser* browser) {
    if (!browser->IsShown()) ShowFrames(true);
    if (browser->IsIconized()) browser->Iconize(false);
    browser->Raise();
}

bool CLumvueApp::WantsTrayIcon() const {
    return m_trayFromCommandLine || (m_globalOptions && m_globalOptions->m_showTrayIcon);
}

void CLumvueApp::OptionsStored() { RereadDataLayerOptions(); }

void CLumvueApp::RefreshTrayWindow() {
    if (m_trayWnd) m_trayWnd->RefreshTrayIcon();
}

void CLumvueApp::ApplyExceptionFilterOption() {
    startup::UseExceptionFilter(!m_globalOptions || m_globalOptions->m_useExceptionFilter != 0);
}

bool CLumvueApp::HideTrayIcon() { return m_trayWnd && m_trayWnd->HasTrayIcon() && m_trayWnd->RemoveTrayIcon(); }

std::vector<wxFrame*> CLumvueApp::TrayFrames() const { return GetFrameWindows(); }

void CLumvueApp::ActivateTrayFrame() {
    // The first browser frame.
    if (CBrowser* browser = GetBrowserFrameAt(0)) {
        BringForward(browser);
    }
}

void CLumvueApp::OpenBrowserFromTray() {
    if (CBrowser* browser = OpenFrameRecord()) {
        browser->InitialShow(-1);
        browser->BrowseDefaultFolder();
    }
}

wxFrame* CLumvueApp::OpenViewerFromTray() {
    auto* viewer = static_cast<Viewer*>(CreateViewerFrame());
    if (viewer) viewer->ShowFrame();
    return viewer;
}

Viewer* CLumvueApp::MakeViewer(CBrowser* browser) {
    const CBrowserViewerTreo* record = nullptr;
    for (const auto& r : m_records.All())
        if (r.m_pBrowser == browser) record = &r;
    if (!record) return nullptr;
    // The viewer keeps its own option container; colour management has no manager yet.
    // The record's image cache: a folder the browser listed fills the filmstrip without decoding again.
    auto* viewer = new Viewer(m_notifications.get(), new COptions(GetRegistryKeyPath()), nullptr, record->m_pDataManager,
                              record->m_browseManagers[0].get(), record->m_imageCache.get(), GetRegistryKeyPath(), this);
    viewer->AdoptOptions();
    viewer->EditMode().UseOwnEditor();
    viewer->HandOffs().SetBatchOperations(&m_batchOperations);
    viewer->HandOffs().SetListPrinter(&m_listPrinter);
    // Mode changes do not restore the bar state yet: every new viewer restores it itself.
    if (!viewer->LoadFrame(kViewerMenu, GetResourceModule(), true)) {
        viewer->Destroy();
        return nullptr;
    }
    m_records.SetViewerFrame(browser, viewer);
    m_backgroundEngine.AttachStatusBars();
    return viewer;
}

wxFrame* CLumvueApp::GetViewerFrame(wxFrame* frame, bool create, bool* created) {
    if (created) *created = false;
    CBrowser* browser = m_records.GetBrowserFrame(frame);
    if (!browser) return nullptr;
    for (const auto& record : m_records.All())
        if (record.m_pBrowser == browser && record.m_pViewer) return record.m_pViewer;
    if (!create) return nullptr;
    Viewer* viewer = MakeViewer(browser);
    if (created) *created = viewer != nullptr;
    return viewer;
}

IViewerWindow* CLumvueApp::GetViewerWindow(IBrowser* frame, bool create, bool* created) {
    auto* browser = dynamic_cast<CBrowser*>(frame);
    m_recordViewer.viewer = browser ? dynamic_cast<Viewer*>(GetViewerFrame(browser, create, created)) : nullptr;
    return m_recordViewer.viewer ? &m_recordViewer : nullptr;
}

IViewerWindow* CLumvueApp::CreateStandaloneViewer() {
    m_standaloneViewer.viewer = dynamic_cast<Viewer*>(CreateViewerFrame());
    return m_standaloneViewer.viewer ? &m_standaloneViewer : nullptr;
}

bool CLumvueApp::ViewerWindow::OpenItems(const CDirRefTable& items, int position, bool editMode, bool developMode) {
    if (!viewer || items.GetCount() == 0) return false;
    // A picture it cannot draw is the viewer's to tell: it has taken the items all the same.
    viewer->Navigation().OpenItems(items, position);
    viewer->ShowFrame();
    if (developMode) viewer->EditMode().EnterDevelopMode(0);
    if (editMode) viewer->EditMode().EnterEditMode();
    return true;
}

void CLumvueApp::ViewerWindow::ShowViewer() {
    if (!viewer) return;
    viewer->ShowFrame();
    viewer->wxFrame::Update();
}

void CLumvueApp::OpenComparisonFromBrowser(CBrowser* browser) {
    CDirRefTable selection;
    browser->GetSelection(selection);
    if (selection.GetCount() == 0) return;
    browser->ShowBehindComparison([&]() -> wxTopLevelWindow* {
        auto* comparator = new CImageComparator(selection, browser->GetOptions(), browser, GetRegistryKeyPath());
        if (!comparator->CreateComparator()) {
            comparator->Destroy();
            return nullptr;
        }
        comparator->Show();
        comparator->LoadItems();
        return comparator;
    });
}

wxFrame* CLumvueApp::CreateViewerFrame() {
    CBrowser* browser = OpenFrameRecord();
    if (!browser) return nullptr;
    wxFrame* viewer = GetViewerFrame(browser, true);
    if (!viewer) CloseFrameRecord(browser);
    return viewer;
}

void CLumvueApp::CloseViewerRecord(wxFrame* viewer) {
    if (CBrowser* browser = m_records.GetBrowserFrame(viewer))
        CloseFrameRecord(browser);
    else
        viewer->Destroy();
}

ModeReturnState* CLumvueApp::GetModeReturnState(wxWindow* frame) { return m_records.GetModeReturnState(frame); }

void CLumvueApp::ShowManageMode(wxFrame* viewer) {
    CBrowser* browser = m_records.GetBrowserFrame(viewer);
    if (!browser) return;
    // The viewer being left saves its editors and the browser offers the same ones again.
    if (auto* shown = dynamic_cast<Viewer*>(viewer)) {
        PhotoEditorList& left = shown->ItemCommands().PhotoEditors();
        if (left.IsModified()) left.Save();
    }
    browser->Commands<CNavigationCommands>().PhotoEditors().Load();
    // The frames of a record share their placement: the browser takes the viewer's.
    if (!viewer->IsFullScreen()) SaveWindowPlacement(GetRegistryKeyPath(), L"ModeWndPos", viewer);
    const bool firstShowing = browser->GetBrowsedFolder().empty();
    if (!firstShowing) {
        // The viewer hands back the item it shows, so that the browser comes back on it.
        if (ModeReturnState* state = GetModeReturnState(viewer); state && browser->GetDataManager()) {
            DataManagerFolders folders(*browser->GetDataManager());
            state->SetViewerItem(static_cast<Viewer*>(viewer)->GetCurrentDirEntry(), true, folders);
        }
        browser->PaneLayout().LoadDockState();
        browser->Commands<CBrowserWorkspaces>().EnsureDefaultWorkspace();
        browser->ActivateFromViewer(false);
        viewer->Hide();
        test_events::Event("mode switched").Add("to", "manage");
        return;
    }
    browser->InitialShow(-1);
    if (firstShowing) {
        // A start with a file shows the browser first here: on that file's folder.
        const DirEntryRefCountPtr item = static_cast<Viewer*>(viewer)->GetCurrentDirEntry();
        const std::filesystem::path folder = item ? win::PathOfWide(item->GetPath()).parent_path() : std::filesystem::path();
        if (folder.empty() || !browser->BrowseFolder(win::WideOfPath(folder))) browser->BrowseDefaultFolder();
    }
    browser->Raise();
    viewer->Hide();
    test_events::Event("mode switched").Add("to", "manage");
}

void CLumvueApp::ShareKeyboardShortcuts(wxFrame* from, const std::vector<ShortcutEntry>& shared) {
    for (const auto& record : m_records.All())
        if (auto* viewer = dynamic_cast<Viewer*>(record.m_pViewer); viewer && viewer != from) viewer->Shortcuts().TakeShared(shared);
}

void CLumvueApp::ShowAboutFromTray(wxWindow* owner) { ShowAboutBox(owner); }

bool CLumvueApp::CanOpenScreenCapture() const { return ::CanOpenScreenCapture(); }

void CLumvueApp::OpenScreenCapture(wxWindow* owner, const std::wstring& givenFolder, bool useGivenFolder) {
    ScreenCaptureContext context;
    context.showTips = m_globalOptions ? m_globalOptions->m_showScreenCapTips : 1;
    for (wxFrame* frame : GetFrameWindows()) context.frames.push_back(frame);
    // The editor the frames' open-in-editor command starts by default.
    PhotoEditorList editors;
    editors.Open(GetKeyPath() + L"\\Editors");
    editors.Load();
    if (const PhotoEditor* editor = editors.DefaultEntry()) context.editorPath = editor->path;
    context.givenFolder = givenFolder;
    context.useGivenFolder = useGivenFolder;
    context.mainWindow = m_trayWnd.get();
    RunScreenCaptureDialog(owner, context);
}

bool CLumvueApp::CanShareFromViewer(wxFrame* viewer) {
    CBrowser* browser = m_records.GetBrowserFrame(viewer);
    return browser && browser->Commands<CHandOverCommands>().HasUploadServices();
}

void CLumvueApp::ShareFromViewer(wxFrame* viewer, const CDirRefTable& items) {
    // The browser frame of the record keeps the source of the services' list and the plug-ins.
    if (CBrowser* browser = m_records.GetBrowserFrame(viewer)) browser->Commands<CHandOverCommands>().ShareOnline(items, viewer);
}

bool CLumvueApp::ShowAboutBox(wxWindow* owner) {
    // The version line reads the program's own version data; the texts and the logo (drawn by
    // app/ui/resources/about_logo.py from the program's icon) come from the bundle.
    const std::wstring product = LoadResourceString(nullptr, kProductNameText);
    AboutBoxParams params;
    params.parent = owner;
    params.productName = product.c_str();
    params.yearNumber = kCopyrightYear;
    params.bitmapId = kAboutLogoBitmap;
    ::ShowAboutBox(params);
    return true;
}

bool CLumvueApp::RunStartupWizard(wxWindow* owner) {
    return RunStartupWizard(owner, false, CDBMaintenance::HasEarlierCatalogs() != 0);
}

bool CLumvueApp::RunStartupWizard(wxWindow* parent, bool viewer, bool foundCatalog) {
    CBrowser* first = GetBrowserFrameAt(0);
    CStartupWizardDlg wizard(parent, viewer, foundCatalog, first ? first->GetOptions() : nullptr, m_globalOptions.get(),
                             shell::AssociationCheck::ProgramFolder() / "Resources");
    // The pages' actions are the frame's: the folder scan wizard over the frame that opened the
    // wizard; the conversion of an earlier catalog comes with the catalog's conversion.
    wizard.SetFrameAction([this, parent](int command) {
        CBrowser* browser = GetBrowserFrame(dynamic_cast<wxFrame*>(parent));
        if (command == kStartupCatalogFoldersCommand && browser) RunScanWizard(browser, nullptr);
        // The conversion is the frame's Database > Convert Catalog...
        if (command == kStartupConvertCatalogCommand && browser) {
            wxCommandEvent convert(wxEVT_MENU, kConvertDatabaseCommand);
            convert.SetEventObject(browser);
            browser->GetEventHandler()->ProcessEvent(convert);
        }
    });
    wizard.AddPanels();
    wizard.ShowModal();
    return true;
}

bool CLumvueApp::CloseBrowsersFromTray() {
    // Hidden frames too (a start with "/tray" hides its frame): one left would keep the program
    // running with no window and no icon.
    std::vector<CBrowser*> browsers;
    for (const auto& record : m_records.All())
        if (record.m_pBrowser->IsEnabled()) browsers.push_back(record.m_pBrowser);
    for (CBrowser* browser : browsers) browser->Close();
    return std::none_of(browsers.begin(), browsers.end(), [this](CBrowser* b) { return GetBrowserFrame(b) != nullptr; });
}

int CLumvueApp::OnExit() {
    // Shut-down in order: workers waiting on the UI thread, the hand-over, the frame records, the
    // options, the XML parser.
    SetUiThreadShuttingDown(true);
    SetLumvueApp(nullptr);
    SetOptionsDialogs(nullptr);
    SetSyncJobLauncher(nullptr);
    SetSyncJobWizard(nullptr);
    SetCardSettingsEditor({});
    SetAcquireHandOver(nullptr);
    SetPrintComponent(nullptr);
    RemoveSyncScheduleDialog();
    // Browsing decodes on workers; a picture opened here held the window still while it decoded.
    if (const int opens = DecoderOpensOnWatchedThread())
        startup::LogLine(L"the user-interface thread opened " + std::to_wstring(opens) + L" pictures");
    m_associationCheck.Join();  // before the options it reports to
    m_handOverBacklog.Close();
    m_server.Stop();
    SetInsertDiscPrompt(nullptr);  // before the data manager goes with the records
    m_backgroundEngine.Stop();     // its tasks hold the data manager's items
    while (!m_records.Empty()) m_records.Remove(m_records.All().front().m_pBrowser);
    // The frames' mount watches, which ask the monitor, went with them.
    SetDriveArrivalTest(nullptr);
    m_deviceMonitor.reset();
    m_dataManager = nullptr;
    CloseCatalog();
    RemoveDataLayerHooks();
    ThreadLib::Shutdown();
    SetImagePlugInManager(nullptr);
    CArchiveFolder::TermArchiveFolders();
    m_plugIns.reset();
    ShutdownDIBManager();
    CFileListImageLists::ReleaseSharedLists();  // while the toolkit still runs
    if (m_trayWnd) m_trayWnd->RemoveTrayIcon();
    m_globalOptions.reset();
    if (m_xercesStarted) xercesc::XMLPlatformUtils::Terminate();
    SetDefaultResourceModule(nullptr);
    if (!m_runtimeFolder.empty()) startup::EndRun(m_runtimeFolder);
    return wxApp::OnExit();
}
