/*
 * Keeps the categories and folders that limit a search, together with option flags, and copies
 * them into a search request. Each list is a vector in row order paired with a set of keys that
 * refuses duplicates, so an add or a removal has to touch both. Entries come from single adds,
 * from a saved search or from a stored page state; the last two run through the same add methods
 * with reporting off. A changed marker and a baseline copy of the flags go along with the lists.
 */
#include "BrowserSearch/SearchBasic.h"

#include "BrowserSearch/SavedSearch.h"
#include "BrowserSearch/SavedSearchRun.h"
#include "BrowserSearch/SearchUpdated.h"
#include "Data/DirEntry.h"

void CSearchBasicModel::SetChanged(bool changed) {
    m_changed = changed;
    // Turning the marker off makes the current flags the new baseline, so flags have to be set
    // before this call, as ClearLists does.
    if (!changed) m_baseline = m_flags;
}

void CSearchBasicModel::ClearLists() {
    m_flags = kAllOptions;
    m_categories.clear();
    m_folders.clear();
    m_categoryKeys.clear();
    m_folderPaths.clear();
    SetChanged(false);
}

int CSearchBasicModel::AddCategory(const CCategory* category, bool report) {
    if (!category) return -1;
    // RemoveCategory has to cut the ID to the same 32 bits, or the key would stay in the set and
    // the category could not be added again.
    const uint32_t key = uint32_t(uint64_t(category->GetID()));
    if (m_categoryKeys.count(key)) {
        Refuse(kBasicDuplicateMessage, report);
        return -1;
    }
    m_categoryKeys.insert(key);
    m_categories.push_back(*category);
    m_changed = true;
    return int(m_categories.size()) - 1;
}

int CSearchBasicModel::AddFolder(DirEntryRefCountPtr item, bool report) {
    if (!item) return -1;
    // The shortcut is resolved first so that the exclusion and duplicate tests see its target. A
    // shortcut that leads nowhere is dropped without a message.
    if (item->IsShortcut()) {
        item = item->ResolveShortcut();
        if (!item) return -1;
    }
    if (item->IsExcluded()) {
        Refuse(kBasicExcludedFolderMessage, report);
        return -1;
    }
    // Paths are POSIX paths: two names that differ in letter case are two folders.
    const std::wstring path = item->GetPath();
    if (m_folderPaths.count(path)) {
        Refuse(kBasicDuplicateMessage, report);
        return -1;
    }
    m_folderPaths.insert(path);
    m_folders.push_back(std::move(item));
    m_changed = true;
    return int(m_folders.size()) - 1;
}

namespace {

// The row to select after removing `index`: the same place, or the last row when it was last.
int NextSelection(size_t index, size_t count) {
    // Removing row 2 of three leaves a count of 2 and selects row 1; removing row 0 selects row 0
    // again. An emptied list gives -1.
    if (count == 0) return -1;
    return int(index < count ? index : count - 1);
}

}  // namespace

int CSearchBasicModel::RemoveCategory(size_t index) {
    // An index past the end removes nothing and leaves the changed marker alone.
    if (index >= m_categories.size()) return NextSelection(index, m_categories.size());
    m_categoryKeys.erase(uint32_t(uint64_t(m_categories[index].GetID())));
    m_categories.erase(m_categories.begin() + std::ptrdiff_t(index));
    m_changed = true;
    return NextSelection(index, m_categories.size());
}

int CSearchBasicModel::RemoveFolder(size_t index) {
    if (index >= m_folders.size()) return NextSelection(index, m_folders.size());
    // The key is read from the entry, so it has to go before the entry does.
    m_folderPaths.erase(m_folders[index]->GetPath());
    m_folders.erase(m_folders.begin() + std::ptrdiff_t(index));
    m_changed = true;
    return NextSelection(index, m_folders.size());
}

bool CSearchBasicModel::FillSearch(SearchUpdatedUT& record) const {
    if (m_flags & kBasicCategoryOption) record.flags |= kSearchIncludeSubCategories;
    if (m_flags & kBasicFolderOption) record.flags |= kSearchFolderOption;
    record.categories.insert(record.categories.end(), m_categories.begin(), m_categories.end());
    for (const DirEntryRefCountPtr& folder : m_folders) record.folders.Add(folder);
    // False means that neither list limits the search; the caller then decides whether to search
    // everything.
    return !m_categories.empty() || !m_folders.empty();
}

void CSearchBasicModel::LoadFromSavedSearch(
    const SavedSearch& saved, const std::function<const CCategory*(const std::wstring& path)>& findCategory,
    const std::function<DirEntryRefCountPtr(const std::wstring& path)>& findFolder) {
    ClearLists();
    for (const std::wstring& path : saved.categories)
        if (!path.empty() && findCategory) AddCategory(findCategory(path), false);
    for (const std::wstring& path : saved.folders) {
        if (path.empty() || !findFolder) continue;
        // The data manager keeps the items it made while they are held, also after their folder
        // went from the disk: the disk decides.
        DirEntryRefCountPtr item = findFolder(path);
        if (item && item->Exists(true)) AddFolder(std::move(item), false);
    }
    // ClearLists has reset the flags, so the saved ones go in after it, and before SetChanged
    // takes them as the baseline.
    SetFlags(saved.categoryFlags);
    SetChanged(false);
}

void CSearchBasicModel::SaveState(BasicSearchState& state,
                                  const std::function<bool(bool folder, size_t row)>& selected) const {
    state.changed = IsChanged();
    // An unchanged page stores just the marker. Lists already in the state stay there, and
    // RestoreState does not read them.
    if (!state.changed) return;
    state.flags = m_flags;
    state.categories.clear();
    state.folders.clear();
    for (size_t i = 0; i < m_categories.size(); ++i)
        state.categories.push_back({m_categories[i].GetID(), selected && selected(false, i)});
    for (size_t i = 0; i < m_folders.size(); ++i) state.folders.push_back({m_folders[i], selected && selected(true, i)});
}

void CSearchBasicModel::RestoreState(const BasicSearchState& state,
                                     const std::function<const CCategory*(int64_t id)>& findCategory) {
    if (!state.changed) {
        SetChanged(false);
        return;
    }
    const int32_t flags = state.flags;
    ClearLists();
    SetFlags(flags);
    for (const BasicSearchState::Category& entry : state.categories)
        if (findCategory) AddCategory(findCategory(entry.id), false);
    for (const BasicSearchState::Folder& entry : state.folders) AddFolder(entry.item, false);
    // ClearLists turned the marker off and an add sets it only when it accepts an entry, so a
    // state with empty lists needs this line.
    m_changed = true;
}
