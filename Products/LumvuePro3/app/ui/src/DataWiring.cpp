/*
 * Connects the data layer, which knows no windows, to the user interface through tables of plain
 * functions. Browse and scan callbacks become thread events posted by window id, and data manager
 * hooks pass changed items to the frame records or answer from the option groups. All of them
 * reach their targets through three file-level pointers, which InstallDataLayerHooks sets before
 * it hands out the tables and RemoveDataLayerHooks clears again; in between,
 * RereadDataLayerOptions refreshes the options. StartImagePlugIns is separate: it registers
 * filters, edit pages and batch tabs, then loads the plug-ins.
 */
#include "LumvueAppUI/DataWiring.h"

#include <atomic>

#include <wx/app.h>
#include <wx/event.h>

#include "Browser/ExclusionController.h"
#include "BrowserNavigation/ViewFilter.h"
#include "BrowserUI/Browser.h"
#include "Data/BrowseAndScanManager.h"
#include "Data/DataManager.h"
#include "BrowserTreesUI/PrivateFolderDialogs.h"
#include "Data/DataManagerHooks.h"
#include "Data/DirRefTable.h"
#include "DataUI/FileOperationDialogs.h"
#include "Develop/RegisterAllFilters.h"
#include "DevelopProcessor/DevelopSettingsProcessing.h"
#include "BatchUI/BatchDetailTabs.h"
#include "BatchUI/BatchGeometryTabs.h"
#include "BatchUI/BatchLceTab.h"
#include "BatchUI/BatchChannelMixerTab.h"
#include "BatchUI/BatchVignetteTab.h"
#include "BatchUI/BatchWatermarkTab.h"
#include "BatchUI/BatchColorTab.h"
#include "BatchUI/BatchTextOverlayTab.h"
#include "EditEngines/RegisterEditEngines.h"
#include "EditUI/ImageStrip.h"
#include "EditUI/ColourCorrectionPages.h"
#include "EditUI/ExposureFilterPages.h"
#include "EditUI/LocalContrastPages.h"
#include "BatchUI/BatchProcessExposure.h"
#include "EditUI/NoiseSharpnessPages.h"
#include "EditUI/EdgeEffectDlgs.h"
#include "EditUI/UserDefinedConvolutionDlg.h"
#include "EditUI/EffectsBrowserDlg.h"
#include "EditUI/RedeyePage.h"
#include "EditUI/CropPage.h"
#include "EditUI/ResizePage.h"
#include "EditUI/RepairToolPage.h"
#include "EditUI/SelectionToolsPage.h"
#include "EditUI/RotateFlipPages.h"
#include "EditUI/SliderTabFilterPage.h"
#include "EditUI/BorderPage.h"
#include "EditUI/WatermarkPage.h"
#include "EditUI/VignettePage.h"
#include "EditUI/BubbleTextDlg.h"
#include "DevelopModeUI/DevelopPage.h"
#include "DevelopModeUI/DevelopPageServices.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "LumvueApp/AppRoutines.h"
#include "LumvueAppUI/BackgroundEngineHost.h"
#include "LumvueAppUI/FrameRecords.h"
#include "LumvueAppUI/WindowRegistry.h"
#include "Options/FileListOptions.h"
#include "Options/Options.h"
#include "Options/TreeOptions.h"
#include "PlugIns/PlugInManager.h"
#include "ViewerUI/OriginalsDialogs.h"
#include "ViewerUI/ViewerDevelopCommands.h"

