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
    SetImageList(&images_, wxIMAGE_LIST_NORMAL);
}

wxBitmap CFileListView::CellBitmap(const CDIB* picture) const {
    wxImage cell(cellWidth_, cellHeight_);
    const wxColour back = GetBackgroundColour();
    cell.SetRGB(wxRect(0, 0, cellWidth_, cellHeight_), back.Red(), back.Green(), back.Blue());
    if (picture) {
        const int w = std::min(picture->GetWidth(), cellWidth_), h = std::min(picture->GetHeight(), cellHeight_);
        const int x0 = (cellWidth_ - w) / 2, y0 = (cellHeight_ - h) / 2;
        uint8_t bgr[3];
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                picture->GetPixelRGB(x, y, bgr);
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
    std::vector<DirEntryRefCountPtr> sorted;
    for (int32_t i = 0; i < items.GetCount(); ++i)
        if (DirEntryRefCountPtr item = items.GetAt(i)) sorted.push_back(std::move(item));
    std::stable_sort(sorted.begin(), sorted.end(), [](const DirEntryRefCountPtr& a, const DirEntryRefCountPtr& b) {
        if (a->IsFolder() != b->IsFolder()) return a->IsFolder();
        return CompareLogical(a->GetDisplayName(), b->GetDisplayName()) < 0;
    });
    items_ = CDirRefTable();
    for (const DirEntryRefCountPtr& item : sorted) items_.Add(item);
    const wxBitmap blank = CellBitmap(nullptr);
    for (int32_t i = 0; i < items_.GetCount(); ++i) {
        const DirEntryRefCountPtr item = items_.GetAt(i);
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
    if (!item || !cache_->Lookup(item, cellWidth_, cellHeight_, picture, true) || picture.IsNull()) return false;
    // Each row has its own cell in the image list, at its own index.
    images_.Replace(int(row), CellBitmap(picture.Get()));
    shown_.insert(uniqueID);
    RefreshItem(row);
    return true;
}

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
