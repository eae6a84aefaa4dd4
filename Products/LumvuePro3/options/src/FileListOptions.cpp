/*
 * Keeps the file list's settings, columns and three item layouts in the registry and answers
 * queries about them in between. Load and Save share a table for the integers, while columns live
 * in two subkeys and layouts as numbered values under the main key. The column table, its order
 * and its two width lists are parallel, indexed by column, so whatever replaces the columns must
 * rebuild the others. The position of the sort column is looked up on demand and cached, and a
 * change of columns or sort tag must clear m_sortIndexValid.
 */
#include "Options/FileListOptions.h"

#include <climits>

#include "OptionsKey.h"
#include "Registry/RegistryStore.h"
#include "TakeItems.h"
#include "Win/WinTime.h"

namespace {

// INT_MIN is therefore not available as a real reset value in the table.
constexpr int kKeep = INT_MIN;  // SetDefaults leaves the member as it is

// The DWORDs of the group's key, in the order Load reads them. The film-strip flag
// is read and written under two spellings of one value (names ignore case).
struct Value {
    const wchar_t* name;
    int CFileListOptions::*member;
    int load;
    int reset;
};

using F = CFileListOptions;
// Entries marked kKeep survive SetDefaults. AutoRefresh is the one other entry whose two values
// differ: 1 when nothing is stored, 0 after a reset.
const Value kValues[] = {
    {L"SortReverse", &F::m_sortReverse, 0, kKeep},
    {L"UseAnimations", &F::m_useAnimations, 1, 1},
    {L"ShowInfoTips", &F::m_showInfoTips, 1, 1},
    {L"ShowPopupsWithShift", &F::m_showPopupsWithShift, 0, 0},
    {L"AutoHideInfoTips", &F::m_autoHideInfoTips, 0, 0},
    {L"ShowTipThumbs", &F::m_showTipThumbs, 1, 1},
    {L"ShowTextInfoTips", &F::m_showTextInfoTips, 0, 0},
    {L"ShowGrid", &F::m_showGrid, 0, 0},
    {L"FullRowSelect", &F::m_fullRowSelect, 1, 1},
    {L"ClickToRename", &F::m_clickToRename, 1, 1},
    {L"GroupArchives", &F::m_groupArchives, 0, 0},
    {L"AutoSelectNewFiles", &F::m_autoSelectNewFiles, 1, 1},
    {L"AutoRefresh", &F::m_autoRefresh, 1, 0},
    {L"FLStyle", &F::m_flStyle, 0, kKeep},
    {L"ViewByRating", &F::m_viewByRating, -1, kKeep},
    {L"ViewByCategory", &F::m_viewByCategory, -1, kKeep},
    {L"ViewByCategoryID", &F::m_viewByCategoryID, -1, kKeep},
    {L"ColumnAutoWidth", &F::m_columnAutoWidth, 0, 0},
    {L"HighlightSortColumn", &F::m_highlightSortColumn, 1, 1},
    {L"HighlightStyle", &F::m_highlightStyle, 2, 2},
    {L"RememberFolderSort", &F::m_rememberFolderSort, 1, 1},
    {L"FilmstripMode", &F::m_filmStripMode, 0, kKeep},
    {L"PreviewVisible", &F::m_previewVisible, 1, kKeep},
    {L"UseEmbeddedThumbnails", &F::m_useEmbeddedThumbnails, 1, 1},
    {L"GenerateHighQualityThumb", &F::m_generateHighQualityThumb, 1, 1},
    {L"UseSmartCompare", &F::m_useSmartCompare, 1, 1},
    {L"ShowFilelistToolbar", &F::m_showFilelistToolbar, 1, kKeep},
    {L"ShowFilelistBottomToolbar", &F::m_showFilelistBottomToolbar, 1, kKeep},
    {L"ShowAllFiles", &F::m_showAllFiles, 1, 1},
    {L"ShowImageFiles", &F::m_showImageFiles, 1, 1},
    {L"ShowMediaFiles", &F::m_showMediaFiles, 1, 1},
    {L"ShowArchiveFiles", &F::m_showArchiveFiles, 1, 1},
    {L"ShowFolders", &F::m_showFolders, 1, 1},
    {L"ShowHiddenFiles", &F::m_showHiddenFiles, 0, 0},
    {L"ShowThmFiles", &F::m_showThmFiles, 0, 0},
    {L"ShowXmpFiles", &F::m_showXmpFiles, 0, 0},
    {L"GroupByID", &F::m_groupByID, 0, kKeep},
    {L"GroupReverse", &F::m_groupReverse, 0, kKeep},
    {L"GroupingFieldTag", &F::m_groupingFieldTag, -1, kKeep},
    {L"ImportExifMetadata", &F::m_importExifMetadata, 1, 1},
    {L"AlwaysExcludeRemovableDrives", &F::m_alwaysExcludeRemovableDrives, 1, 1},
    {L"AlwaysExcludeCDDrives", &F::m_alwaysExcludeCDDrives, 1, 1},
    {L"DBDateMode", &F::m_dbDateMode, 1, 1},
};

// The FILETIME carries local wall-clock time, not UTC, because SystemTimeToFileTime does no time
// zone conversion.
FILETIME LocalNow() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    FILETIME ft{};
    SystemTimeToFileTime(&now, &ft);
    return ft;
}

