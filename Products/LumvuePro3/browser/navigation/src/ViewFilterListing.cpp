// What the browse thread hands the view filter: the file-type view settings applied to listed
// items, the ".thm" and ".xmp" sidecars moved aside, and the survivors sorted into the group
// table, large batches on the filter's worker threads.
#include <algorithm>
#include <cwctype>
#include <thread>

#include "BrowserNavigation/ListingWork.h"
#include "BrowserNavigation/ViewFilter.h"
#include "Browser/IBrowser.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/CategoryModel.h"
#include "Data/GroupTable.h"
#include "Options/FileListOptions.h"
#include "Options/Options.h"
#include "Options/TreeOptions.h"

namespace {

// The extension of a name, compared without case.
bool HasExtension(const std::wstring& name, const wchar_t* extension) {
    const size_t dot = name.rfind(L'.');
    if (dot == std::wstring::npos) return false;
    const std::wstring_view ext(name.c_str() + dot + 1);
    const std::wstring_view wanted(extension);
    return ext.size() == wanted.size() &&
           std::equal(ext.begin(), ext.end(), wanted.begin(),
                      [](wchar_t a, wchar_t b) { return std::towlower(a) == std::towlower(b); });
}

bool IsHidden(const DirEntryRefCountPtr& item) {
    const FindData& data = item->GetFindData();
    return (data.attributes & kAttrHidden) || (!data.name.empty() && data.name[0] == L'.');
}

}  // namespace

CViewFilter::FileTypeView CViewFilter::ReadFileTypeView() const {
    FileTypeView view;
    COptions* options = m_frame ? m_frame->GetOptions() : nullptr;
    if (!options) return view;
    {
        auto fileList = options->GetFileListOptions();
        auto lock = fileList.Lock();
        view.all = lock->m_showAllFiles != 0;
        view.images = lock->m_showImageFiles != 0;
        view.media = lock->m_showMediaFiles != 0;
        view.archives = lock->m_showArchiveFiles != 0;
        view.folders = lock->m_showFolders != 0;
        view.hidden = lock->m_showHiddenFiles != 0;
        view.thm = lock->m_showThmFiles != 0;
        view.xmp = lock->m_showXmpFiles != 0;
    }
    bool calendarFilters = false;
    if (auto calendar = options->GetCalendarViewOptions(); !!calendar)
        calendarFilters = calendar.Lock()->m_useFileListFilters != 0;
    // The selection is the user-interface thread's: the browse thread reads what Refresh noted.
    view.calendar = m_listsDateRanges.load(std::memory_order_acquire) && !calendarFilters;
    return view;
}

bool CViewFilter::IsImageItem(const DirEntryRefCountPtr& item) const {
    CDataManager* manager = item->GetDataManager() ? item->GetDataManager() : m_dataManager;
    return !item->IsFolder() && manager && manager->IsImageFile(item->GetName());
}

bool CViewFilter::IsArchiveItem(const DirEntryRefCountPtr& item) {
    DirEntryRefCountPtr target = item;
    if (item->IsShortcut())
        if (DirEntryRefCountPtr resolved = item->ResolveShortcut()) target = resolved;
    return target->IsContainerFile();
}

bool CViewFilter::PassesFileType(const FileTypeView& view, const DirEntryRefCountPtr& item) const {
    if (!item) return false;
    if (view.calendar) return IsImageItem(item) && !IsArchiveItem(item) && (view.hidden || !IsHidden(item));
    if (!view.hidden && IsHidden(item)) return false;
    if (view.all) return true;
    // The data layer knows no media files: the media switch keeps nothing of its own.
    if (view.folders && item->IsFolder(true, true)) return true;
    if (view.archives && IsArchiveItem(item)) return true;
    return view.images && IsImageItem(item) && !IsArchiveItem(item);
}

void CViewFilter::FilterByFileType(const CDirRefTable& source, CDirRefTable& result, CDirRefTable& sidecars,
                                   bool clear) const {
    const FileTypeView view = ReadFileTypeView();
    if (clear) result.RemoveAll();
    CDirRefTable kept;
    for (int32_t i = 0; i < source.GetCount(); ++i)
        if (const DirEntryRefCountPtr item = source.GetAt(i); PassesFileType(view, item)) kept.Add(item);
    const bool thmAside = !view.thm && (view.all || view.images);
    for (int32_t i = 0; i < kept.GetCount(); ++i) {
        const DirEntryRefCountPtr item = kept.GetAt(i);
        const std::wstring name = item->GetName();
        if ((thmAside && HasExtension(name, L"thm")) || (!view.xmp && HasExtension(name, L"xmp")))
            sidecars.Add(item);
        else
            result.Add(item);
    }
}

bool CViewFilter::IsShown(const FileTypeView& view, const DirEntryRefCountPtr& item) const {
    if (!PassesFileType(view, item)) return false;
    const std::wstring name = item->GetName();
    return !(!view.thm && HasExtension(name, L"thm")) && !(!view.xmp && HasExtension(name, L"xmp"));
}

void CViewFilter::ClassifyRange(CDirRefTable& shown, const CDirRefTable& items, int32_t first, int32_t end,
                                const FileTypeView& view) const {
    for (int32_t i = first; i < end; ++i)
        if (const DirEntryRefCountPtr item = items.GetAt(i); IsShown(view, item)) shown.Add(item);
}

