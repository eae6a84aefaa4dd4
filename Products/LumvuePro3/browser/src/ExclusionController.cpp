/*
 * Marks directory entries as excluded or included and works out which folders are excluded by
 * default. Default paths start as plain strings, become entries through the data manager and are
 * kept only if they are folders; ApplyDefaultExclusions then sends each path through
 * ExcludeFolderPath, which sets the flag. For a given set of items, CheckItems answers with the
 * message id of the first obstacle or 0, and SetExclusionWorker sets the flags from a work record.
 * The worker repeats none of those checks, so they have to come before it.
 */
#include "Browser/ExclusionController.h"

#include <algorithm>
#include <cstdlib>
#include <cwctype>
#include <filesystem>
#include <system_error>

#include "Data/AssetStore.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/FolderFactory.h"
#include "Shell/Folders.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

// The home folder among the folder factory's fixed entries: when the user excluded it, the
// system folder is left to the user's own choice.
constexpr int kHomeEntry = 5;

// Links are resolved so that the path names the real folder: where /tmp is a link to /private/tmp,
// the latter is returned. An empty TMPDIR counts as unset. A folder that does not exist cannot be
// resolved and gives an empty string, which DefaultExclusionPaths leaves out.
std::wstring TemporaryFolder() {
    const char* tmp = std::getenv("TMPDIR");
    fs::path folder = tmp && *tmp ? fs::path(tmp) : fs::path("/tmp");
    std::error_code error;
    fs::path canonical = fs::canonical(folder, error);
    return error ? std::wstring() : win::Utf8ToWide(canonical.string());
}

}  // namespace

// False means that the root list could not be read; true with nothing added means that no root of
// this kind had an entry. Matches are added to what items already holds.
bool CatalogRootsOfKind(CDataManager* manager, const std::wstring& kind, CDirRefTable& items) {
    CAssetStore* store = manager ? manager->GetAssetStore() : nullptr;
    std::vector<CDBFolderRootRec> roots;
    if (!store || !store->GetFolderRootList(roots)) return false;
    const auto sameNoCase = [](const std::wstring& a, const std::wstring& b) {
        // The sizes are compared first because this form of std::equal takes b to be at least as
        // long as a.
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
                   return std::towlower(x) == std::towlower(y);
               });
    };
    for (const CDBFolderRootRec& root : roots)
        if (sameNoCase(root.RootType, kind))
            if (const DirEntryRefCountPtr item = manager->GetFolderDirEntry(root.ID, L"")) items.Add(item);
    return true;
}

std::vector<std::wstring> DefaultExclusionPaths() {
    std::vector<std::wstring> paths{L"/usr"};
    if (std::wstring cache = shell::CacheHome(); !cache.empty()) paths.push_back(cache);
    paths.push_back(L"/opt");
    if (std::wstring temp = TemporaryFolder(); !temp.empty()) paths.push_back(temp);
    return paths;
}

void CExclusionController::ExcludeFolderPath(std::wstring& path, CDataManager* manager) {
    // One trailing separator goes, except on the root, as the caller's buffer would lose it.
    if (path.size() > 1 && path.back() == L'/') path.pop_back();
    if (!manager || path.empty()) return;
    if (DirEntryRefCountPtr item = manager->GetDirEntry(path)) item->SetExcluded(true);
}

void CExclusionController::GetDefaultExclusions(CDataManager* manager, CDirRefTable& table) {
    if (!manager) return;
    const std::vector<std::wstring> paths = DefaultExclusionPaths();
    bool homeExcluded = false;
    if (DirEntryRefCountPtr home = manager->GetFolderFactory().GetSpecialEntry(kHomeEntry))
        homeExcluded = home->IsExcluded();
    for (size_t i = 0; i < paths.size(); ++i) {
        // Index 0 is /usr, the first path DefaultExclusionPaths writes. A path put ahead of it
        // there would take over this exemption.
        if (i == 0 && homeExcluded) continue;
        if (DirEntryRefCountPtr item = manager->GetDirEntry(paths[i]); item && item->IsFolder()) table.Add(item);
    }
}

void CExclusionController::ApplyDefaultExclusions(CDataManager* manager) {
    CDirRefTable table;
    GetDefaultExclusions(manager, table);
    for (int i = 0; i < table.GetCount(); ++i) {
        // A named copy is needed, as ExcludeFolderPath takes the string by reference and may
        // shorten it.
        std::wstring path = table.GetAt(i)->GetPath();
        ExcludeFolderPath(path, manager);
    }
}

// The first item that fails decides the answer, so a mixed set is refused as a whole.
uint32_t CExclusionController::CheckItems(const CDirRefTable& items, bool exclude, bool skipChecks) {
    // The table keeps no empty handles: a set without items is the empty-handle case.
    if (items.GetCount() == 0) return IDS_EXCLUSION_NOT_A_FOLDER;
    for (int i = 0; i < items.GetCount(); ++i) {
        const DirEntryRefCountPtr item = items.GetAt(i);
        if (!item) return IDS_EXCLUSION_NOT_A_FOLDER;
        if (!skipChecks) {
            if (!item->CanBeExcluded()) return IDS_EXCLUSION_CANNOT_EXCLUDE;
            const bool excluded = item->IsExcluded();
            if (exclude && excluded) return IDS_EXCLUSION_ALREADY_EXCLUDED;
            if (!exclude && !excluded) return IDS_EXCLUSION_NOT_EXCLUDED;
        }
        // This test stands even with skipChecks. A folder shortcut passes only if its target can
        // be resolved.
        const bool folder = item->IsFolder() || (item->IsFolderShortcut() && item->ResolveFolderShortcut());
        if (!folder) return IDS_EXCLUSION_NOT_A_FOLDER;
    }
    return 0;
}

// The return value is 0 in every case; completion is told through the done flag alone. A linked
// folder gets the same state as its item, so that the two agree.
int CExclusionController::SetExclusionWorker(ExclusionWork* work) {
    for (int i = 0; i < work->items.GetCount(); ++i) {
        const DirEntryRefCountPtr item = work->items.GetAt(i);
        if (!item) continue;
        if (item->HasLinkedFolder())
            if (DirEntryRefCountPtr linked = item->GetLinkedFolder()) linked->SetExcluded(work->exclude != 0);
        item->SetExcluded(work->exclude != 0);
    }
    // Last: the dialog may close and its owner free the record once it sees the flag.
    if (work->done) work->done->store(1, std::memory_order_release);
    return 0;
}