// A stored count that sizes a table: above the limit it counts as nothing stored.
int Bounded(int count, int nothingStored) { return count > kMaxStoredCount ? nothingStored : count; }

}  // namespace

CFileListOptions::CFileListOptions(std::wstring keyPath)
    : COptionsTemplate(HKEY_CURRENT_USER, std::move(keyPath)), m_specificDateTime(LocalNow()) {
    Load();
}

CFileListOptions::~CFileListOptions() { SaveOnClose(); }

void CFileListOptions::Load() {
    OptionsKey key(m_keyPath);
    for (const Value& v : kValues) key.Read(v.name, this->*v.member, v.load);
    // These two are not written by Save, so they start from 0 on each load.
    m_working = 0;
    m_sortIndexSuppressed = 0;

    std::vector<uint8_t> when;
    // The time is eight raw bytes, lowest first, as Save writes them. Any other length counts as
    // missing and gives the current time.
    if (key.Bytes(L"SpecificDateTime", when) && when.size() == 8) {
        // Bytes 01 02 03 04 give 0x04030201. The fourth byte is widened to unsigned first, because
        // shifting a promoted int by 24 could reach its sign bit.
        m_specificDateTime.dwLowDateTime = DWORD(when[0] | when[1] << 8 | when[2] << 16 | uint32_t(when[3]) << 24);
        m_specificDateTime.dwHighDateTime = DWORD(when[4] | when[5] << 8 | when[6] << 16 | uint32_t(when[7]) << 24);
    } else {
        m_specificDateTime = LocalNow();
    }

    // Tiles keep no total of their counts, hence the null pointer.
    LoadLayout(key, L"Tiles", m_tiles, m_tilesModeItemCount, nullptr);
    LoadLayout(key, L"Thumbs", m_thumbs, m_thumbsModeItemCount, &m_thumbsCountTotal);
    LoadLayout(key, L"InfoTips", m_infoTips, m_infoTipsModeItemCount, &m_infoTipsCountTotal);
    LoadColumns();
}

