// The browse routines: folder listings with their filters, the synchronous browses and folder
// scans, the master list's reuse between browses, and the view callbacks.
#include <cwctype>

#include "Data/BrowseAndScanManager.h"
#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/DirEntry.h"
#include "Data/GroupTable.h"
#include "Data/MetadataValue.h"
#include "Data/VirtualFolder.h"

namespace {

std::mutex g_viewLock;
BrowseViewCallbacks g_view;

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) c = wchar_t(std::towlower(wint_t(c)));
    return text;
}

// The extension of a path from its last dot, lower case; empty without one.
std::wstring ExtensionOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L'/');
    const size_t dot = path.find_last_of(L'.');
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return {};
    return Lower(path.substr(dot));
}

bool IsImage(const DirEntryRefCountPtr& item) {
    CDataManager* manager = item->GetDataManager();
    return !item->IsFolder() && manager && manager->IsImageFile(item->GetName());
}

bool IsDesktop(const DirEntryRefCountPtr& folder) {
    CDataManager* manager = folder->GetDataManager();
    if (!manager) return false;
    const DirEntryRefCountPtr desktop = manager->GetFolderFactory().GetSpecialEntry(CFolderFactory::kDesktopEntry);
    return desktop && desktop.GetPointer() == folder.GetPointer();
}

// Whether a listed child stays, by the listing options. Archives and media files are not
// told apart from other files yet, so no child counts as a container or a media file.
bool Keeps(const DirEntryRefCountPtr& child, const CBrowseParam& param, bool deliver, const ExtensionSet& extensions) {
    if (param.acceptEverything) return true;
    // The extension is read only where it decides: a listing of thousands asks this of each child.
    const auto inSet = [&] { return !extensions.empty() && extensions.contains(ExtensionOf(child->GetPath())); };
    if (param.extensionFilter) return child->IsFolder() || inSet();
    if (!param.imagesOnly) return true;
    if (IsImage(child) && (!deliver || param.shortcuts || !child->IsShortcut())) return true;
    return inSet();
}

// A folder shown in its custom order sorts by the places its items keep in the catalog, which a
// fresh listing has not read: they are read here, on the browse thread, before the list sorts.
void ReadCustomOrderPlaces(const DirEntryRefCountPtr& folder, const CDirRefTable& items) {
    constexpr int32_t kCustomOrderField = 2;
    int32_t sort = -1;
    bool descending = false;
    if (!folder->GetFolderSort(sort, descending, true) || sort != kCustomOrderField) return;
    for (int32_t i = 0; i < items.GetCount(); ++i) {
        const DirEntryRefCountPtr& item = items.GetAt(i);
        MetadataValue place;
        if (item && !item->IsFolder()) item->GetMetadataValue(kCustomOrderField, place, 1, false);
    }
}

void ShowNoSuchFolder(const std::wstring& path, bool quiet) {
    if (quiet) return;
    if (const auto show = GetDataManagerHooks().ShowMessage) show(kMessageNoSuchFolder, path);
}

}  // namespace

void CBrowseAndScanManager::SetViewCallbacks(const BrowseViewCallbacks& callbacks) {
    std::lock_guard guard(g_viewLock);
    g_view = callbacks;
}

BrowseViewCallbacks CBrowseAndScanManager::GetViewCallbacks() {
    std::lock_guard guard(g_viewLock);
    return g_view;
}

void CBrowseAndScanManager::SetViewCallbackContexts(void* const contexts[5]) {
    for (int i = 0; i < 5; ++i) m_viewContexts[i] = contexts[i];
}