namespace {

// Atomic because the hooks also run on scanner threads. Both are null before install and after
// removal, so a hook loads the pointer once into a local and tests that copy; a second load could
// give null after the test passed.
std::atomic<CWindowRegistry*> g_windows{nullptr};
std::atomic<CFrameRecords*> g_records{nullptr};
// The option groups the hooks read, made at install; the groups guard themselves.
std::unique_ptr<COptions> g_options;

// A task's window is its id in the window registry.
bool PostToWindow(BrowseWindow window, wxThreadEvent* event) {
    // The event is given up on both paths: deleted here when there is no registry, otherwise owned
    // by the registry. Callers must not touch it after the call.
    CWindowRegistry* windows = g_windows.load();
    if (!windows) {
        delete event;
        return false;
    }
    // The handle is a number in pointer form and must not be dereferenced: id 7 arrives as pointer
    // value 7 and is narrowed back to 7. A null window becomes id 0, which the registry does not
    // hand out, so its event is dropped.
    return windows->Post(uint32_t(reinterpret_cast<uintptr_t>(window)), event);
}

// The caller owns the new event until it passes it to PostToWindow.
wxThreadEvent* Message(int id, int value = 0) {
    auto* event = new wxThreadEvent(wxEVT_THREAD, id);
    event->SetInt(value);
    return event;
}

// A table handed over belongs to the receiver; one no window takes goes with the event.
void PostTable(BrowseWindow window, int id, CDirRefTable* items) {
    wxThreadEvent* event = Message(id);
    event->SetPayload(BrowseTablePayload(items));
    PostToWindow(window, event);
}

// The payload holds the task pointer itself, not a copy of what it points to.
void OnFinished(BrowseWindow window, int32_t one, const void* taskID) {
    wxThreadEvent* event = Message(kBrowseFinishedMessage, one);
    event->SetPayload(taskID);
    PostToWindow(window, event);
}
// The two numbers travel in separate fields: 30 of 120 arrives as int 30 and extra long 120.
void OnProgress(BrowseWindow window, int32_t done, int32_t total) {
    wxThreadEvent* event = Message(kScanProgressMessage, done);
    event->SetExtraLong(total);
    PostToWindow(window, event);
}
void OnResults(BrowseWindow window, CDirRefTable* items) { PostTable(window, kScanResultsMessage, items); }
void OnPartialTable(BrowseWindow window, CDirRefTable* items) { PostTable(window, kPartialTableMessage, items); }
void OnFilteredTable(BrowseWindow window, CDirRefTable* items) { PostTable(window, kFilteredTableMessage, items); }
void OnPlainFinished(BrowseWindow window) { PostToWindow(window, Message(kPlainFinishedMessage)); }
void OnItemUpdatedByID(BrowseWindow window, int32_t uniqueID) {
    PostToWindow(window, Message(kItemUpdatedByIDMessage, uniqueID));
}
void OnItemUpdated(BrowseWindow window, DirEntryRefCountPtr* item) {
    wxThreadEvent* event = Message(kItemUpdatedMessage);
    event->SetPayload(BrowseItemPayload(item));
    PostToWindow(window, event);
}
void OnCount(BrowseWindow window, int32_t number) { PostToWindow(window, Message(kThumbnailCountMessage, number)); }

// The data manager's hooks. Those whose subsystem is missing answer the neutral value.
void ItemsChanged(CDirRefTable* items) {
    // Nothing is posted once the records are gone or when the table is null.
    if (CFrameRecords* records = g_records.load(); records && items) records->PostChangedDirEntriesToFrames(*items);
}
void ItemsAdded(CDirRefTable* items) {
    if (CFrameRecords* records = g_records.load(); records && items) records->PostDirEntriesToFrames(*items);
}
// A single item is wrapped in a table of one, so that it takes the same path to the frames as a
// bulk change.
void ItemUpdated(const DirEntryRefCountPtr& item) {
    CFrameRecords* records = g_records.load();
    if (!records || !item) return;
    CDirRefTable one;
    one.Add(item);
    records->PostChangedDirEntriesToFrames(one);
}
// A category fragment read on a scanner thread goes to the tree on the user-interface thread.
int32_t AddToCategoryTree(const DirEntryRefCountPtr& item, const std::string& fragment) {
    // With no frame records the fragment is dropped and the answer is 0.
    CFrameRecords* records = g_records.load();
    return records ? records->CategoryTrees().PostFragment(item, fragment) : 0;
}
bool MayOpenCatalog() { return true; }
// The catalog not opened, repaired or damaged at start is reported once the frame is up (the message asks nothing,
// and start-up opens the catalog before any frame).
void ShowMessage(int32_t id, const std::wstring& text) {
    // The lambda copies the text, since the caller's string may be gone by the time the event loop
    // runs it. Other messages, and these three when there is no application object, are shown at
    // once on the calling thread.
    if ((id == kMessageCatalogNotOpened || id == kMessageCatalogRepaired || id == kMessageCatalogDamaged) && wxTheApp) {
        wxTheApp->CallAfter([id, text] { ShowDataMessage(id, text); });
        return;
    }
    ShowDataMessage(id, text);
}
// Either pointer may be null when the caller wants one value only. Both options are read under one
// lock, so they belong together, and the lock is released before the results are written.
void RemovableExclusion(int32_t* removable, int32_t* cd) {
    int32_t r = 1, c = 1;  // the options' defaults
    if (g_options) {
        auto options = g_options->GetFileListOptions().Lock();
        r = options->m_alwaysExcludeRemovableDrives;
        c = options->m_alwaysExcludeCDDrives;
    }
    if (removable) *removable = r;
    if (cd) *cd = c;
}
// The temporary lock lasts to the end of the full expression, so the value is read while the group
// is held. Before install and after removal the answer is 0, while the similar hooks below fall
// back to 1.
int32_t ShowXmpFiles() { return g_options ? g_options->GetFileListOptions().Lock()->m_showXmpFiles : 0; }
int32_t ExifRotate() { return GetExifRotateSetting(); }
int32_t SaveOriginals() { return g_options ? g_options->GetFileOperationOptions().Lock()->m_saveOriginals : 1; }
void HighQualityThumbnails(int32_t* value) {
    if (value) *value = g_options ? g_options->GetFileListOptions().Lock()->m_generateHighQualityThumb : 1;
}
void SmartCompare(int32_t* value) {
    if (value) *value = g_options ? g_options->GetFileListOptions().Lock()->m_useSmartCompare : 1;
}
int32_t Cancelled(void*, int32_t) { return 0; }

}  // namespace

