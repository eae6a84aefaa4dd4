/*
 * Holds the state of one import: its source, folder and naming choices, progress, errors and
 * imported items. The file list, the category tree and the sync device id are worked out on first
 * request, each under its own lock, and then reused. Progress, the current item and the end of the
 * import go out to observers as short-lived update objects. Managers and options are borrowed from
 * the browser frame, so without a frame those getters answer null. The card's sync record is
 * looked up by volume serial and added when the catalog has none.
 */
#include "Import/ImportSession.h"

#include <algorithm>

#include "AppInterface/ILumvueApp.h"
#include "Browser/IBrowser.h"
#include "Browser/SyncDevices.h"
#include "Data/AssetStore.h"
#include "Data/DataManager.h"
#include "Foundation/ResourceModule.h"
#include "Win/WidePath.h"
#include "Win/WinTime.h"

namespace {

// A card's record carries 255 in both kind bytes (a job 1 and 255).
constexpr uint8_t kCardKind = 255;

// Compared as a byte, because 255 is outside the values a job's record uses.
bool IsCardKind(DBTriState flag) { return uint8_t(flag) == kCardKind; }

// Made once under `lock` by whichever caller comes first; the others take what it made.
template <class T, class Make>
T* MakeOnce(std::atomic<T*>& slot, std::mutex& lock, Make make) {
    // The acquire pairs with the release store below: a caller that sees the pointer here also
    // sees the finished object, without taking the lock.
    if (T* made = slot.load(std::memory_order_acquire)) return made;
    std::lock_guard guard(lock);
    // Another caller may have made the object while this one waited for the lock.
    if (T* made = slot.load(std::memory_order_relaxed)) return made;
    // Runs with the lock held, so make must not come back to the same getter. A null result leaves
    // the slot null, and the next call tries again.
    T* made = make();
    slot.store(made, std::memory_order_release);
    return made;
}

}  // namespace

CImportSession::CImportSession(IBrowser* frame, const wchar_t* sourcePath, FileListFactory fileLists)
    : m_frame(frame), m_sourcePath(sourcePath ? sourcePath : L""), m_fileLists(std::move(fileLists)) {
    // Taken once, in UTC, so the date stays the same however long the import runs.
    GetSystemTime(&m_fixedDate);
}

// The controller goes first: it lists the source through this session.
CImportSession::~CImportSession() {
    m_controllerOwned.reset();
    m_categoryTreeOwned.reset();
}

// The session keeps ownership and callers borrow the pointer. Null means there is no factory or it
// made nothing.
IImportFileList* CImportSession::GetFileListController() {
    return MakeOnce(m_controller, m_controllerLock, [this]() -> IImportFileList* {
        if (!m_fileLists) return nullptr;
        m_controllerOwned = m_fileLists(*this);
        return m_controllerOwned.get();
    });
}

CCategoryTree* CImportSession::GetCategoryTree() {
    return MakeOnce(m_categoryTree, m_categoryTreeLock, [this]() -> CCategoryTree* {
        ILumvueApp* app = GetLumvueApp();
        CDataManager* manager = GetDataManager();
        if (!app || !manager) return nullptr;
        m_categoryTreeOwned = app->GetCategoryTree(manager, true);
        return m_categoryTreeOwned.get();
    });
}

// A negative id means not known. A failed lookup leaves it negative, so the next call searches
// again.
int64_t CImportSession::GetSyncDeviceId() {
    if (const int64_t id = m_syncDeviceId.load(std::memory_order_acquire); id >= 0) return id;
    std::lock_guard guard(m_syncDeviceLock);
    // FindOrAddSyncDevice takes no lock itself; this one keeps two threads from each adding a
    // record for the same card.
    if (m_syncDeviceId.load(std::memory_order_relaxed) < 0) FindOrAddSyncDevice();
    return m_syncDeviceId.load(std::memory_order_relaxed);
}

int CImportSession::GetBackupFolder(std::wstring& out) const {
    if (m_backupFolder.empty()) return 0;
    out = m_backupFolder;
    return 1;
}

int CImportSession::GetRenameTemplate(std::wstring& out) const {
    if (m_renameTemplate.empty()) return 0;
    out = m_renameTemplate;
    return 1;
}

void CImportSession::SetSubfolder(const wchar_t* text, int isDate, int mode) {
    m_subfolderTemplate = text ? text : L"";
    m_subfolderIsDate = isDate;
    m_subfolderMode = mode;
}

int CImportSession::GetSubfolder(std::wstring& out, int* isDate) const {
    // In the source path mode an empty template is still a valid answer: the call returns 1 with
    // out empty.
    if (m_subfolderTemplate.empty() && m_subfolderMode != kSubfolderSourcePath) return 0;
    out = m_subfolderTemplate;
    if (isDate) *isDate = m_subfolderIsDate;
    return 1;
}

CDataManager* CImportSession::GetDataManager() const { return m_frame ? m_frame->GetDataManager() : nullptr; }
COptions* CImportSession::GetOptions() const { return m_frame ? m_frame->GetOptions() : nullptr; }
CBrowseAndScanManager* CImportSession::GetBrowseAndScanManager() const {
    return m_frame ? m_frame->GetBrowseManager() : nullptr;
}
CImageCache* CImportSession::GetImageCache() const { return m_frame ? m_frame->GetImageCache() : nullptr; }