// Rebuilds one layout from numbered values: prefix Thumbs and index 3 give Thumbs03Group,
// Thumbs03Count and Thumbs03Tag. Indexes from 100 on simply take three digits.
void CFileListOptions::LoadLayout(const OptionsKey& key, const wchar_t* prefix, CTilesInfoTable& layout,
                                  int& itemCount, int* countTotal) {
    const std::wstring p = prefix;
    layout.m_owner = 1;
    layout.RemoveAll();
    // Cleared before the early return, so that an empty layout does not keep the total of the
    // previous one.
    if (countTotal) *countTotal = 0;
    // -1 means that no layout was stored, and a count above the limit is turned into -1 too. The
    // member keeps the difference between -1 and a stored 0, though both leave the layout empty.
    itemCount = Bounded(key.Int((p + L"ModeItemCount").c_str(), -1), -1);
    if (itemCount <= 0) return;
    for (int i = 0; i < itemCount; ++i) {
        auto* entry = new CTilesInfo;
        entry->group = key.Int(IndexedName((p + L"%02dGroup").c_str(), i).c_str(), 0);
        entry->count = key.Int(IndexedName((p + L"%02dCount").c_str(), i).c_str(), 1);
        entry->tag = key.Int(IndexedName((p + L"%02dTag").c_str(), i).c_str(), 0);
        // The total adds up the counts, not the entries: two entries with counts 2 and 1 give 3.
        // An entry without a stored count adds 1.
        if (countTotal) *countTotal += entry->count;
        layout.Add(entry);
    }
    itemCount = layout.GetCount();
}

// Empties the columns and everything parallel to them before reading, so an early return leaves a
// consistent empty set. The cached sort position goes too, as it refers to the old columns.
void CFileListOptions::LoadColumns() {
    m_columns.m_owner = 1;
    m_columns.RemoveAll();
    m_order.clear();
    m_widths.clear();
    m_tpWidths.clear();
    m_sortIndexValid = 0;

    // "\Columns" is only read, never created here.
    HKEY columns = nullptr;
    int count = 0;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, (m_keyPath + L"\\Columns").c_str(), 0, KEY_READ, &columns) == ERROR_SUCCESS) {
        DWORD value = 0, size = 4, type = 0;
        // A value longer than four bytes makes the query fail and a shorter one fails the size
        // test, so count stays 0. A DWORD of 0x80000000 or more becomes negative as an int and is
        // caught by the test below.
        if (RegQueryValueExW(columns, L"ColCount", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) ==
                ERROR_SUCCESS &&
            size == 4)
            count = Bounded(int(value), 0);
        RegCloseKey(columns);
    }
    // Leaving here keeps both sort tags as they were, and no OptionsKey is opened on the subkeys.
    if (count <= 0) return;

    OptionsKey key(m_keyPath + L"\\Columns");
    // The current tag is the fallback, so a missing value does not change the sorting.
    m_sortFieldTag = key.Int(L"SortFieldTag", m_sortFieldTag);
    // -1 stands for no user sort tag, so the flag is raised only for another value.
    m_userSortFieldTag = key.Int(L"UserSortFieldTag", -1);
    if (m_userSortFieldTag != -1) m_userSortSet = 1;
    for (int i = 0; i < count; ++i) {
        auto* column = new ColumnInfo;
        column->group = key.Int(IndexedName(L"Column%02dGroup", i).c_str(), -1);
        // One push to each list per column keeps the indexes aligned, even when a value is missing
        // and its fallback 0 is used.
        m_order.push_back(key.Int(IndexedName(L"Sort%02d", i).c_str(), 0));
        m_widths.push_back(key.Int(IndexedName(L"Column%02dWidth", i).c_str(), 0));
        column->tag = key.Int(IndexedName(L"Column%02dTag", i).c_str(), -1);
        m_columns.Add(column);
    }
    // The second set of widths has its own subkey but no count of its own; the count from Columns
    // applies to it as well.
    OptionsKey second(m_keyPath + L"\\TPColumns");
    for (int i = 0; i < count; ++i) m_tpWidths.push_back(second.Int(IndexedName(L"Column%02dWidth", i).c_str(), 0));
}

