// The arithmetic of the manage-mode file list window, kept apart from the window so that it is
// tested without a display: the layout kind of each view style, the rows built from the groups,
// where a thumbnail sits in its row, the visible item ranges handed to the thumbnail loader, the
// group header's count text and the texts of an empty list.
#pragma once

#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "Controls/grouping/GroupingListModel.h"
#include "Data/DirRefTable.h"
#include "Win/WinTypes.h"

namespace AdvancedFileList {

// The grouping list's layout kind of a view style (0 thumbnails, 1 details, 2 list, 3 icons,
// 4 tiles, 5 thumbnails with details); the filmstrip lays thumbnails and tiles out in one line.
int LayoutKindForStyle(int style, bool filmstrip);
// The painter's cell kind of a picture style: 1 tiles, 2 thumbnails with details, else 0.
int CellKindForStyle(int style);
// Whether the style shows pictures and gets its cell size from the painter (0, 4 and 5).
bool IsPictureStyle(int style);

// One group of the listing as the rows need it.
struct ListGroup {
    std::wstring name;
    int itemCount = 0;
};

// Grouped: a header row per group (expanded unless its name is among `collapsed`), then its
// item rows; ungrouped: one item row per item, numbered through the groups.
std::vector<Item_Tag> BuildRows(const std::vector<ListGroup>& groups, bool grouped,
                                const std::vector<std::wstring>& collapsed);

// Each channel of an unselected cell of the sort column averaged with the sort-column colour.
COLORREF SortColumnTint(COLORREF cell, COLORREF sortColumn);

// The thumbnail's rectangle in a row wider or taller than the cell: centred, then moved left by a
// quarter of the spare width (the thumbnails-with-details row is used as it is).
RECT ThumbnailRect(const RECT& row, SIZE cell, bool thumbsWithDetails);

// The items of one group in view: positions first to last, both included.
struct GroupRange {
    int group = 0;
    int first = 0;
    int last = 0;
    bool operator==(const GroupRange&) const = default;
};

// The (group, first, last) triples of the rows first..last (row numbers of `rows`): one for an
// ungrouped list, one per expanded group that meets the rows otherwise, clipped to them.
std::vector<GroupRange> VisibleGroupRanges(std::span<const Item_Tag> rows, bool grouped, int firstRow,
                                           int lastRow);
// The same rows as runs of item positions numbered through all groups without header rows.
CVisibleRangeArray VisibleItemRanges(std::span<const Item_Tag> rows, bool grouped, int firstRow, int lastRow);

// The ranges in view, written on the user-interface thread and taken by the thumbnail thread
// and the folder scan, each of which is told of a change once.
class VisibleRangeStore {
public:
    enum Reader { kFetcher, kScan, kReaders };
    // The readers' changed flags are set when there is at least one range.
    void Set(CVisibleRangeArray ranges);
    // True with a copy when they changed since this reader's last take.
    bool Take(CVisibleRangeArray& out, int reader = kFetcher);
    CVisibleRangeArray Current() const;

private:
    mutable std::mutex m_lock;
    CVisibleRangeArray m_ranges;
    bool m_changed[kReaders] = {};
};

// The count text after a group's caption: 190 / 189 with the count while nothing of the group is
// selected, else 188 / 187 with the count and the selected count.
int GroupCountStringId(int itemCount, int selectedCount);
std::wstring GroupCountText(int itemCount, int selectedCount);

// The empty list's text for the stored message: the plain string for argument -1; message 212
// with the category's name and "." (the plain string when the category is missing); otherwise
// the string formatted with the argument's string and ".".
std::wstring ListMessageText(int stringId, int argument, const std::wstring* categoryName);
// The status text for other windows: string 21338, a blank, the kind's string (kind 10 adds the
// category's name after a blank) and ".". Kinds outside 0..10 give an empty text.
std::wstring EmptyListText(int kind, const std::wstring& categoryName);

}  // namespace AdvancedFileList
