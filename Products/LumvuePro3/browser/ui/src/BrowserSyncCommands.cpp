// The frame's synchronisation jobs and memory cards: the Tools › Synchronisation Jobs menu, New Job
// through the wizard's seam, running a job through the launcher's, and browsing a known card's
// drive. The lists come from the catalog when data is attached and after the frame adds a job;
// the menus read only those lists.
#include "BrowserUI/Browser.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>

#include "Browser/SyncDevices.h"
#include "BrowserUI/FrameNotices.h"
#include "BrowserUI/SyncJobWizard.h"
#include "Data/AssetStore.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/FolderFactory.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/WindowHelpers.h"
#include "Win/TextCodec.h"

namespace {

constexpr UINT kCaptionString = 1034;
constexpr UINT kSyncStartFailedText = 1512, kCardNotConnectedText = 15;

std::mutex g_wizardLock;
std::shared_ptr<ISyncJobWizard> g_wizard;

}  // namespace

void SetSyncJobWizard(std::shared_ptr<ISyncJobWizard> wizard) {
    std::lock_guard hold(g_wizardLock);
    g_wizard = std::move(wizard);
}

std::shared_ptr<ISyncJobWizard> GetSyncJobWizard() {
    std::lock_guard hold(g_wizardLock);
    return g_wizard;
}

void AddSyncMenus(MenuModel& menus) {
    MenuItem* tools = FindMenu(menus, L"&Tools");
    if (!tools) return;
    // Before the separator that leads to the options. The jobs go after New Job as it opens, the
    // known memory cards at its end.
    auto at = std::find_if(tools->items.rbegin(), tools->items.rend(), [](const MenuItem& i) { return i.separator; });
    const MenuItem sync = MenuItem::Popup(L"Synchronisation &Jobs", {MenuItem::Command(kNewSyncJobCommand, L"&New Job..."),
                                                                MenuItem::Command(kEditSyncJobsCommand, L"&Edit Jobs..."),
                                                                MenuItem::Command(kEditCardSyncCommand,
                                                                                  L"Memory &Card Settings...")});
    tools->items.insert(at == tools->items.rend() ? tools->items.end() : (at + 1).base(), sync);
}

void CBrowser::ReadSyncDevices() {
    m_syncJobs.clear();
    m_syncCards.clear();
    CAssetStore* store = dataManager_ && dataManager_->HasAssetStore() ? dataManager_->GetAssetStore() : nullptr;
    std::vector<std::unique_ptr<CDBSyncDeviceRec>> records;
    if (!store || !store->GetSyncDeviceList(records)) return;
    SyncDeviceLists lists = ListSyncDevices(records);
    m_syncJobs = std::move(lists.jobs);
    m_syncCards = std::move(lists.cards);
}

bool CBrowser::CanCreateSyncJob() const {
    return GetSyncJobWizard() && dataManager_ && dataManager_->HasAssetStore();
}

bool CBrowser::NewSyncJob() {
    const std::shared_ptr<ISyncJobWizard> wizard = GetSyncJobWizard();
    if (!wizard || !CanCreateSyncJob()) return false;
    // The focused pane's first selected item proposes the source when it is a folder.
    std::wstring source;
    const CDirRefTable selected = ActivePaneItems(GetActivePane());
    if (const DirEntryRefCountPtr first = selected.GetCount() > 0 ? selected.GetAt(0) : DirEntryRefCountPtr();
        first && first->IsFolder(true, true))
        source = first->GetPath();
    m_bModalActive = true;
    std::optional<ISyncJobWizard::Job> job = wizard->Run(static_cast<wxWindow*>(this), source);
    m_bModalActive = false;
    if (!job) return false;
    CFolderFactory& factory = dataManager_->GetFolderFactory();
    const uint32_t signature = DestinationSignature(job->destination, factory.GetMounts(), factory.GetVolumeSources());
    CDBSyncDeviceRec record;
    MakeSyncJobRecord(job->name, std::move(job->settings), signature, record);
    CAssetStore* store = dataManager_->GetAssetStore();
    // The catalog's record is the job's master copy: without it there is no job to write or run.
    if (!store || !store->AddSyncDevice(record)) return false;
    ReadSyncDevices();
    const auto stored = std::find_if(m_syncJobs.begin(), m_syncJobs.end(),
                                     [&](const SyncJobRecord& j) { return j.id == record.ID; });
    if (stored == m_syncJobs.end()) return true;
    const SyncJobRecord added = *stored;
    test_events::Event("sync job added").Add("name", win::WideToUtf8(added.name)).Add("signature", int(signature));
    const std::shared_ptr<SyncJobLauncher> launcher = GetSyncJobLauncher();
    if (launcher) {
        launcher->WriteJobFile(added);
        if (job->schedule) launcher->ScheduleJob(added);
    }
    // Its file was just written: the program only starts.
    if (job->runNow && !(launcher && launcher->StartJob(added))) ShowSyncStartFailed();
    return true;
}

void CBrowser::ShowSyncStartFailed() {
    m_bModalActive = true;
    MessageBoxIDs(nullptr, this, kSyncStartFailedText, kCaptionString, MB_OK | MB_ICONWARNING);
    m_bModalActive = false;
}

bool CBrowser::RunSyncJobCommand(int command) {
    // The job its menu showed; an id past the menu's jobs does nothing.
    const SyncJobRecord* shown = SyncJobOfMenuCommand(command);
    if (!shown) return false;
    if (RunSyncJob(*shown)) return true;
    ShowSyncStartFailed();
    return false;
}

bool CBrowser::BrowseSyncCard(int command) {
    const SyncJobRecord* card = SyncCardOfCommand(m_menuMaps, command);
    if (!card || !dataManager_) return false;
    CFolderFactory& factory = dataManager_->GetFolderFactory();
    const std::optional<std::wstring> mount =
        FindCardMount(card->deviceIdent, factory.GetMounts(), factory.GetVolumeSources());
    if (!mount) {
        m_bModalActive = true;
        MessageBoxIDs(nullptr, this, kCardNotConnectedText, kCaptionString, MB_OK | MB_ICONINFORMATION);
        m_bModalActive = false;
        return false;
    }
    // The drive goes the way of an inserted one (a kind-0 record, value 0).
    HandAcquireRecord(0, std::make_shared<AcquireRecord>(AcquireRecord{0, *mount}));
    return true;
}

void CBrowser::BindSyncCommands() {
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { NewSyncJob(); }, kNewSyncJobCommand);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(CanCreateSyncJob()); }, kNewSyncJobCommand);
    // The job and card settings dialog comes with the synchronisation subsystem.
    for (int command : {kEditSyncJobsCommand, kEditCardSyncCommand})
        Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Enable(false); }, command);
    // What their menu showed runs: a job through the installed launcher (none installed: the jobs
    // cannot start, so they are disabled), a card always.
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) { RunSyncJobCommand(e.GetId()); }, kFirstSyncJobCommand,
         kLastSyncJobCommand);
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) { BrowseSyncCard(e.GetId()); }, kFirstSyncCardCommand,
         kLastSyncCardCommand);
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Enable(GetSyncJobLauncher() != nullptr); }, kFirstSyncJobCommand,
         kLastSyncJobCommand);
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Enable(true); }, kFirstSyncCardCommand, kLastSyncCardCommand);
}
