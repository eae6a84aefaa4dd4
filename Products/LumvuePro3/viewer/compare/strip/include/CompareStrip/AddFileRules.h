// The comparison strip's items without its window: the record of one listed file
// (`AddFileEntry`), which paths the strip takes and which it lists once, the detail texts worked
// out once per entry, the sort by column, the neighbours in the grid, when the context menu's
// entries are enabled, and the arithmetic of the drag's insertion marker and drop.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Win/WinTypes.h"

// The entry's flags.
inline constexpr uint16_t kEntryFile = 0x1, kEntryFolder = 0x2, kEntryShortcut = 0x4, kEntrySizeKnown = 0x10,
                          kEntryTypeKnown = 0x20, kEntryTimeKnown = 0x40, kEntryAttributesKnown = 0x80,
                          kEntryMarked = 0x200, kEntryCaptionKnown = 0x400;
// The attribute bits; system and archive have no meaning here and are never set.
inline constexpr uint16_t kEntryReadOnly = 0x1, kEntryHidden = 0x2, kEntrySystem = 0x4, kEntryArchive = 0x8;

struct AddFileEntry {
    uint16_t flags = 0;
    uint16_t attributes = 0;
    uint32_t size = 0;  // the low 32 bits
    int64_t time = 0;   // seconds since 1970
    int icon = -1;
    std::wstring workingPath;  // the file the item shows
    std::wstring basePath;     // the file the item was added as
    std::wstring typeName;
    std::wstring caption;  // at most 254 characters
    // The file's identity: one file under two names (a link, a second hard link) is one item.
    uint64_t device = 0, inode = 0;

    int Kind() const { return flags & (kEntryFile | kEntryFolder); }
    bool IsFile() const { return flags & kEntryFile; }
    bool SameFile(const AddFileEntry& other) const;
};

// The entry of an existing path: its kind (a symbolic link is a shortcut to what it names) and
// its identity; nothing for a missing path.
std::optional<AddFileEntry> MakeAddFileEntry(const std::wstring& path);

// A strip file: a decoder plug-in takes it (`decodable`), and its extension does not begin
// with "plp" in any case.
bool IsStripFileName(const std::wstring& path, const std::function<bool(const std::wstring&)>& decodable);

// Where the detail texts come from; the time is the file item's date (none: unknown).
struct AddFileDetailSource {
    std::function<std::wstring(const AddFileEntry&)> typeName;
    std::function<std::optional<int64_t>(const AddFileEntry&)> time;
};
// Works out what `want` (the known flags) asks for once: size and attributes from the file's
// status (read-only from its mode, hidden from a leading dot), the type name and the time from
// the source. A value that cannot be had stays zero and counts as known.
void EnsureEntryDetails(AddFileEntry& entry, uint16_t want, const AddFileDetailSource& source);

// The details columns: name, size, type, date, attributes.
inline constexpr int kStripColumnCount = 5;
struct StripColumn {
    int title;  // string id
    int width;
    bool right;
};
inline constexpr StripColumn kStripColumns[kStripColumnCount] = {
    {23011, 180, false}, {23013, 80, true}, {23016, 100, false}, {23019, 120, false}, {23018, 60, false}};
// The text of column 1-4 ("%dKB", the type name, the "%c" local time, "RHSA" letters); column 0
// is the item's label and is not made here. Works the values out first.
std::wstring EntryColumnText(AddFileEntry& entry, int column, const AddFileDetailSource& source);
// The "%c" text of seconds since 1970 in local time; empty when it cannot be converted.
std::wstring LocalTimeText(int64_t time);

// The sort after a click on column `column` (0-4): the same column again reverses it.
int NextStripSort(int sort, int column);
// The header image of `column` under `sort`: 0 ascending, 1 descending, -1 none.
int StripSortArrow(int sort, int column);
// Items that are neither files nor folders first, then folders, then files, whatever the
// direction; then by |sort| (2 size, 3 type, 4 time, 5 attributes; 1 and others equal), negated
// when the sort is not positive. Missing values are worked out first.
int CompareAddFileEntries(AddFileEntry& a, AddFileEntry& b, int sort, const AddFileDetailSource& source);

// The items of the strip, `columns` to a row (1 in the details mode, all of them in one row).
struct StripGrid {
    int count = 0;
    int columns = 1;
    int Right(int item) const;
    int Left(int item) const;
    int Below(int item) const;
    int Above(int item) const;
    // The item to the right, else the first of the next row; -1 with fewer than two items.
    int Next(int item) const;
    // The item to the left, else the last of the row above; -1 with fewer than two items.
    int Previous(int item) const;
    // The last item walking from item 0 left, down, then right; -1 for none.
    int Last() const;
};

// The context menu's commands.
inline constexpr int kStripMenuResource = 23023, kStripRatingMenuResource = 23089;
inline constexpr int kStripDiscardCommand = 23034, kStripUnmarkCommand = 23036, kStripMarkCommand = 23037,
                     kStripBrowseCommand = 23039, kStripEditCommand = 23042, kStripClearListCommand = 23043,
                     kStripSaveCommand = 23054, kStripAddFilesCommand = 23065, kStripOpenInViewerCommand = 23066,
                     kStripRemoveSelectedCommand = 23067, kStripSelectAllCommand = 23068,
                     kStripShowItemCommand = 23083, kStripDeleteFilesCommand = 23086;
