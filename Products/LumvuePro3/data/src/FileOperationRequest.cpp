// The request record of file operations and the rule of the companion files that travel with
// each item.
#include <sys/stat.h>
#include <wchar.h>

#include "Data/DataManager.h"
#include "Data/FileOperation.h"
#include "Data/Originals.h"
#include "Data/Sidecar.h"
#include "Win/TextCodec.h"

namespace {

std::wstring ExtensionOf(const std::wstring& path) {
    const size_t slash = path.rfind(L'/'), dot = path.rfind(L'.');
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return {};
    return path.substr(dot + 1);
}

bool IsExtension(const std::wstring& path, const wchar_t* extension) {
    return wcscasecmp(ExtensionOf(path).c_str(), extension) == 0;
}

std::wstring WithExtension(const std::wstring& path, const wchar_t* extension) {
    const std::wstring old = ExtensionOf(path);
    const std::wstring stem = old.empty() && (path.empty() || path.back() != L'.') ? path
                                                                                   : path.substr(0, path.size() - old.size() - 1);
    return stem + L"." + extension;
}

void Take(KnownPaths& known, CDataManager* manager, const std::wstring& candidate, CDirRefTable& companions) {
    if (candidate.empty() || known.count(candidate)) return;
    struct stat st {};
    if (::lstat(win::WideToUtf8(candidate).c_str(), &st) != 0) return;
    DirEntryRefCountPtr item = manager->GetDirEntry(candidate);
    if (item.IsNull()) return;
    companions.Add(item);
    known.insert(candidate);
}

FileOperationCallbacks g_installedCallbacks;

}  // namespace

bool FileOperationCallbacks::IsEmpty() const {
    return !createProgress && !hideProgress && !freeProgress && !loadCaption && !reportError && !createConfirmation &&
           !freeConfirmation && !confirm && !readOnlyWarning && !cancelBackgroundWork;
}

void InstallFileOperationCallbacks(const FileOperationCallbacks& callbacks) { g_installedCallbacks = callbacks; }
const FileOperationCallbacks& InstalledFileOperationCallbacks() { return g_installedCallbacks; }

void FindCompanionFiles(KnownPaths& known, const DirEntryRefCountPtr& item, std::wstring& originalsName,
                        CDirRefTable& companions, std::unordered_map<std::wstring, bool>* originalsFolders) {
    CDataManager* manager = item.IsNull() ? nullptr : item->GetDataManager();
    if (!manager) return;
    const std::wstring path = item->GetPath();
    if (IsExtension(path, L"xmp")) return;  // a sidecar has none of its own
    // Cameras write the thumbnail's extension in capitals: the twin is found in either case.
    if (IsExtension(path, L"crw") || IsExtension(path, L"avi"))
        for (const wchar_t* extension : {L"thm", L"THM"}) Take(known, manager, WithExtension(path, extension), companions);
    Take(known, manager, GetXmpSidecarPath(path, manager->UsesRawSidecarRule(path)), companions);
    if (originalsName.empty()) originalsName = COriginalsController::GetOriginalsFolderName();
    const size_t slash = path.rfind(L'/');
    if (slash == std::wstring::npos) return;
    const std::wstring folder = path.substr(0, slash + 1) + originalsName;
    auto isFolder = [&] {
        struct stat st {};
        return ::stat(win::WideToUtf8(folder).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    };
    bool present;
    if (!originalsFolders) {
        present = isFolder();
    } else if (auto it = originalsFolders->find(folder); it != originalsFolders->end()) {
        present = it->second;
    } else {
        present = (*originalsFolders)[folder] = isFolder();
    }
    if (present) Take(known, manager, folder + L"/" + path.substr(slash + 1), companions);
}

bool MayBeCompanionFile(const std::wstring& path) {
    if (IsExtension(path, L"thm") || IsExtension(path, L"xmp")) return true;
    const size_t slash = path.rfind(L'/');
    if (slash == std::wstring::npos || slash == 0) return false;
    const size_t parent = path.rfind(L'/', slash - 1);
    const size_t start = parent == std::wstring::npos ? 0 : parent + 1;
    return path.compare(start, slash - start, COriginalsController::GetOriginalsFolderName()) == 0;
}

bool HasCompanionFiles(CDirRefTable& items) {
    KnownPaths known;
    for (int i = 0; i < items.GetCount(); ++i) known.insert(items.GetAt(i)->GetPath());
    for (int i = 0; i < items.GetCount(); ++i) {
        std::wstring name;
        CDirRefTable scratch;
        FindCompanionFiles(known, items.GetAt(i), name, scratch);
        if (scratch.GetCount() > 0) return true;
    }
    return false;
}

void CFileOperationRequest::SetItems(const CDirRefTable& items) {
    entries.clear();
    for (int i = 0; i < items.GetCount(); ++i) AddEntry(items.GetAt(i));
    companionsGathered = false;
}

void CFileOperationRequest::AddEntry(const DirEntryRefCountPtr& item) {
    if (item.IsNull()) return;
    auto entry = std::make_unique<FileOperationEntry>();
    entry->item = item;
    entries.push_back(std::move(entry));
    companionsGathered = false;
}

void CFileOperationRequest::AddEntryCopy(const FileOperationEntry* entry) {
    if (!entry) return;
    auto copy = std::make_unique<FileOperationEntry>();
    copy->item = entry->item;
    copy->companions = entry->companions;
    entries.push_back(std::move(copy));
    companionsGathered = true;
}

void CFileOperationRequest::AddCompanionFiles() {
    std::wstring originalsName;
    KnownPaths known;
    for (auto& entry : entries) {
        known.insert(entry->item->GetPath());
        entry->companions = CDirRefTable();
    }
    std::unordered_map<std::wstring, bool> originalsFolders;
    for (auto& entry : entries)
        FindCompanionFiles(known, entry->item, originalsName, entry->companions, &originalsFolders);
}

void CFileOperationRequest::EnsureCompanionFiles() {
    if (!companionsGathered && (operation == kFileOpCopy || operation == kFileOpMove || operation == kFileOpDelete ||
                                operation == kFileOpRename))
        AddCompanionFiles();
    companionsGathered = true;
}

void CFileOperationRequest::GetResultItems(bool includeMissing, CDirRefTable* created, CDirRefTable* goneOrItems,
                                           CDirRefTable* replaced) {
    if (operation == kFileOpDelete) {
        if (goneOrItems) *goneOrItems = processed;
        return;
    }
    if (operation == kFileOpShortcut) {
        if (goneOrItems)
            for (auto& entry : entries) goneOrItems->Add(entry->item);
        return;
    }
    // An extraction makes new files as a copy does.
    if (operation != kFileOpCopy && operation != kFileOpMove && operation != kFileOpExtract) return;
    CDataManager* manager = target.IsNull() ? nullptr : target->GetDataManager();
    if (!manager) return;
    auto exists = [](const std::wstring& path) {
        struct stat st {};
        return ::lstat(win::WideToUtf8(path).c_str(), &st) == 0;
    };
    if (created)
        for (const std::wstring& path : createdPaths) {
            if (!includeMissing && !exists(path)) continue;
            DirEntryRefCountPtr item = manager->GetDirEntry(path);
            if (!item.IsNull()) created->Add(item);
        }
    if (goneOrItems && operation == kFileOpMove)
        for (int i = 0; i < processed.GetCount(); ++i)
            if (!exists(processed.GetAt(i)->GetPath())) goneOrItems->Add(processed.GetAt(i));
    if (replaced)
        for (const std::wstring& path : replacedPaths) replaced->Add(manager->GetDirEntry(path));
}