// `windows` and `records` are kept by address, so both must stay alive until RemoveDataLayerHooks
// has run.
void InstallDataLayerHooks(CWindowRegistry& windows, CFrameRecords& records, const std::wstring& keyPath) {
    GroupTableLock();
    // Read for the data layer's questions; the frames write what the user changes.
    g_options = std::make_unique<COptions>(keyPath, OptionsAccess::kReadsOnly);
    // Both pointers and the options are in place before any table is handed out, so a hook called
    // straight after finds its targets.
    g_windows = &windows;
    g_records = &records;

    // Value-initialised, so a hook that is not assigned below is null rather than garbage.
    DataManagerHooks hooks{};
    hooks.OnCatalogCreated = CExclusionController::ApplyDefaultExclusions;
    hooks.OnItemsChanged = ItemsChanged;
    hooks.OnItemsAdded = ItemsAdded;
    hooks.CanOpenCatalog = MayOpenCatalog;
    hooks.GetFileListValues = RemovableExclusion;
    hooks.GetFileListValue = ShowXmpFiles;
    hooks.ReadSetting = ExifRotate;
    hooks.GetFileOperationValue = SaveOriginals;
    hooks.GetThumbnailPassDefault = HighQualityThumbnails;
    hooks.GetSortContextDefault = SmartCompare;
    hooks.GetBackgroundEngine = ApplicationBackgroundEngine;
    hooks.ShowOriginalsMessage = Cancelled;
    hooks.OnItemUpdated = ItemUpdated;
    hooks.AddToCategoryTree = AddToCategoryTree;
    hooks.ShowMessage = ShowMessage;
    SetDataManagerHooks(hooks);
    // The file operation windows get a plain pointer to the options, which stay owned here;
    // removal has to detach them before the options are freed.
    InstallFileOperationWindows(g_options.get());
    InstallPrivateFolderPrompts();
    InstallOriginalsDialogs();

    BrowseNotifyCallbacks notify;
    notify.finished = OnFinished;
    notify.progress = OnProgress;
    notify.results = OnResults;
    notify.partialTable = OnPartialTable;
    notify.filteredTable = OnFilteredTable;
    notify.plainFinished = OnPlainFinished;
    notify.itemUpdatedByID = OnItemUpdatedByID;
    notify.itemUpdated = OnItemUpdated;
    notify.count = OnCount;
    // Removal leaves these callbacks installed. A late one is harmless to its event's ownership:
    // PostToWindow finds no registry and deletes the event with what it carries.
    CBrowseAndScanManager::SetNotifyCallbacks(notify);

    // The views' side of every browse: the view filter of the frame that owns the manager.
    CViewFilter::InstallViewCallbacks();
}