// The main window's messages of 23039 and 23042.
inline constexpr int kStripBrowseMessage = 0x8000 + 303, kStripEditMessage = 0x8000 + 305;

struct StripMenuState {
    int itemCount = 0;
    int selected = 0;
    bool anySelectedMarked = false, anySelectedUnmarked = false;
    bool readOnly = false;  // the first selected item's file is read-only
    // The marks and working copies; until they are built their entries stay greyed.
    bool marks = false;
    // Whether anything answers the main window's messages of 23039 and 23042.
    bool browseAnswered = false, editAnswered = false;
};
// Whether the entry is enabled; the ratings (2114-2119) and the owner's sub-menu (0) go with the
// selection and its file being writable.
bool IsStripMenuEntryEnabled(int command, const StripMenuState& state);

// The drag's insertion point. Positions are client coordinates; an item's bounds are its cell.
inline constexpr int kStripDragDeadZone = 25;
class InsertPointGrid {
public:
    virtual ~InsertPointGrid() = default;
    virtual int HitTest(POINT point) const = 0;
    virtual RECT Bounds(int item) const = 0;
    virtual int Right(int item) const = 0;
    virtual int Below(int item) const = 0;
    virtual SIZE Spacing() const = 0;
    // One item to a row, the next below.
    virtual bool IsReport() const = 0;
};
// The item the dragged one goes before (-1: after the last); nothing within the dead zone of
// the press point.
std::optional<int> StripInsertPoint(POINT press, POINT at, const InsertPointGrid& grid);
inline bool InDragDeadZone(POINT press, POINT at) {
    return std::abs(at.x - press.x) < kStripDragDeadZone && std::abs(at.y - press.y) < kStripDragDeadZone;
}

// The red marker at a gap: a bar two pixels wide from the icon's top to its label's bottom with
// a cap at each end.
struct InsertMark {
    RECT bar{}, topCap{}, bottomCap{};
    POINT position{};  // the bar's left and top
};
// `icon` is the item's icon rectangle, `labelBand` the thumbnail list's band (0: one line),
// `labelHeight` its label's height when the name is shown; `after`: the gap after the item.
InsertMark StripInsertMark(RECT icon, int labelBand, int labelHeight, int spacingWidth, bool after);

// Where a drop puts the dragged items: the marker's position moved into the items' own
// coordinates (the scroll position added) and 3 pixels into the flow, sideways in one row, down
// otherwise.
POINT StripDropPoint(POINT marker, bool singleRow, int scrollX, int scrollY);
// The place before which items go, for a point in the items' coordinates of a grid of cells of
// `cell`, `columns` to a row; the count for after the last.
int StripSlotAt(POINT point, SIZE cell, int columns, int count);

// The order of the items once `moved` (item indices, in the drag's order) stand before `slot`
// (the count: at the end), the others keeping theirs.
std::vector<int> StripOrderAfterMove(int count, const std::vector<int>& moved, int slot);

// The strip's entries in list order and the count of those added by `AddFiles` or
// `ShowFolder`, which bounds the duplicate and drop searches.
class AddFileList {
public:
    using Decodable = std::function<bool(const std::wstring&)>;
    explicit AddFileList(Decodable decodable) : m_decodable(std::move(decodable)) {}

    // Adds each strip file of `paths` not listed yet among the added ones (the same file under
    // any name is listed once), at the end for -1, else each before the one added before it.
    // Answers where each new entry went as it was added (a later one before it pushes it down).
    std::vector<int> AddFiles(const std::vector<std::wstring>& paths, int position);
    // Puts the entry at `position` (at most the count; -1 the end) and answers its index.
    int Insert(AddFileEntry entry, int position);
    // The folder's strip files (hidden ones with `includeHidden`) in place of the list, sorted
    // by `sort`; the count listed.
    int ShowFolder(const std::wstring& folder, bool includeHidden, int sort, const AddFileDetailSource& source);
    // The entries go; the added count stays.
    void Clear() { m_entries.clear(); }
    // The entry goes; the added count becomes the count.
    void Remove(int index);
    void Sort(int sort, const AddFileDetailSource& source);
    // The order (old indices) the sort would give; the values it needs are worked out.
    std::vector<int> SortedOrder(int sort, const AddFileDetailSource& source);
    // The first entry whose working path is `path` exactly, or -1.
    int FindByPath(const std::wstring& path) const;
    // Moves the first added entry of each path, in order, before `slot`; answers the new order
    // (old indices), empty when nothing moved.
    std::vector<int> Move(const std::vector<std::wstring>& paths, int slot);
    // Puts the entries in `order` (old indices).
    void Reorder(const std::vector<int>& order);

    int Count() const { return int(m_entries.size()); }
    int AddedCount() const { return m_added; }
    void SetAddedCount(int count) { m_added = count; }
    AddFileEntry* At(int index) { return index >= 0 && index < Count() ? &m_entries[size_t(index)] : nullptr; }
    const AddFileEntry* At(int index) const {
        return index >= 0 && index < Count() ? &m_entries[size_t(index)] : nullptr;
    }

private:
    // The entry of a strip file, or nothing.
    std::optional<AddFileEntry> Candidate(const std::wstring& path) const;

    Decodable m_decodable;
    std::vector<AddFileEntry> m_entries;
    int m_added = 0;
};
