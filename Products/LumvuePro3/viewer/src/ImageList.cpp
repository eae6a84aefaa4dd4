/*
 * Keeps the viewer's ordered list of items with a current index, fills it from paths or ready
 * tables, and works out which index a navigation step leads to. OpenFiles resolves paths through
 * an IImageListSource, for which DataManagerImageSource uses the file system and the data manager.
 * OpenFiles and ComputeTarget only return an index; the move itself is made by SetCurrent. Random
 * stepping relies on a shuffled list of indices, so methods that change the items discard it and
 * ComputeTarget builds it again when needed.
 */
#include "Viewer/ImageList.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/VirtualFolder.h"
#include "Win/CrtRandom.h"
#include "Win/TextCodec.h"
#include "Win/UriList.h"
#include "Win/WinTime.h"
#include "Win/WidePath.h"

namespace {
constexpr int32_t kSortByName = 4;

// Appends `items` without their empty handles.
void AppendItems(CDirRefTable& into, const CDirRefTable& items) {
    for (int i = 0; i < items.GetCount(); ++i)
        if (DirEntryRefCountPtr item = items.GetAt(i)) into.Add(item);
}
}  // namespace

OpenFilesRequest CommandLineRequest(const std::vector<std::wstring>& files, bool handedOver, int add, int viewAll,
                                    int viewAllOption) {
    OpenFilesRequest request;
    for (const std::wstring& file : files) {
        const std::filesystem::path path = win::PathOfWide(file);
        std::error_code error;
        // Relative paths and folders are dropped. The error_code overload keeps a failed lookup
        // from throwing, so a missing file passes here and is left for Resolve to reject.
        if (!path.is_absolute() || std::filesystem::is_directory(path, error)) continue;
        request.paths.push_back(file);
    }
    // Only files handed over with add equal to 1 join the existing list; in other cases they
    // replace it.
    request.insertMode = handedOver && add == 1 ? kInsertAfter : kInsertReplace;
    // A negative viewAll means the command line did not say, so the stored option decides. An
    // explicit 0 overrides an option that is on.
    const int all = viewAll >= 0 ? viewAll : viewAllOption;
    if (all != 0) request.flags |= kOpenFilesViewAll;
    return request;
}

std::vector<std::wstring> LocalPathsFromUriList(const std::string& text) { return win::ReadUriList(text).files; }

DirEntryRefCountPtr DataManagerImageSource::Resolve(const std::wstring& path) {
    // Outside input: the path must name something that exists now.
    std::error_code error;
    if (path.empty() || !std::filesystem::exists(win::PathOfWide(path), error)) return {};
    return m_manager.GetDirEntry(path);
}

// Lists the pictures beside the item, sorted by name. False means no folder could be found, and
// OpenFiles then adds the item alone.
bool DataManagerImageSource::FolderItems(const DirEntryRefCountPtr& item, CDirRefTable& items) {
    if (!item) return false;
    std::shared_ptr<CVirtualFolder> folder = item->GetParentFolder();
    if (!folder) {
        const std::filesystem::path parent = win::PathOfWide(item->GetPath()).parent_path();
        if (parent.empty()) return false;
        folder = m_manager.MakeFolderObject(win::WideOfPath(parent));
    }
    if (!folder) return false;
    CDirRefTable listed;
    folder->ListItems(listed, false, false, nullptr);
    // The viewer shows pictures: the folder's subfolders and other files stay out; the file
    // asked for is always taken.
    bool found = false;
    for (int i = 0; i < listed.GetCount(); ++i) {
        DirEntryRefCountPtr child = listed.GetAt(i);
        if (!child || child->IsFolder()) continue;
        const bool same = child->IsSameItem(*item.GetPointer());
        if (!same && !m_manager.IsImageFile(child->GetName())) continue;
        found = found || same;
        // The caller's own handle goes in for the matching child, so OpenFiles finds its start
        // item by comparing handles.
        items.Add(same ? item : child);
    }
    // The listing may lack the requested file, so it is added before the sort puts it in its
    // place.
    if (!found) items.Add(item);
    items.Sort(&m_manager, kSortByName, 0, 0, 0, 0, 0, 1);
    return true;
}

ImageList::ImageList() : m_seed([] { return uint32_t(::GetTickCount()); }) {}

DirEntryRefCountPtr ImageList::GetAt(int index) const { return m_items.GetAt(index); }

// An index out of range becomes 0 and not the nearest end: 9 in a list of 5 selects the first
// item. An empty list also gives 0.
void ImageList::SetCurrent(int index) { m_nCurrent = index >= 0 && index < GetCount() ? index : 0; }

