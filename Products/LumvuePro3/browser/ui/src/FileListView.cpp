/*
 * Shows catalog entries as a grid of icons, sorted with folders first, and reports which of them
 * are in view. SetItems fills the rows and several parallel tables, in which a row, its entry in
 * items_, its image and its place in positions_ share one index. Each paint works out the visible
 * rows and turns them into ranges of the caller's own positions, which TakeVisibleRanges hands out
 * once per change under a lock. Thumbnails come later, one by one, through ShowThumbnail, and
 * replace blank cells.
 */
#include "BrowserUI/FileListView.h"

#include <algorithm>
#include <vector>

#include <wx/image.h>
#include <wx/settings.h>

#include "Data/DirEntry.h"
#include "Data/ImageCache.h"
#include "Data/MetadataSorter.h"

CFileListView::CFileListView(wxWindow* parent, int cellWidth, int cellHeight)
    : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxLC_ICON | wxLC_ALIGN_TOP | wxBORDER_NONE, wxDefaultValidator, "FileList"),
      cellWidth_(cellWidth),
      cellHeight_(cellHeight),
      images_(cellWidth, cellHeight, false) {
    // SetImageList leaves the ownership here. AssignImageList would make the control delete a
    // member of this object.
    SetImageList(&images_, wxIMAGE_LIST_NORMAL);
    // The rows are drawn (and scrolled) by the list's inner window, a child of the list.
    for (wxWindow* child : GetChildren()) child->Bind(wxEVT_PAINT, &CFileListView::OnPaint, this);
}

void CFileListView::OnPaint(wxPaintEvent& event) {
    // Skip lets the inner window do its own painting; without it the rows would not be drawn.
    event.Skip();
    NoteVisibleRows();
}

void CFileListView::NoteVisibleRows() {
    // Rows are laid out in order, top to bottom: find the first whose cell reaches into the
    // window, then take rows until one starts below it.
    const long count = GetItemCount();
    const int height = GetClientSize().GetHeight();
    auto bottomOf = [&](long row) {
        wxRect rect;
        return GetItemRect(row, rect, wxLIST_RECT_BOUNDS) ? rect.GetBottom() : -1;
    };
    // A bottom edge below 0 means that the row lies wholly above the window. With bottoms -90,
    // -90, 10, 10 the search tries row 2, then row 1, and ends with low = 2. If no row reaches the
    // window, low ends at count and the loop below takes nothing.
    long low = 0, high = count;
    while (low < high) {
        const long mid = low + (high - low) / 2;
        if (bottomOf(mid) < 0) low = mid + 1;
        else high = mid;
    }
    std::vector<int32_t> positions;
    for (long row = low; row < count; ++row) {
        wxRect rect;
        if (!GetItemRect(row, rect, wxLIST_RECT_BOUNDS) || rect.GetTop() >= height) break;
        if (size_t(row) < positions_.size()) positions.push_back(positions_[size_t(row)]);
    }
    // Rows are in sorted order but the ranges speak of the caller's positions, so neighbours on
    // the screen need not be neighbours there. Positions 4, 2, 3, 7 are sorted and joined into the
    // ranges 2-4 and 7-7.
    std::sort(positions.begin(), positions.end());
    CVisibleRangeArray ranges;
    for (const int32_t position : positions) {
        if (!ranges.empty() && ranges.back().last + 1 == position) ranges.back().last = position;
        else ranges.push_back({position, position});
    }
    // Only the comparison and the exchange are done under the lock. Unchanged ranges leave a
    // report that is still waiting as it is, and an empty view is stored but not reported.
    std::lock_guard guard(visibleLock_);
    if (ranges == visible_) return;
    visible_ = std::move(ranges);
    visibleChanged_ = !visible_.empty();
}

// Hands out each change once. visible_ keeps its value, as the next paint compares against it.
bool CFileListView::TakeVisibleRanges(CVisibleRangeArray& ranges) {
    std::lock_guard guard(visibleLock_);
    if (!visibleChanged_) return false;
    visibleChanged_ = false;
    ranges = visible_;
    return true;
}

// The context must be a pointer to a CFileListView passed as void*, since it is cast back without
// a check; null gives 0.
int32_t CFileListView::VisibleRangeCallback(void* context, CVisibleRangeArray& ranges) {
    return context && static_cast<CFileListView*>(context)->TakeVisibleRanges(ranges) ? 1 : 0;
}

