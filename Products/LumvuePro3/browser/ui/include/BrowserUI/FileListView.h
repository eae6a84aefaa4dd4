// The browser's file list until the file-list subsystem comes: the listed items as icons with
// their names, each showing its thumbnail once the scan has made it.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <wx/imaglist.h>
#include <wx/listctrl.h>

#include "Data/DirRefTable.h"

class CDIB;
class CImageCache;

class CFileListView : public wxListCtrl {
public:
    // Cells of `cellWidth` x `cellHeight` pixels; thumbnails come from `cache` (may be null).
    CFileListView(wxWindow* parent, int cellWidth, int cellHeight);

    void SetImageCache(CImageCache* cache) { cache_ = cache; }
    // Shows `items`, folders first and then by name, each with a blank cell until its
    // thumbnail comes.
    void SetItems(const CDirRefTable& items);
    const CDirRefTable& GetItems() const { return items_; }
    // The item's thumbnail is in the cache: its cell shows it. False for an item not listed or
    // without a picture.
    bool ShowThumbnail(int32_t uniqueID);
    // Selects and shows the item of `path`; false when it is not listed.
    bool SelectPath(const std::wstring& path);
    // The selected items in row order, and the focused one (empty when none).
    CDirRefTable GetSelectedItems() const;
    DirEntryRefCountPtr GetFocusedItem() const;
    // Lists the items again in the list's order (after a change of the sort settings).
    void Resort();
    // How many of the listed items show their thumbnail.
    int CountThumbnails() const { return int(shown_.size()); }

    // The picture centred in a cell of the list's size (24-bit pixels, any depth in).
    wxBitmap CellBitmap(const CDIB* picture) const;

    // The positions (in the table given to SetItems) of the rows the list shows now, as runs,
    // when they changed since the last call. Safe from any thread: the scan asks it between
    // items, and the list notes its visible rows on the UI thread as it paints.
    bool TakeVisibleRanges(CVisibleRangeArray& ranges);
    // The scan parameters' visible-range callback over the list given as `context`.
    static int32_t VisibleRangeCallback(void* context, CVisibleRangeArray& ranges);
    // Works out the visible rows now (the paint handler calls it).
    void NoteVisibleRows();

private:
    void OnPaint(wxPaintEvent& event);

    int cellWidth_, cellHeight_;
    wxImageList images_;
    CImageCache* cache_ = nullptr;
    CDirRefTable items_;
    std::unordered_map<int32_t, long> rows_;  // unique ID -> row
    std::unordered_set<int32_t> shown_;
    std::vector<int32_t> positions_;  // by row: the item's position in the table given

    std::mutex visibleLock_;  // the two below, shared with the scanner thread
    CVisibleRangeArray visible_;
    bool visibleChanged_ = false;
};
