/*
 * Turns paths into list entries, keeps them free of duplicates and in order, and answers the
 * geometry and menu questions asked around that list without touching a window. A path passes
 * Candidate, which checks the file system first and the name second, before it enters m_entries.
 * Size, type, time and attributes stay unread until a column text or a comparison asks
 * EnsureEntryDetails for them. Sorting and dragging both end in a permutation of old indices that
 * Reorder applies. A drag's drop point becomes a slot through StripSlotAt, and Move takes a slot
 * together with paths.
 */
#include "CompareStrip/AddFileRules.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <cwctype>
#include <numeric>
#include <unordered_set>
#include <utility>

#include "Win/TextCodec.h"

namespace {

std::string Native(const std::wstring& path) { return win::WideToUtf8(path); }

std::wstring FileName(const std::wstring& path) {
    const size_t slash = path.rfind(L'/');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

int Sign(int64_t value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

// Folds case one character at a time; when one text is the start of the other, the shorter comes
// first, so "ab" goes before "ABC".
int CompareNoCase(const std::wstring& a, const std::wstring& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const wint_t x = std::towlower(wint_t(a[i])), y = std::towlower(wint_t(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return Sign(int64_t(a.size()) - int64_t(b.size()));
}

// Neither files nor folders first, then folders, then files.
struct IdentityHash {
    size_t operator()(const std::pair<uint64_t, uint64_t>& id) const {
        // Multiplying the device first keeps a pair and its mirror image from hashing alike as a
        // rule. A collision costs only time, since the set still compares the full pairs.
        return std::hash<uint64_t>()(id.first * 0x9E3779B97F4A7C15ull ^ id.second);
    }
};

int KindRank(const AddFileEntry& entry) { return entry.IsFile() ? 2 : (entry.flags & kEntryFolder) ? 1 : 0; }

}  // namespace

bool AddFileEntry::SameFile(const AddFileEntry& other) const {
    // One path names one file: the identity decides whenever both have one.
    const bool known = inode != 0 || device != 0, otherKnown = other.inode != 0 || other.device != 0;
    if (known && otherKnown) return device == other.device && inode == other.inode;
    // Without an identity on both sides only an exact, case-sensitive path match counts. With one,
    // two hard links to the same file are equal although their paths differ.
    return workingPath == other.workingPath;
}

std::optional<AddFileEntry> MakeAddFileEntry(const std::wstring& path) {
    const std::string native = Native(path);
    struct stat status {};
    // lstat looks at the link itself, so a link whose target is gone still gives an entry here
    // instead of nullopt.
    if (path.empty() || lstat(native.c_str(), &status) != 0) return std::nullopt;
    AddFileEntry entry;
    entry.workingPath = entry.basePath = path;
    // A link is a shortcut to what it names; one that names nothing is neither file nor folder.
    bool resolved = true;
    if (S_ISLNK(status.st_mode)) {
        entry.flags |= kEntryShortcut;
        // Overwrites the link's status with its target's, so the kind and identity taken below are
        // the target's. A link and the file it names therefore count as one file in AddFiles.
        resolved = stat(native.c_str(), &status) == 0;
    }
    if (resolved) {
        // Anything else, such as a socket or a device node, gets an identity but no kind flag, and
        // Candidate then turns it away.
        if (S_ISDIR(status.st_mode))
            entry.flags |= kEntryFolder;
        else if (S_ISREG(status.st_mode))
            entry.flags |= kEntryFile;
        entry.device = uint64_t(status.st_dev);
        entry.inode = uint64_t(status.st_ino);
    }
    return entry;
}

bool IsStripFileName(const std::wstring& path, const std::function<bool(const std::wstring&)>& decodable) {
    const std::wstring name = FileName(path);
    const size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos) {
        // Only the first three characters after the last dot are compared, in any case: "a.PLP"
        // and "a.plpx" are both refused before the predicate is asked.
        const std::wstring extension = name.substr(dot + 1, 3);
        if (extension.size() == 3 && CompareNoCase(extension, L"plp") == 0) return false;
    }
    // With no predicate set, no name is accepted.
    return decodable && decodable(path);
}

// The known bits in the entry's flags serve as a cache: only details that are wanted and not yet
// flagged are fetched. A failed fetch is flagged too, with zero or empty values, so a vanished
// file is not asked for again at each comparison.
void EnsureEntryDetails(AddFileEntry& entry, uint16_t want, const AddFileDetailSource& source) {
    const uint16_t missing = want & ~entry.flags;
    if (missing & (kEntrySizeKnown | kEntryAttributesKnown)) {
        struct stat status {};
        if (stat(Native(entry.workingPath).c_str(), &status) == 0) {
            entry.size = uint32_t(uint64_t(status.st_size));
            entry.attributes = 0;
            // Read-only means that no write bit is set for owner, group or others; it does not
            // tell whether the current user may write.
            if (!(status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH))) entry.attributes |= kEntryReadOnly;
            if (FileName(entry.workingPath).starts_with(L'.')) entry.attributes |= kEntryHidden;
        } else {
            entry.size = 0;
            entry.attributes = 0;
        }
        // One stat call answers both questions, so both bits are set even when only one was
        // wanted.
        entry.flags |= kEntrySizeKnown | kEntryAttributesKnown;
    }
    if (missing & kEntryTypeKnown) {
        entry.typeName = source.typeName ? source.typeName(entry) : std::wstring();
        entry.flags |= kEntryTypeKnown;
    }
    if (missing & kEntryTimeKnown) {
        const std::optional<int64_t> time = source.time ? source.time(entry) : std::nullopt;
        entry.time = time.value_or(0);
        entry.flags |= kEntryTimeKnown;
    }
}

std::wstring LocalTimeText(int64_t time) {
    const std::time_t t = std::time_t(time);
    std::tm local{};
    if (!localtime_r(&t, &local)) return {};
    wchar_t text[128];
    // wcsftime returns 0 when the text does not fit the buffer, which makes the result an empty
    // string.
    const size_t n = std::wcsftime(text, 128, L"%c", &local);
    return std::wstring(text, n);
}

// The entry is not const because the details a column needs are fetched into it on first use.
std::wstring EntryColumnText(AddFileEntry& entry, int column, const AddFileDetailSource& source) {
    const bool file = entry.IsFile(), folder = entry.flags & kEntryFolder;
    switch (column) {
        case 1:
            if (!file) return {};
            EnsureEntryDetails(entry, kEntrySizeKnown, source);
            // Whole kilobytes, rounded down: 2560 bytes show as "2KB" and 1023 bytes as "0KB".
            return std::to_wstring(entry.size / 1024) + L"KB";
        case 2: EnsureEntryDetails(entry, kEntryTypeKnown, source); return entry.typeName;
        case 3:
            if (!file && !folder) return {};
            EnsureEntryDetails(entry, kEntryTimeKnown, source);
            return LocalTimeText(entry.time);
        case 4: {
            if (!file) return {};
            EnsureEntryDetails(entry, kEntryAttributesKnown, source);
            std::wstring letters;
            const struct {
                uint16_t bit;
                wchar_t letter;
            } bits[] = {{kEntryReadOnly, L'R'}, {kEntryHidden, L'H'}, {kEntrySystem, L'S'}, {kEntryArchive, L'A'}};
            for (const auto& b : bits)
                if (entry.attributes & b.bit) letters += b.letter;
            return letters;
        }
        default: return {};
    }
}

// A sort is the column plus one, negative for descending; the offset lets column 0 carry a sign.
// From sort 2, column 1 gives -2 and then 2 again, while column 3 gives 4.
int NextStripSort(int sort, int column) { return std::abs(sort) == column + 1 ? -sort : column + 1; }

int StripSortArrow(int sort, int column) {
    if (std::abs(sort) != column + 1) return -1;
    return sort > 0 ? 0 : 1;
}

int CompareAddFileEntries(AddFileEntry& a, AddFileEntry& b, int sort, const AddFileDetailSource& source) {
    // Returns before the direction is applied below, so the kinds keep the same order in ascending
    // and descending sorts.
    if (KindRank(a) != KindRank(b)) return KindRank(a) < KindRank(b) ? -1 : 1;
    int result = 0;
    switch (std::abs(sort)) {
        case 2:
            if (a.IsFile()) EnsureEntryDetails(a, kEntrySizeKnown, source);
            if (b.IsFile()) EnsureEntryDetails(b, kEntrySizeKnown, source);
            // Widened before subtracting, because 1 - 2 in unsigned 32-bit arithmetic would be a
            // large positive number.
            result = Sign(int64_t(a.size) - int64_t(b.size));
            break;
        case 3:
            EnsureEntryDetails(a, kEntryTypeKnown, source);
            EnsureEntryDetails(b, kEntryTypeKnown, source);
            result = CompareNoCase(a.typeName, b.typeName);
            break;
        case 4:
            EnsureEntryDetails(a, kEntryTimeKnown, source);
            EnsureEntryDetails(b, kEntryTimeKnown, source);
            result = Sign(a.time - b.time);
            break;
        case 5:
            EnsureEntryDetails(a, kEntryAttributesKnown, source);
            EnsureEntryDetails(b, kEntryAttributesKnown, source);
            result = Sign(int(a.attributes) - int(b.attributes));
            break;
        // Other values, 1 for column 0 among them, compare equal, so within a kind the stable sort
        // keeps the present order.
        default: break;
    }
    return sort > 0 ? result : -result;
}

// ---- the grid --------------------------------------------------------------------------------

int StripGrid::Right(int item) const {
    // The last item has no right neighbour even in the middle of a row. With 7 items in 3 columns,
    // items 2 and 6 both give -1 and item 3 gives 4.
    if (item < 0 || item + 1 >= count || columns < 1) return -1;
    return (item + 1) % columns != 0 ? item + 1 : -1;
}

int StripGrid::Left(int item) const {
    if (item <= 0 || item >= count || columns < 1) return -1;
    return item % columns != 0 ? item - 1 : -1;
}

int StripGrid::Below(int item) const {
    if (item < 0 || columns < 1 || item + columns >= count) return -1;
    return item + columns;
}

int StripGrid::Above(int item) const {
    // A negative item needs no check of its own, as subtracting at least one column leaves it
    // below 0.
    if (item >= count || columns < 1 || item - columns < 0) return -1;
    return item - columns;
}

int StripGrid::Next(int item) const {
    if (count < 2 || item < 0 || item >= count) return -1;
    const int right = Right(item);
    if (right >= 0) return Left(right) == item ? right : -1;
    // At the end of a row, walks back to the row's first item and steps down from there. With 7
    // items in 3 columns, item 2 goes back to 0 and on to 3.
    int first = item;
    while (Left(first) >= 0) first = Left(first);
    return Below(first);
}

int StripGrid::Previous(int item) const {
    if (count < 2 || item < 0 || item >= count) return -1;
    if (const int left = Left(item); left >= 0) return left;
    // The item starts its row, so the one before it ends the row above: with 3 columns, item 3
    // goes up to 0 and then right to 2.
    int last = Above(item);
    if (last < 0) return -1;
    while (Right(last) >= 0) last = Right(last);
    return last;
}

int StripGrid::Last() const {
    if (count <= 0) return -1;
    if (count == 1) return 0;
    // Goes down the first column to the last row, then right to its end: 8 items in 3 columns give
    // 0, 3, 6, 7.
    int item = 0;
    while (Left(item) >= 0) item = Left(item);
    while (Below(item) >= 0) item = Below(item);
    while (Right(item) >= 0) item = Right(item);
    return item;
}

// ---- the context menu ------------------------------------------------------------------------

bool IsStripMenuEntryEnabled(int command, const StripMenuState& s) {
    const bool selection = s.selected > 0;
    switch (command) {
        case kStripRemoveSelectedCommand:
        case kStripDeleteFilesCommand:
        // A selection is not enough here: when the list holds a single item these commands stay
        // disabled.
        case kStripShowItemCommand: return selection && s.itemCount > 1;
        // A selection mixing marked and unmarked items enables this command and the mark command
        // together.
        case kStripUnmarkCommand: return s.marks && selection && s.anySelectedMarked;
        case kStripMarkCommand: return s.marks && selection && s.anySelectedUnmarked;
        case kStripDiscardCommand:
        case kStripSaveCommand: return s.marks && selection;
        case kStripClearListCommand: return s.marks && s.itemCount > 0;
        case kStripBrowseCommand: return s.browseAnswered;
        case kStripEditCommand: return s.editAnswered && selection;
        case kStripOpenInViewerCommand:
        case kStripSelectAllCommand: return s.itemCount > 0;
        case kStripAddFilesCommand: return true;
        default:
            // The ratings and the owner's sub-menu.
            return selection && !s.readOnly;
    }
}

// ---- dragging --------------------------------------------------------------------------------

std::optional<int> StripInsertPoint(POINT press, POINT at, const InsertPointGrid& grid) {
    // nullopt means the pointer is still in the dead zone around the press, which differs from -1,
    // where no item was found near the pointer.
    if (InDragDeadZone(press, at)) return std::nullopt;
    const auto centreX = [&](int item) {
        const RECT r = grid.Bounds(item);
        return (r.left + r.right) / 2;
    };
    if (const int item = grid.HitTest(at); item >= 0) return at.x > centreX(item) ? grid.Right(item) : item;
    const SIZE spacing = grid.Spacing();
    // The pointer is in a gap: half a spacing to the right finds the item the gap precedes, and
    // the insertion goes before it. Only if that fails is the item half a spacing above tried.
    if (const int item = grid.HitTest(POINT{at.x + spacing.cx / 2, at.y}); item >= 0) return item;
    const int item = grid.HitTest(POINT{at.x, at.y - spacing.cy / 2});
    if (item < 0) return -1;
    const RECT r = grid.Bounds(item);
    // Report rows are stacked, so the pointer's height, not its horizontal place, decides between
    // before and after.
    if (grid.IsReport()) return at.y > (r.top + r.bottom) / 2 ? grid.Below(item) : item;
    return at.x > centreX(item) ? grid.Right(item) : item;
}

InsertMark StripInsertMark(RECT icon, int labelBand, int labelHeight, int spacingWidth, bool after) {
    const int bottom = int(icon.bottom) + (labelBand ? labelBand : labelHeight);
    const int top = int(icon.top);
    // Integer division truncates toward zero, as the gap's middle is taken.
    const int x = ((after ? spacingWidth : -spacingWidth) + 1) / 2 + int(icon.left + icon.right) / 2;
    InsertMark mark;
    mark.bar = RECT{x - 1, top, x + 1, bottom};
    mark.topCap = RECT{x - 2, top - 2, x + 2, top};
    mark.bottomCap = RECT{x - 2, bottom, x + 2, bottom + 2};
    mark.position = POINT{x - 1, top};
    return mark;
}

POINT StripDropPoint(POINT marker, bool singleRow, int scrollX, int scrollY) {
    // Adds the scroll offset to turn a window position into a content position, only along the
    // axis that scrolls in this layout: marker 209 with scrollX 400 gives 612.
    if (singleRow) return POINT{marker.x + scrollX + 3, marker.y};
    return POINT{marker.x, marker.y + scrollY + 3};
}

int StripSlotAt(POINT point, SIZE cell, int columns, int count) {
    if (count <= 0 || cell.cx <= 0 || cell.cy <= 0 || columns < 1) return 0;
    // The column may equal `columns`, so a point beyond the last column means the slot after the
    // row's last item. With 100 x 100 cells, 3 columns and 7 items, (350, 50) gives slot 3, and
    // points below the items are held at 7.
    const int column = std::clamp(int(point.x < 0 ? 0 : point.x / cell.cx), 0, columns);
    const int row = std::max(0, int(point.y < 0 ? 0 : point.y / cell.cy));
    return std::clamp(row * columns + column, 0, count);
}

// Element i of the result is the old index of the item that ends up at i, and `slot` counts
// positions before anything is taken out. For 5 items, moving {3, 1} to slot 2 gives 0, 3, 1, 2,
// 4: the moved items keep the order of `moved`.
std::vector<int> StripOrderAfterMove(int count, const std::vector<int>& moved, int slot) {
    std::vector<int> order;
    std::vector<bool> moving(size_t(std::max(0, count)), false);
    std::vector<int> kept;
    for (int item : moved)
        if (item >= 0 && item < count && !moving[size_t(item)]) {
            moving[size_t(item)] = true;
            kept.push_back(item);
        }
    slot = std::clamp(slot, 0, count);
    for (int item = 0; item < slot; ++item)
        if (!moving[size_t(item)]) order.push_back(item);
    order.insert(order.end(), kept.begin(), kept.end());
    for (int item = slot; item < count; ++item)
        if (!moving[size_t(item)]) order.push_back(item);
    return order;
}

// ---- the list --------------------------------------------------------------------------------

std::optional<AddFileEntry> AddFileList::Candidate(const std::wstring& path) const {
    std::optional<AddFileEntry> entry = MakeAddFileEntry(path);
    // A file-system item: a file, a folder or a link to one.
    if (!entry || !(entry->flags & (kEntryFile | kEntryFolder))) return std::nullopt;
    // Folders pass the same test, so the predicate also decides whether a folder may be listed.
    if (!IsStripFileName(path, m_decodable)) return std::nullopt;
    return entry;
}

int AddFileList::Insert(AddFileEntry entry, int position) {
    // A negative position appends, and one past the end is held to the end. The caller must update
    // m_added itself.
    const int at = position < 0 ? Count() : std::min(position, Count());
    m_entries.insert(m_entries.begin() + at, std::move(entry));
    return at;
}

std::vector<int> AddFileList::AddFiles(const std::vector<std::wstring>& paths, int position) {
    // The added entries' identities, and the paths of those without one (their files gone).
    std::unordered_set<std::pair<uint64_t, uint64_t>, IdentityHash> identities;
    std::unordered_set<std::wstring> unidentified;
    const auto remember = [&](const AddFileEntry& entry) {
        if (entry.device != 0 || entry.inode != 0)
            identities.emplace(entry.device, entry.inode);
        else
            unidentified.insert(entry.workingPath);
    };
    for (int i = 0; i < std::min(m_added, Count()); ++i) remember(m_entries[size_t(i)]);
    std::vector<int> added;
    for (const std::wstring& path : paths) {
        std::optional<AddFileEntry> entry = Candidate(path);
        if (!entry || identities.contains({entry->device, entry->inode}) || unidentified.contains(entry->workingPath))
            continue;
        // Remembered at once, so a file named twice in `paths` is added once, and before the move
        // below empties the entry.
        remember(*entry);
        ++m_added;
        added.push_back(Insert(std::move(*entry), position));
    }
    return added;
}

int AddFileList::ShowFolder(const std::wstring& folder, bool includeHidden, int sort,
                            const AddFileDetailSource& source) {
    m_added = 0;
    m_entries.clear();
    // The old list is already gone here, so a folder that cannot be opened leaves the list empty
    // and the result 0.
    if (DIR* dir = opendir(Native(folder).c_str())) {
        std::wstring base = folder;
        if (!base.empty() && base.back() != L'/') base += L'/';
        while (const dirent* child = readdir(dir)) {
            const std::string name = child->d_name;
            if (name == "." || name == "..") continue;
            if (name.front() == '.' && !includeHidden) continue;
            std::optional<AddFileEntry> entry = Candidate(base + win::Utf8ToWide(name));
            if (!entry) continue;
            ++m_added;
            m_entries.push_back(std::move(*entry));
        }
        closedir(dir);
    }
    Sort(sort, source);
    return Count();
}

void AddFileList::Remove(int index) {
    if (index < 0 || index >= Count()) return;
    m_entries.erase(m_entries.begin() + index);
    // Everything left now counts as added, which is the range AddFiles checks for duplicates and
    // Move searches.
    m_added = Count();
}

std::vector<int> AddFileList::SortedOrder(int sort, const AddFileDetailSource& source) {
    std::vector<int> order(m_entries.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts indices and leaves the entries in place. The comparison may fill in details, which is
    // why this method is not const.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return CompareAddFileEntries(m_entries[size_t(a)], m_entries[size_t(b)], sort, source) < 0;
    });
    return order;
}

void AddFileList::Sort(int sort, const AddFileDetailSource& source) { Reorder(SortedOrder(sort, source)); }

int AddFileList::FindByPath(const std::wstring& path) const {
    for (int i = 0; i < Count(); ++i)
        if (m_entries[size_t(i)].workingPath == path) return i;
    return -1;
}

// Works by path, skipping unknown ones, and returns the applied order, or an empty vector when
// nothing changed. Dropping item 1 at slot 1 or at slot 2 both give the identity and so leave the
// list alone.
std::vector<int> AddFileList::Move(const std::vector<std::wstring>& paths, int slot) {
    std::vector<int> moved;
    const int added = std::min(m_added, Count());
    for (const std::wstring& path : paths)
        for (int i = 0; i < added; ++i)
            if (m_entries[size_t(i)].workingPath == path) {
                moved.push_back(i);
                break;
            }
    if (moved.empty()) return {};
    std::vector<int> order = StripOrderAfterMove(Count(), moved, slot);
    std::vector<int> identity(order.size());
    std::iota(identity.begin(), identity.end(), 0);
    if (order == identity) return {};
    Reorder(order);
    return order;
}

void AddFileList::Reorder(const std::vector<int>& order) {
    if (int(order.size()) != Count()) return;
    std::vector<AddFileEntry> entries;
    entries.reserve(order.size());
    // Each entry is moved out of the old vector, so `order` must name every index exactly once; a
    // repeated index would pick up an entry already moved from. Only the length is checked above.
    for (int index : order) entries.push_back(std::move(m_entries[size_t(index)]));
    m_entries = std::move(entries);
}