// Cancelling is a request: long loops such as BuildAllPairs poll this and stop by themselves.
int CImportSession::IsCancelled() {
    std::lock_guard guard(m_cancelLock);
    return m_cancelRequested;
}

void CImportSession::Cancel() {
    std::lock_guard guard(m_cancelLock);
    m_cancelRequested = 1;
}

void CImportSession::SetProgress(uint64_t done, uint64_t total) {
    m_bytesTotal = total;
    // Clamped so that observers do not see more than the total: 120 of 100 is reported as 100 of
    // 100.
    m_bytesDone = std::min(done, total);
    // The update is a local object, so its address holds only while NotifyObservers runs.
    ImportProgressUT update(m_bytesDone, m_bytesTotal);
    NotifyObservers(&update);
}

uint64_t CImportSession::GetProgress(uint64_t* total) const {
    if (total) *total = m_bytesTotal;
    return m_bytesDone;
}

void CImportSession::SetFinished() {
    // Set before the notification, so an observer that reads the flag already finds it set.
    m_finished.store(1, std::memory_order_release);
    ImportFinishedUT update;
    NotifyObservers(&update);
}

void CImportSession::NotifyCurrentItem(int index) {
    ImportCurrentItemUT update(index);
    NotifyObservers(&update);
}

void CImportSession::SetCurrentItem(int index) {
    IImportFileList* controller = GetFileListController();
    // Without a controller the current item is emptied rather than left at the previous one.
    m_currentItem = controller ? controller->GetItem(index) : DirEntryRefCountPtr();
}

void CImportSession::Pause() {
    // With no task the paused flag stays as it is.
    if (!m_task) return;
    m_paused = 1;
    m_task->Pause();
}

void CImportSession::Resume() {
    if (!m_task) return;
    m_paused = 0;
    m_task->Resume();
}

void CImportSession::AddError(const wchar_t* text) { m_errors.emplace_back(text ? text : L""); }

void CImportSession::AddImportedItem(const DirEntryRefCountPtr& item) { m_importedItems.Add(item); }

DirEntryRefCountPtr CImportSession::GetLastImportedItem() const {
    return m_importedItems.GetAt(m_importedItems.GetCount() - 1);
}

// Keeps each parent folder once, in the order in which it first appears.
void CImportSession::AddDestinationFolderOf(const DirEntryRefCountPtr& item) {
    if (!item) return;
    const std::wstring folder = win::WideOfPath(win::PathOfWide(item->GetPath()).parent_path());
    if (std::find(m_destinationFolders.begin(), m_destinationFolders.end(), folder) == m_destinationFolders.end())
        m_destinationFolders.push_back(folder);
}

// Uses the mounts the data manager knows, or reads the mount entries when there is no manager. The
// number is written signed, so 3000000000 becomes -1294967296; an empty text means the volume has
// no identity.
std::wstring CImportSession::GetSourceVolumeSerial() {
    CDataManager* manager = GetDataManager();
    const uint32_t serial =
        manager ? DestinationSignature(m_sourcePath, manager->GetFolderFactory().GetMounts(),
                                       manager->GetFolderFactory().GetVolumeSources())
                : DestinationSignature(m_sourcePath, ReadMountEntries());
    // Every volume without identity answers 0: one record for them all would mix their files.
    if (serial == 0) return {};
    // Signed, as the catalog's other sync records store a serial.
    return std::to_wstring(int32_t(serial));
}

void CImportSession::FindOrAddSyncDevice() {
    // Reset first, so that the early returns below leave the id unknown.
    m_syncDeviceId.store(-1, std::memory_order_release);
    const std::wstring serial = GetSourceVolumeSerial();
    CDataManager* manager = GetDataManager();
    CAssetStore* store = manager ? manager->GetAssetStore() : nullptr;
    if (serial.empty() || !store) return;
    std::vector<std::unique_ptr<CDBSyncDeviceRec>> records;
    // A list that cannot be read may hold the record: adding one then would make a second.
    if (!store->GetSyncDeviceList(records)) return;
    bool found = false;
    int64_t id = -1;
    for (const std::unique_ptr<CDBSyncDeviceRec>& record : records) {
        // The serial alone is not enough: a job's record may carry the same identity, but not 255
        // in both kind bytes.
        if (!record || record->DeviceIdent != serial || !IsCardKind(record->IsPush) || !IsCardKind(record->IsPull))
            continue;
        // The search goes on after a match, so of several matching records the last one gives the
        // id.
        found = true;
        id = record->ID;
    }
    if (!found) {
        CDBSyncDeviceRec record;
        record.IsPush = DBTriState(kCardKind);
        record.IsPull = DBTriState(kCardKind);
        record.Name = LoadResourceStringOr(nullptr, kSyncDeviceNameText, L"Memory card %s");
        // Replaced by hand, so a resource text without the placeholder is used as it stands.
        if (const size_t at = record.Name.find(L"%s"); at != std::wstring::npos) record.Name.replace(at, 2, serial);
        record.DeviceIdent = serial;
        // A failed add leaves the id at -1, and a later GetSyncDeviceId tries again.
        if (!store->AddSyncDevice(record)) return;
        id = record.ID;
    }
    // Stored last, once the record is in the catalog; it pairs with the acquire load in
    // GetSyncDeviceId, which reads without the lock.
    m_syncDeviceId.store(id, std::memory_order_release);
}