DirEntryRefCountPtr ImageList::GetCurrentDirEntry() const {
    // A burn-basket item would resolve to the item it stands for; the viewer's list holds none yet.
    return m_items.GetAt(m_nCurrent);
}

int ImageList::IndexOf(const DirEntryRefCountPtr& item) const {
    if (!item) return -1;
    for (int i = 0; i < GetCount(); ++i) {
        const DirEntryRefCountPtr held = m_items.GetAt(i);
        if (held == item || held->IsSameItem(*item.GetPointer())) return i;
    }
    return -1;
}

// The current index keeps its number. With 3 current, removing index 1 leaves 3 naming the item
// that was at 4, so callers set it again where that matters.
bool ImageList::RemoveAt(int index) {
    if (index < 0 || index >= GetCount()) return false;
    m_items.RemoveAt(index);
    FreeRandomOrder();
    return true;
}

void ImageList::Clear() {
    m_items = CDirRefTable();
    m_nCurrent = 0;
    FreeRandomOrder();
}

// The start index counts from the beginning of the whole list, even when the items are appended to
// existing ones.
void ImageList::OpenItems(const CDirRefTable& items, int start, bool clearFirst) {
    if (clearFirst) m_items = CDirRefTable();
    AppendItems(m_items, items);
    FreeRandomOrder();
    SetCurrent(std::max(start, 0));
}

void ImageList::InsertAt(int index, const DirEntryRefCountPtr& item) {
    if (!item) return;
    m_items.InsertAt(std::clamp(index, 0, GetCount()), item);
    FreeRandomOrder();
}

// Collects the resolved items first and merges them afterwards, so the position of the start item
// is counted within the additions and shifted at the end. Only Clear touches the current index
// here.
int ImageList::OpenFiles(const OpenFilesRequest& request, IImageListSource& source) {
    if (request.insertMode == kInsertReplace) Clear();
    CDirRefTable added;
    int startInAdded = -1;
    for (size_t p = 0; p < request.paths.size(); ++p) {
        const DirEntryRefCountPtr item = source.Resolve(request.paths[p]);
        if (!item) continue;  // a path that does not resolve is skipped
        const bool isStart = int(p) == request.start;
        // A first guess that holds when the item is added alone; with its folder expanded, the
        // loop below corrects it to the item's sorted position.
        if (isStart) startInAdded = added.GetCount();
        CDirRefTable folderItems;
        if ((request.flags & kOpenFilesViewAll) && source.FolderItems(item, folderItems)) {
            for (int i = 0; i < folderItems.GetCount(); ++i) {
                const DirEntryRefCountPtr child = folderItems.GetAt(i);
                if (!child) continue;
                if (isStart && (child == item || child->IsSameItem(*item.GetPointer()))) startInAdded = added.GetCount();
                added.Add(child);
            }
        } else {
            added.Add(item);
        }
    }
    int start = -1;
    if (request.insertMode == kInsertBefore || request.insertMode == kInsertAfter) {
        // The clamp covers an empty list, where inserting after index 0 would otherwise ask for
        // position 1.
        const int at = std::clamp(request.insertMode == kInsertBefore ? m_nCurrent : m_nCurrent + 1, 0, GetCount());
        CDirRefTable merged;
        for (int i = 0; i < at; ++i) merged.Add(m_items.GetAt(i));
        const int before = merged.GetCount();
        AppendItems(merged, added);
        for (int i = at; i < GetCount(); ++i) merged.Add(m_items.GetAt(i));
        m_items = merged;
        // With 5 items, current 2 and insertion after it, three items precede the additions; a
        // start at 1 within them becomes 4.
        if (startInAdded >= 0) start = before + startInAdded;
    } else {
        const int before = GetCount();
        AppendItems(m_items, added);
        if (startInAdded >= 0) start = before + startInAdded;
    }
    if (start < 0 || start >= GetCount()) start = 0;
    FreeRandomOrder();
    return start;
}

bool ImageList::IsQualifying(const Qualifies& qualifies, const DirEntryRefCountPtr& item) {
    return item && (!qualifies || qualifies(item));
}

// When nothing qualifies this falls back to 0, and LastTarget to the last index, so the result
// alone does not prove a match.
int ImageList::FirstTarget(bool modes, const Qualifies& qualifies) const {
    if (!modes) return 0;
    for (int i = 0; i < GetCount(); ++i)
        if (IsQualifying(qualifies, m_items.GetAt(i))) return i;
    return 0;
}