wxBitmap CFileListView::CellBitmap(const CDIB* picture) const {
    wxImage cell(cellWidth_, cellHeight_);
    const wxColour back = GetBackgroundColour();
    cell.SetRGB(wxRect(0, 0, cellWidth_, cellHeight_), back.Red(), back.Green(), back.Blue());
    if (picture) {
        // A smaller picture is centred: 96 pixels in a cell of 128 start at x = 16. A larger one
        // is not scaled but cut off at the right and the bottom.
        const int w = std::min(picture->GetWidth(), cellWidth_), h = std::min(picture->GetHeight(), cellHeight_);
        const int x0 = (cellWidth_ - w) / 2, y0 = (cellHeight_ - h) / 2;
        uint8_t bgr[3];
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                picture->GetPixelRGB(x, y, bgr);
                // The pixel comes in the order blue, green, red, while wxImage wants red first.
                cell.SetRGB(x0 + x, y0 + y, bgr[2], bgr[1], bgr[0]);
            }
        }
    }
    return wxBitmap(cell);
}

void CFileListView::SetItems(const CDirRefTable& items) {
    Freeze();
    DeleteAllItems();
    images_.RemoveAll();
    rows_.clear();
    shown_.clear();
    // Folders first, then by name as people read numbers in names.
    std::vector<std::pair<DirEntryRefCountPtr, int32_t>> sorted;  // with the position given
    for (int32_t i = 0; i < items.GetCount(); ++i)
        if (DirEntryRefCountPtr item = items.GetAt(i)) sorted.emplace_back(std::move(item), i);
    // The sort is stable, so entries with equal names keep the order in which they were given.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        if (a.first->IsFolder() != b.first->IsFolder()) return a.first->IsFolder();
        return CompareLogical(a.first->GetDisplayName(), b.first->GetDisplayName()) < 0;
    });
    items_ = CDirRefTable();
    positions_.clear();
    for (const auto& entry : sorted) {
        items_.Add(entry.first);
        positions_.push_back(entry.second);
    }
    {
        // Forgetting the old ranges makes the next paint report again. Otherwise a new list
        // showing the same positions would compare equal and go unnoticed.
        std::lock_guard guard(visibleLock_);
        visible_.clear();
        visibleChanged_ = false;
    }
    const wxBitmap blank = CellBitmap(nullptr);
    for (int32_t i = 0; i < items_.GetCount(); ++i) {
        const DirEntryRefCountPtr item = items_.GetAt(i);
        // Each row gets its own copy of the blank cell, even though all look alike, so that
        // ShowThumbnail can replace one without changing the others. The image list was emptied
        // above, so image index and row agree.
        const int image = images_.Add(blank);
        const long row = InsertItem(GetItemCount(), item->GetDisplayName(), image);
        rows_[item->GetUniqueID()] = row;
        SetItemPtrData(row, wxUIntPtr(i));
    }
    Thaw();
}

bool CFileListView::ShowThumbnail(int32_t uniqueID) {
    const auto found = rows_.find(uniqueID);
    if (found == rows_.end() || !cache_) return false;
    const long row = found->second;
    const DirEntryRefCountPtr item = items_.GetAt(int32_t(GetItemData(row)));
    CDIBPtr picture;
    // A catalogued item's scan leaves its thumbnail in the catalog: a miss loads the stored one.
    if (!item || !cache_->Lookup(item, cellWidth_, cellHeight_, picture, false) || picture.IsNull()) return false;
    // Each row has its own cell in the image list, at its own index.
    images_.Replace(int(row), CellBitmap(picture.Get()));
    shown_.insert(uniqueID);
    RefreshItem(row);
    return true;
}

// Compares paths exactly and takes the first match. The row is added to the selection, and rows
// selected before stay selected.
bool CFileListView::SelectPath(const std::wstring& path) {
    for (long row = 0; row < GetItemCount(); ++row) {
        const DirEntryRefCountPtr item = items_.GetAt(int32_t(GetItemData(row)));
        if (!item || item->GetPath() != path) continue;
        SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        EnsureVisible(row);
        return true;
    }
    return false;
}

CDirRefTable CFileListView::GetSelectedItems() const {
    CDirRefTable selected;
    for (long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        selected.Add(items_.GetAt(int(row)));  // the rows are in the table's order
    return selected;
}

DirEntryRefCountPtr CFileListView::GetFocusedItem() const {
    const long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
    return items_.GetAt(int(row));  // empty for -1
}

// Fills the list anew from a copy, because SetItems replaces items_. The thumbnails and the
// selection are lost, and ShowThumbnail has to be called again.
void CFileListView::Resort() {
    const CDirRefTable items = items_;
    SetItems(items);
}