int32_t CollectFolderItems(const DirEntryRefCountPtr& folder, const CBrowseParam& param, const CScanParam* scan,
                           const std::shared_ptr<CBrowseScanTask>& task, CDirRefTable* out,
                           std::wstring& remembered, const ExtensionSet& extensions) {
    if (!folder) return task->IsCancelled() ? 0 : 1;
    const std::wstring path = folder->GetPath();
    if (!remembered.empty() && Lower(remembered) == Lower(path)) return 1;
    if (IsDesktop(folder)) remembered = path;

    const std::shared_ptr<CVirtualFolder> listing = folder->GetFolder();
    CDirRefTable children;
    if (listing) listing->ListItems(children, false, false, task->GetCancelFlag());
    const bool deliver = task->GetDeliver();
    CDirRefTable kept;
    // Room for every child at once: grown in steps, a large folder's table is copied over and over.
    CDirRefTable& into = out ? *out : kept;
    into.Reserve(into.GetCount() + children.GetCount());
    for (int32_t i = 0; i < children.GetCount() && !task->IsCancelled(); ++i) {
        const DirEntryRefCountPtr child = children.GetAt(i);
        if (child && Keeps(child, param, deliver, extensions)) into.Add(child);
    }
    if (task->IsCancelled()) return 0;
    if (!out && kept.GetCount() > 0 && scan) {
        task->SetItems(kept);
        CBrowseAndScanManager::ScannerThreadFunc(new CScanThreadParam(*scan, task, folder->GetDataManager()));
    }
    if (param.recursive) {
        for (int32_t i = 0; i < children.GetCount() && !task->IsCancelled(); ++i) {
            const DirEntryRefCountPtr child = children.GetAt(i);
            if (child && child->IsFolder() && !child->IsShortcut())
                CollectFolderItems(child, param, scan, task, out, remembered, ExtensionSet());
        }
    }
    return task->IsCancelled() ? 0 : 1;
}

int32_t CBrowseAndScanManager::BrowseEntry(const DirEntryRefCountPtr& folder, CDirRefTable* out,
                                           CThreadStore::QuitPtr quit, const CBrowseParam& options, bool quiet,
                                           const ExtensionSet& extensions) {
    if (!folder) {
        ShowNoSuchFolder({}, quiet);
        return 1;
    }
    const auto task = CBrowseScanTask::Create(folder->GetDataManager(), nullptr, CBrowseScanTask::kReportByID, nullptr);
    task->SetQuitHandle(std::move(quit));
    task->SetScanKind(1);
    task->SetDeliver(true, false);
    CBrowseParam param = options;
    param.browseKind = kBrowseFolders;
    std::wstring remembered;
    return CollectFolderItems(folder, param, nullptr, task, out, remembered, extensions);
}

int32_t CBrowseAndScanManager::BrowsePath(CDataManager* manager, const std::wstring& path, CDirRefTable* out,
                                          CThreadStore::QuitPtr quit, const CBrowseParam& options, bool quiet,
                                          const ExtensionSet& extensions) {
    const DirEntryRefCountPtr folder = manager ? manager->GetDirEntry(path) : DirEntryRefCountPtr();
    if (!folder) {
        ShowNoSuchFolder(path, quiet);
        return 1;
    }
    return BrowseEntry(folder, out, std::move(quit), options, quiet, extensions);
}

int32_t CBrowseAndScanManager::ScanFolders(const CBrowseParam& param, const CScanParam* scan,
                                           const BrowseWindow* window, CThreadStore::QuitPtr quit) {
    const auto task = CBrowseScanTask::Create(m_manager, nullptr, CBrowseScanTask::kReportByHandle, window);
    task->SetQuitHandle(std::move(quit));
    task->SetScanKind(1);
    task->SetDeliver(true, false);
    task->MarkBrowsing();
    int32_t result = 1;
    for (int32_t i = 0; i < param.folders.GetCount() && !task->IsCancelled(); ++i) {
        std::wstring remembered;
        result = CollectFolderItems(param.folders.GetAt(i), param, scan, task, nullptr, remembered, ExtensionSet());
    }
    task->BrowserEnd(false);
    return task->IsCancelled() ? 0 : result;
}

void CBrowseAndScanManager::RescanMasterList(const CScanParam* param, const BrowseWindow* window) {
    if (!param) return;
    const TaskPtr task = MakeTask(CBrowseScanTask::kReportByID, window, true);
    task->SetScanKind(3);
    task->SetDeliver(true, false);
    CBrowserThreadParam record(this, CBrowseParam(), param);
    record.displayInfo = param->displayInfo;
    record.task = task;
    GetRoutines().group(record);
    StartScanForTask(param, task.get());
}

CDirRefTable CBrowseAndScanManager::GetListedItems() {
    std::lock_guard guard(m_listLock);
    CDirRefTable all;
    for (const auto& entry : m_master)
        for (int32_t i = 0; i < entry->items.GetCount(); ++i) all.Add(entry->items.GetAt(i));
    return all;
}