// Writes values but removes none. Numbered values from a longer earlier list can remain, and the
// stored counts tell Load where to stop.
void CFileListOptions::Save() {
    registry::WriteBatch batch;  // the whole group in one durable transaction
    OptionsKey key(m_keyPath);
    for (const Value& v : kValues) {
        // Written under the other spelling; the store folds case, so it is one value.
        key.Put(v.member == &F::m_filmStripMode ? L"FilmStripMode" : v.name, this->*v.member);
    }
    const uint64_t when = FileTimeToU64(m_specificDateTime);
    uint8_t bytes[8];
    // Lowest byte first, the order in which Load puts them together: 0x0102 is stored as 02 01
    // followed by six zeros.
    for (int b = 0; b < 8; ++b) bytes[b] = uint8_t(when >> (8 * b));
    key.PutBytes(L"SpecificDateTime", bytes, 8);

    {
        OptionsKey columns(m_keyPath + L"\\Columns");
        columns.Put(L"ColCount", GetColumnCount());
        columns.Put(L"SortFieldTag", m_sortFieldTag);
        // Written only when a user sort was set, so that an unset one does not store a meaningless
        // tag.
        if (m_userSortSet) columns.Put(L"UserSortFieldTag", m_userSortFieldTag);
        for (int i = 0; i < GetColumnCount(); ++i) {
            const ColumnInfo* c = m_columns.GetAt(i);
            // Falls back to the column's own index should m_order be shorter than the table.
            columns.Put(IndexedName(L"Sort%02d", i).c_str(), i < int(m_order.size()) ? m_order[size_t(i)] : i);
            columns.Put(IndexedName(L"Column%02dTag", i).c_str(), c->tag);
            columns.Put(IndexedName(L"Column%02dGroup", i).c_str(), c->group);
            columns.Put(IndexedName(L"Column%02dWidth", i).c_str(), GetColumnWidth(i));
        }
        OptionsKey second(m_keyPath + L"\\TPColumns");
        for (int i = 0; i < GetColumnCount(); ++i)
            second.Put(IndexedName(L"Column%02dWidth", i).c_str(), GetTPColumnWidth(i));
    }

    const struct {
        const wchar_t* prefix;
        const CTilesInfoTable& layout;
        int itemCount;
    } layouts[] = {{L"Tiles", m_tiles, m_tilesModeItemCount},
                   {L"Thumbs", m_thumbs, m_thumbsModeItemCount},
                   {L"InfoTips", m_infoTips, m_infoTipsModeItemCount}};
    for (const auto& l : layouts) {
        const std::wstring p = l.prefix;
        // Stores the member and not GetCount(), so a layout that was never set goes back as -1 and
        // not as 0.
        key.Put((p + L"ModeItemCount").c_str(), l.itemCount);
        for (int i = 0; i < l.layout.GetCount(); ++i) {
            const CTilesInfo* e = l.layout.GetAt(i);
            key.Put(IndexedName((p + L"%02dCount").c_str(), i).c_str(), e->count);
            key.Put(IndexedName((p + L"%02dTag").c_str(), i).c_str(), e->tag);
            key.Put(IndexedName((p + L"%02dGroup").c_str(), i).c_str(), e->group);
        }
    }
}

// Columns, layouts, sort tags and kKeep members stay as they are. Nothing is written until Save.
void CFileListOptions::SetDefaults() {
    for (const Value& v : kValues) {
        if (v.reset != kKeep) this->*v.member = v.reset;
    }
    m_specificDateTime = LocalNow();
}

void CFileListOptions::GetColumns(ColumnInfoTable& out) const { out = m_columns; }

// Replaces the columns and discards the old order and widths: three columns get order 0, 1, 2 and
// width 100 in both lists. Callers that want another order or other widths must set them after
// this call.
void CFileListOptions::SetColumns(const ColumnInfoTable& table) {
    m_sortIndexValid = 0;
    TakeItems(m_columns, table);
    const size_t n = size_t(m_columns.GetCount());
    m_order.resize(n);
    for (size_t i = 0; i < n; ++i) m_order[i] = int(i);
    m_widths.assign(n, 100);
    m_tpWidths.assign(n, 100);
}