void CViewFilter::ClassifyBatch(CGroupTable* groups, const CDirRefTable& items, int32_t) {
    if (!groups || items.GetCount() == 0) return;
    const FileTypeView view = ReadFileTypeView();
    // The tests of each item (a shortcut may be resolved on the disk) run on the workers, part by
    // part; the table takes the survivors on this thread in the listing's order, since its own
    // lock covers the whole of each addition (its grouping included) and workers adding at once
    // would only wait for one another.
    const auto parts = SplitListing(items.GetCount(), int32_t(std::max(1u, std::thread::hardware_concurrency())));
    std::vector<CDirRefTable> shown(parts.size());
    std::vector<std::function<void()>> tasks;
    for (size_t p = 0; p < parts.size(); ++p)
        tasks.emplace_back([this, &shown, &items, &view, p, first = parts[p].first, end = parts[p].second] {
            ClassifyRange(shown[p], items, first, end, view);
        });
    m_pool->Run(tasks);
    for (const CDirRefTable& part : shown) {
        if (!groups->IsGrouped()) {
            groups->AddItemsAsBlock(part);  // one block, in the listing's order
            continue;
        }
        for (int32_t i = 0; i < part.GetCount(); ++i) groups->AddItem(part.GetAt(i));
    }
}

void CViewFilter::Regroup(int32_t a, int32_t b) {
    int32_t field = -1, byID = 0, reverse = 0;
    if (COptions* options = m_frame ? m_frame->GetOptions() : nullptr) {
        auto fileList = options->GetFileListOptions();
        auto lock = fileList.Lock();
        field = lock->m_groupingFieldTag;
        byID = lock->m_groupByID;
        reverse = lock->m_groupReverse;
    }
    // Dates (field 76) group by the chosen granularity; other fields have none.
    const int32_t dateMode = field == 76 ? byID : 0;
    {
        std::lock_guard guard(GroupTableLock());
        if (m_groups) {
            CDirRefTable items;
            m_groups->GetAllItems(items);
            m_groups->RemoveAll();
            m_groups->SetField(field);
            m_groups->SetDateMode(dateMode);
            m_groups->SetDescendingFlag(reverse != 0);
            // One thread: the table's own lock covers each whole addition, grouping included.
            for (int32_t i = 0; i < items.GetCount(); ++i) m_groups->AddItem(items.GetAt(i));
        }
    }
    SortGroups(0, a != 0, b);
}

void CViewFilter::SortGroups(int32_t a, bool post, int32_t wparam) {
    int32_t tag = 4, reverse = 0, groupArchives = 0;
    if (COptions* options = m_frame ? m_frame->GetOptions() : nullptr) {
        auto fileList = options->GetFileListOptions();
        auto lock = fileList.Lock();
        tag = lock->m_sortFieldTag;  // as stored: the own-order override does not apply here
        reverse = lock->m_sortReverse;
        groupArchives = lock->m_groupArchives;
    }
    m_sortOverride = m_ownOrder && a ? 1 : 0;
    {
        std::lock_guard guard(GroupTableLock());
        if (m_groups)
            m_groups->SortGroupItems(m_dataManager, tag, reverse, groupArchives, 1, a, m_singleCategory && a ? 1 : 0, 1);
    }
    if (post && m_list) m_list->PostListChanged(wparam);
}

void CViewFilter::AddListedItems(const CDirRefTable& items) {
    CDirRefTable shown, sidecars;
    FilterByFileType(items, shown, sidecars, true);
    if (shown.GetCount() == 0) return;
    {
        std::lock_guard guard(GroupTableLock());
        for (int32_t i = 0; i < shown.GetCount(); ++i) {
            m_groups->AddItem(shown.GetAt(i));
            if (m_manager) m_manager->AddToListing(shown.GetAt(i));
        }
    }
    if (m_list) m_list->RedrawList();
}

void CViewFilter::SetGroupReverse(bool post, int32_t wparam) {
    int32_t reverse = 0;
    if (COptions* options = m_frame ? m_frame->GetOptions() : nullptr)
        reverse = options->GetFileListOptions().Lock()->m_groupReverse;
    {
        std::lock_guard guard(GroupTableLock());
        if (m_groups) m_groups->SetDescending(reverse != 0);
    }
    if (post && m_list) m_list->PostListChanged(wparam);
}

void CViewFilter::ClearOwnOrder() {
    m_ownOrder = 0;
    if (m_singleCategory) {
        if (m_categories.empty() || !m_dataManager) return;
        CCategoryModel model(m_dataManager);
        CDBCategoryRec record;
        if (model.GetCategoryInfo(m_categories.front().GetID(), record) != 1) return;
        record.Attributes &= ~8;  // the category's own order
        model.EditCategory(record);
        return;
    }
    {
        std::lock_guard guard(GroupTableLock());
        if (m_groups->GetTotalItemCount(true) == 0) return;
    }
    // The listed folder forgets its own order and its remembered sort, and the options' sort
    // applies to it again (a listing that came in its own order no longer overrides them).
    if (IsSingleFolderMode())
        if (const DirEntryRefCountPtr folder = m_folders.GetAt(0)) folder->SetFolderTypeFlag(false);
    SetFolderSort(-1, false);
    m_sortOverride = 0;
}