int ImageList::LastTarget(bool modes, const Qualifies& qualifies) const {
    if (!modes) return GetLast();
    for (int i = GetLast(); i >= 0; --i)
        if (IsQualifying(qualifies, m_items.GetAt(i))) return i;
    return GetLast();
}

int ImageList::NthQualifying(int n, const Qualifies& qualifies) const {
    if (n < 0) return -1;
    // The count advances only for qualifying items, because the right side of the && is skipped
    // for others. With items 2 and 5 qualifying, n of 1 gives 5.
    for (int i = 0, seen = 0; i < GetCount(); ++i)
        if (IsQualifying(qualifies, m_items.GetAt(i)) && seen++ == n) return i;
    return -1;
}

// Not const, since random stepping may build the order. The random directions ignore modes and
// qualifies.
int ImageList::ComputeTarget(int direction, bool wrap, bool modes, const Qualifies& qualifies) {
    const int count = GetCount(), last = count - 1, cur = m_nCurrent;
    if (count <= 0) return cur;
    switch (direction) {
        case kStepNext:
        case kStepPrevious: {
            const int step = direction == kStepNext ? 1 : -1;
            int target = cur + step;
            if (modes) {
                // Starting from the current index means that a search without a match stays put.
                // The result is then within range, so wrap has no effect when modes is set.
                int found = cur;
                for (int i = target; i >= 0 && i <= last; i += step)
                    if (IsQualifying(qualifies, m_items.GetAt(i))) {
                        found = i;
                        break;
                    }
                target = found;
            }
            if (target > last) target = wrap ? 0 : last;
            if (target < 0) target = wrap ? last : 0;
            return target;
        }
        case kStepRandomNext:
        case kStepRandomPrevious: {
            if (int(m_pOrder.size()) != count) BuildRandomOrder();
            if (count < 2) return cur;
            const int step = StepOf(cur);
            if (step < 0) return cur;
            if (direction == kStepRandomNext) {
                if (step < last) return m_pOrder[size_t(step + 1)];
                if (!wrap) return cur;
                // At the end of the order a new shuffle starts with the current item at position
                // 0, so position 1 is the next different item. The count check above guarantees
                // that it exists.
                BuildRandomOrder();
                return m_pOrder[1];
            }
            if (step > 0) return m_pOrder[size_t(step - 1)];
            return wrap ? m_pOrder[size_t(last)] : cur;
        }
        case kStepFirst: return FirstTarget(modes, qualifies);
        case kStepLast: return LastTarget(modes, qualifies);
        default: return cur;
    }
}

void ImageList::BuildRandomOrder() { BuildRandomOrder(m_seed ? m_seed() : 1u); }

// Builds a permutation with the current item first. The same seed, count and current index give
// the same order.
void ImageList::BuildRandomOrder(uint32_t seed) {
    FreeRandomOrder();
    const int count = GetCount();
    if (count <= 0) return;
    const int last = count - 1;
    win::CrtSrand(seed);
    m_pOrder.resize(size_t(count));
    for (int i = 0; i < count; ++i) m_pOrder[size_t(i)] = i;
    std::swap(m_pOrder[0], m_pOrder[size_t(std::clamp(m_nCurrent, 0, last))]);
    for (int i = 1; i < count; ++i) {
        win::CrtRand();  // the first of each pair is discarded
        const uint16_t d = uint16_t(win::CrtRand());
        // The remainder plus one lies between 1 and last, so position 0 keeps the current item:
        // with 5 items, d of 10 gives 10 % 4 + 1 = 3. A single item skips the loop and with it a
        // division by zero.
        std::swap(m_pOrder[size_t(i)], m_pOrder[size_t(d % last + 1)]);
    }
    m_pOrderIndex.assign(size_t(count), 0);
    // The inverse table: if step 2 shows item 7, entry 7 holds 2. StepOf depends on it, so both
    // vectors are built and cleared together.
    for (int i = 0; i < count; ++i) m_pOrderIndex[size_t(m_pOrder[size_t(i)])] = i;
}

void ImageList::FreeRandomOrder() {
    m_pOrder.clear();
    m_pOrderIndex.clear();
}

int ImageList::StepOf(int index) const {
    return index >= 0 && index < int(m_pOrderIndex.size()) ? m_pOrderIndex[size_t(index)] : -1;
}

// The reverse of StepOf. Neither builds an order, so both return -1 until one exists.
int ImageList::ItemAtStep(int step) const {
    return step >= 0 && step < int(m_pOrder.size()) ? m_pOrder[size_t(step)] : -1;
}
