// The frame's synchronisation jobs and memory cards: the Tools › Synchronisation Jobs menu, New Job
// through the wizard's seam, running a job through the launcher's, and browsing a known card's
// drive. The lists come from the catalog when data is attached and after the frame adds a job;
// the menus read only those lists.
#include "BrowserUI/BrowserSyncCommands.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>

#include "Browser/SyncDevices.h"
#include "BrowserUI/FrameNotices.h"
#include "BrowserUI/SyncJobManager.h"
#include "BrowserUI/SyncJobWizard.h"
#include "Data/AssetStore.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/FolderFactory.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/WindowHelpers.h"
#include "Foundation/ResourceModule.h"
#include "Win/LastError.h"
#include "Win/TextCodec.h"

namespace {

constexpr UINT kCaptionString = 1034;
constexpr UINT kSyncStartFailedText = 1512, kCardNotConnectedText = 15;
constexpr UINT kJobFileFailedText = 1522, kNotSchedulableText = 42;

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

std::vector<CommandRange> CSyncCommands::Commands() const {
    return {{kNewSyncJobCommand, kNewSyncJobCommand}, {kEditSyncJobsCommand, kEditSyncJobsCommand},
            {kEditCardSyncCommand, kEditCardSyncCommand}, {kFirstSyncJobCommand, kLastSyncJobCommand},
            {kFirstSyncCardCommand, kLastSyncCardCommand}};
}

void CSyncCommands::Run(wxCommandEvent& event) {
    const int command = event.GetId();
    if (command == kNewSyncJobCommand) NewSyncJob();
    // What their menu showed runs: a job through the installed launcher, a card always.
    else if (CommandRange{kFirstSyncJobCommand, kLastSyncJobCommand}.Contains(command)) RunSyncJobCommand(command);
    else if (CommandRange{kFirstSyncCardCommand, kLastSyncCardCommand}.Contains(command)) BrowseSyncCard(command);
    else if (command == kEditSyncJobsCommand) ManageSyncJobs(false);
    else if (command == kEditCardSyncCommand) ManageSyncJobs(true);
    else event.Skip();
}

void CSyncCommands::UpdateUI(wxUpdateUIEvent& event) {
    const int command = event.GetId();
    if (command == kNewSyncJobCommand) event.Enable(CanCreateSyncJob());
    else if (command == kEditSyncJobsCommand || command == kEditCardSyncCommand) event.Enable(HasCatalog());
    // Without an installed launcher the jobs cannot start, so they are disabled.
    else if (CommandRange{kFirstSyncJobCommand, kLastSyncJobCommand}.Contains(command))
        event.Enable(GetSyncJobLauncher() != nullptr);
    else event.Enable(true);
}

void CSyncCommands::ReadSyncDevices() {
    jobs_.clear();
    cards_.clear();
    CDataManager* data = host_.DataManager();
    CAssetStore* store = data && data->HasAssetStore() ? data->GetAssetStore() : nullptr;
    std::vector<std::unique_ptr<CDBSyncDeviceRec>> records;
    if (!store || !store->GetSyncDeviceList(records)) return;
    SyncDeviceLists lists = ListSyncDevices(records);
    jobs_ = std::move(lists.jobs);
    cards_ = std::move(lists.cards);
}

bool CSyncCommands::HasCatalog() const {
    CDataManager* data = host_.DataManager();
    return data && data->HasAssetStore();
}

bool CSyncCommands::CanCreateSyncJob() const { return GetSyncJobWizard() && HasCatalog(); }

void CSyncCommands::ManageSyncJobs(bool cards) {
    if (!HasCatalog()) return;
    {
        ModalScope modal(host_);
        CSyncMainSettings manager(host_.Window(), host_.DataManager(),
                                  cards ? CSyncMainSettings::Mode::Cards : CSyncMainSettings::Mode::FolderJobs);
        manager.ShowModal();
    }
    // Names and jobs may have changed: the menus show the catalog as it is now.
    ReadSyncDevices();
}

const SyncJobRecord* CSyncCommands::SyncJobOfMenuCommand(int command) const {
    return SyncJobOfCommand(host_.MenuMaps(), command);
}

bool CSyncCommands::NewSyncJob() {
    const std::shared_ptr<ISyncJobWizard> wizard = GetSyncJobWizard();
    if (!wizard || !CanCreateSyncJob()) return false;
    // The focused pane's first selected item proposes the source when it is a folder.
    std::wstring source;
    const CDirRefTable selected = host_.PaneSelection(host_.ActivePane());
    if (const DirEntryRefCountPtr first = selected.GetCount() > 0 ? selected.GetAt(0) : DirEntryRefCountPtr();
        first && first->IsFolder(true, true))
        source = first->GetPath();
    std::optional<ISyncJobWizard::Job> job;
    {
        ModalScope modal(host_);
        job = wizard->Run(host_.Window(), source, host_.DataManager()->GetAssetStore());
    }
    if (!job) return false;
    CDataManager* data = host_.DataManager();
    CFolderFactory& factory = data->GetFolderFactory();
    const uint32_t signature = DestinationSignature(job->destination, factory.GetMounts(), factory.GetVolumeSources());
    CDBSyncDeviceRec record;
    MakeSyncJobRecord(job->name, std::move(job->settings), signature, record);
    CAssetStore* store = data->GetAssetStore();
    // The catalog's record is the job's master copy: without it there is no job to write or run.
    if (!store || !store->AddSyncDevice(record)) return false;
    ReadSyncDevices();
    const auto stored =
        std::find_if(jobs_.begin(), jobs_.end(), [&](const SyncJobRecord& j) { return j.id == record.ID; });
    if (stored == jobs_.end()) return true;
    const SyncJobRecord added = *stored;
    test_events::Event("sync job added").Add("name", win::WideToUtf8(added.name)).Add("signature", int(signature));
    const std::shared_ptr<SyncJobLauncher> launcher = GetSyncJobLauncher();
    if (launcher) {
        // A job file that was refused (a line break in a folder name) must not run: the program
        // would read an older file of that name, or none.
        if (!launcher->WriteJobFile(added)) {
            ShowSyncMessage(kJobFileFailedText, win::ErrorText(GetLastError()), MB_ICONERROR);
            return true;
        }
        // Without a user service manager the job stays, to be run from its menu entry.
        if (job->schedule && !launcher->ScheduleJob(added) && !launcher->ScheduleError().empty())
            ShowSyncMessage(kNotSchedulableText, launcher->ScheduleError(), MB_ICONWARNING);
    }
    // Its file was just written: the program only starts.
    if (job->runNow && !(launcher && launcher->StartJob(added))) ShowSyncStartFailed();
    return true;
}

void CSyncCommands::ShowSyncMessage(UINT textId, const std::wstring& reason, UINT icon) {
    std::wstring text = LoadResourceString(nullptr, textId);
    if (const size_t slot = text.find(L"%s"); slot != std::wstring::npos) text.replace(slot, 2, reason);
    ModalScope modal(host_);
    MessageBoxCaptionID(nullptr, host_.Window(), text.c_str(), kCaptionString, MB_OK | icon);
}

void CSyncCommands::ShowSyncStartFailed() {
    ModalScope modal(host_);
    MessageBoxIDs(nullptr, host_.Window(), kSyncStartFailedText, kCaptionString, MB_OK | MB_ICONWARNING);
}

bool CSyncCommands::RunSyncJobCommand(int command) {
    // The job its menu showed; an id past the menu's jobs does nothing.
    const SyncJobRecord* shown = SyncJobOfMenuCommand(command);
    if (!shown) return false;
    if (RunSyncJob(*shown)) return true;
    ShowSyncStartFailed();
    return false;
}

bool CSyncCommands::BrowseSyncCard(int command) {
    const SyncJobRecord* card = SyncCardOfCommand(host_.MenuMaps(), command);
    CDataManager* data = host_.DataManager();
    if (!card || !data) return false;
    CFolderFactory& factory = data->GetFolderFactory();
    const std::optional<std::wstring> mount =
        FindCardMount(card->deviceIdent, factory.GetMounts(), factory.GetVolumeSources());
    if (!mount) {
        ModalScope modal(host_);
        MessageBoxIDs(nullptr, host_.Window(), kCardNotConnectedText, kCaptionString, MB_OK | MB_ICONINFORMATION);
        return false;
    }
    // The drive goes the way of an inserted one (a kind-0 record, value 0).
    host_.HandAcquireRecord(0, std::make_shared<AcquireRecord>(AcquireRecord{0, *mount}));
    return true;
}