CDirRefTable CBrowseAndScanManager::KeepListings(const CDirRefTable& folders, bool clear) {
    std::lock_guard guard(m_listLock);
    if (clear || m_master.empty() || !m_master.front()->folder) {
        m_master.clear();
        return folders;
    }
    // Entries of folders asked for again stay as they are; the others go.
    std::vector<std::unique_ptr<MasterListItem>> kept;
    CDirRefTable toList;
    for (int32_t i = 0; i < folders.GetCount(); ++i) {
        const DirEntryRefCountPtr folder = folders.GetAt(i);
        bool listed = false;
        for (auto& entry : m_master) {
            if (entry && folder && entry->folder.GetPointer() == folder.GetPointer()) {
                kept.push_back(std::move(entry));
                listed = true;
                break;
            }
        }
        if (!listed) toList.Add(folder);
    }
    m_master = std::move(kept);
    return toList;
}

// Browse kind 0: the folders not listed already, each into a master-list entry, then grouping.
int32_t FolderBrowse(CBrowserThreadParam& param) {
    CBrowseScanTask& task = *param.task;
    CBrowseAndScanManager& manager = *param.manager;
    const CDirRefTable toList = manager.KeepListings(param.folders, param.clear != 0);
    for (int32_t i = 0; i < toList.GetCount(); ++i) {
        if (task.IsCancelled()) return 0;
        DirEntryRefCountPtr folder = toList.GetAt(i);
        if (!folder) continue;
        if (folder->IsShortcut()) {
            if (DirEntryRefCountPtr target = folder->ResolveShortcut()) folder = target;
        }
        const std::shared_ptr<CVirtualFolder> listing = folder->GetFolder();
        CDirRefTable items;
        if (listing && !listing->ListItems(items, false, false, task.GetCancelFlag())) continue;
        if (task.IsCancelled()) return 0;
        ReadCustomOrderPlaces(folder, items);
        manager.SetListing(toList.GetAt(i), items);
    }
    return CBrowseAndScanManager::GetRoutines().group(param);
}

// Browse kind 2: every folder listed and catalogued at once.
int32_t FolderScan(CBrowserThreadParam& param) {
    std::wstring remembered;
    for (int32_t i = 0; i < param.folders.GetCount() && !param.task->IsCancelled(); ++i) {
        remembered.clear();
        CollectFolderItems(param.folders.GetAt(i), param, param.scanParam.get(), param.task, nullptr, remembered,
                           ExtensionSet());
    }
    return param.task->IsCancelled() ? 0 : 1;
}

// The grouping step: every master-list entry into a new group table by the display info's
// primary field (its two values: the date mode and descending). The view's group callback takes
// the entries when installed; otherwise the items go into the table here. The view's take-groups
// callback owns the table from then on (without one it goes), and the task gets the grouped items
// for the scan that follows.
int32_t GroupingStep(CBrowserThreadParam& param) {
    CBrowseScanTask& task = *param.task;
    CBrowseAndScanManager& manager = *param.manager;
    const CFileListDisplayInfo& info = param.displayInfo;
    auto groups = std::make_unique<CGroupTable>(info.primaryGroupField, info.primaryGroupValues[0],
                                                info.primaryGroupValues[1] != 0);
    const BrowseViewCallbacks view = CBrowseAndScanManager::GetViewCallbacks();
    CDirRefTable listed = manager.GetListedItems();
    if (task.IsCancelled()) return 0;
    if (view.group) {
        view.group(manager.GetViewCallbackContext(0), groups.get(), &listed, 0);
    } else if (!groups->IsGrouped()) {
        groups->AddItemsAsBlock(listed);
    } else {
        for (int32_t i = 0; i < listed.GetCount() && !task.IsCancelled(); ++i) groups->AddItem(listed.GetAt(i));
    }
    if (task.IsCancelled()) return 0;
    CDirRefTable items;
    groups->GetAllItems(items);
    if (view.takeGroups) view.takeGroups(manager.GetViewCallbackContext(4), groups.release());
    if (task.IsCancelled()) return 0;
    task.SetItems(items);
    return 1;
}