// Does nothing before install. Each lock ends with its statement, so no two groups are held
// together, and a reader in between can see one group reloaded and the next still old.
void RereadDataLayerOptions() {
    if (!g_options) return;
    // The groups the hooks and the file operation windows read.
    g_options->GetFileListOptions().Lock()->Load();
    g_options->GetFileOperationOptions().Lock()->Load();
    g_options->GetMoveCopyOptions().Lock()->Load();
    g_options->GetDisplayOptions().Lock()->Load();
}

// The order matters: the pointers go first so that late calls find nothing to post to, then the
// hooks are emptied and the file operation windows detached, and only then are the options they
// read destroyed.
void RemoveDataLayerHooks() {
    g_windows = nullptr;
    g_records = nullptr;
    SetDataManagerHooks(DataManagerHooks{});
    RemoveFileOperationWindows();
    g_options.reset();
}

// The caller owns the returned manager and must keep it while the image code can still use it.
// Null means that the plug-in host did not initialise; the filters, pages and tabs registered
// before that stay registered.
std::unique_ptr<CPlugInManager> StartImagePlugIns() {
    InitDIBManager();
    RegisterAllFilters();
    RegisterEditEngines();
    RegisterSliderFilterPages();
    RegisterExposureFilterPages();
    RegisterRotateFlipPages();
    RegisterRedeyePage();
    RegisterCropPage();
    RegisterResizePage();
    RegisterVignettePage();
    RegisterBubbleTextPage();
    RegisterBorderPage();
    RegisterWatermarkPage();
    RegisterDevelopPage();
    // The develop code gets its dialog as a function. The helper object lives for one call, and
    // the user's choice comes back through `groups`.
    SetDevelopCopyGroupsDialog([](wxWindow* parent, DevelopGroupSelection& groups) { return CDevelopDialogs(parent).ChooseCopyGroups(groups); });
    RegisterExposureBrightnessAutoPages();
    RegisterColourCorrectionPages();
    RegisterNoiseSharpnessPages();
    RegisterUserDefinedConvolutionPage();
    RegisterEdgeEffectPages();
    RegisterEffectsBrowserPage();
    RegisterRepairToolPage();
    RegisterSelectionToolsPage();
    RegisterLocalContrastPages();
    RegisterBatchGeometryTabs();
    RegisterBatchDetailTabs();
    RegisterBatchVignetteTab();
    RegisterBatchWatermarkTab();
    RegisterBatchColorTab();
    RegisterBatchLceTab();
    RegisterBatchChannelMixerTab();
    RegisterBatchExposureTab();
    RegisterBatchTextOverlayTab();
#if LUMVUE_IMAGE_STRIP
    // A debug build shows the engines' intermediate images when the debug setting asks for it.
    InstallImageStrip();
#endif
    // Pictures that carry develop settings are decoded and saved developed.
    InstallDevelopProcessing();
    auto manager = std::make_unique<CPlugInManager>();
    PlugInHostInfo host;
    host.maker = L"Vyk Systems";
    host.product = L"Lumvue Pro";
    host.versionText = L"3.0";
    // Leaving here destroys the manager before it was published, so the image code is not left
    // with a dangling pointer.
    if (!manager->Init(host, 1)) return nullptr;
    // Set before loading, so that quiet mode already applies while the plug-ins are loaded.
    manager->SetQuietMode();
    manager->LoadPlugIns();
    // Published after loading, so the image code does not meet a half-filled manager. It gets a
    // plain pointer; ownership goes to the caller with the return.
    SetImagePlugInManager(manager.get());
    return manager;
}