// On a valid index the tag is both returned and put in out. Otherwise the index itself comes back
// and out is untouched, so with three columns index 7 returns 7.
int CFileListOptions::GetColumnTag(int index, int32_t& out) const {
    if (index < 0 || index >= GetColumnCount()) return index;
    return out = m_columns.GetAt(index)->tag;
}

// Leaves out unchanged when GetAt yields no column, so the caller should give it a value first.
void CFileListOptions::GetColumnGroup(int index, int32_t& out) const {
    if (const ColumnInfo* c = m_columns.GetAt(index)) out = c->group;
}

// An index outside the list reads as 100, the same width that SetColumns gives a new column.
int CFileListOptions::WidthAt(const std::vector<int>& widths, int index) {
    return index >= 0 && size_t(index) < widths.size() ? widths[size_t(index)] : 100;
}

// An index outside the list is ignored; the list never grows here, which keeps it as long as the
// column table.
void CFileListOptions::SetWidthAt(std::vector<int>& widths, int index, int width) {
    if (index >= 0 && size_t(index) < widths.size()) widths[size_t(index)] = width;
}

// Reads exactly GetColumnCount() integers, so the array must hold at least that many, and the
// columns must be set first. Null leaves the order alone.
void CFileListOptions::SetColumnOrder(const int* values) {
    if (!values) return;
    m_order.assign(values, values + GetColumnCount());
}

void CFileListOptions::SetSortFieldTag(int32_t tag) {
    m_sortFieldTag = tag;
    m_sortIndexValid = 0;
}

int CFileListOptions::GetUserSortFieldTag(int32_t& out) const {
    if (!m_userSortSet) return 0;
    out = m_userSortFieldTag;
    return 1;
}

void CFileListOptions::SetUserSortFieldTag(int32_t tag) {
    m_userSortFieldTag = tag;
    m_userSortSet = 1;
}

// Returns 1 and fills out when a column carries the sort tag, otherwise 0 with out untouched. With
// duplicate tags the first column wins.
int CFileListOptions::GetSortColumnIndex(int& out) {
    if (!m_sortIndexValid) {
        // A failed search is cached as well: -1 together with the valid flag avoids searching
        // again on each call.
        m_cachedSortIndex = -1;
        for (int i = 0; i < GetColumnCount(); ++i) {
            if (m_columns.GetAt(i)->tag == m_sortFieldTag) {
                m_cachedSortIndex = i;
                break;
            }
        }
        m_sortIndexValid = 1;
    }
    // Suppression is tested after the lookup and does not disturb the cache, so lifting it brings
    // the same index back.
    if (m_cachedSortIndex == -1 || m_sortIndexSuppressed) return 0;
    out = m_cachedSortIndex;
    return 1;
}

namespace {

// Shared by the three setters. Count and total are recomputed from the layout after the transfer,
// so they agree with what it now holds; an empty table gives 0, not the -1 of a layout never
// stored.
void TakeLayout(CTilesInfoTable& layout, const CTilesInfoTable& table, int& itemCount, int* countTotal) {
    TakeItems(layout, table);
    if (countTotal) *countTotal = 0;
    for (int i = 0; i < layout.GetCount(); ++i) {
        if (countTotal) *countTotal += layout.GetAt(i)->count;
    }
    itemCount = layout.GetCount();
}

}  // namespace

void CFileListOptions::SetTiles(const CTilesInfoTable& table) { TakeLayout(m_tiles, table, m_tilesModeItemCount, nullptr); }

void CFileListOptions::SetThumbs(const CTilesInfoTable& table) {
    TakeLayout(m_thumbs, table, m_thumbsModeItemCount, &m_thumbsCountTotal);
}

void CFileListOptions::SetInfoTips(const CTilesInfoTable& table) {
    TakeLayout(m_infoTips, table, m_infoTipsModeItemCount, &m_infoTipsCountTotal);
}
