/*
 * Stores the file list and thumbnail settings of the online views, and borrows the rest from the
 * ordinary groups. Each class loads in its constructor, calls SaveOnClose in its destructor and
 * keeps its own values under its own value names. Settings that both kinds of view share are not
 * copied: their getters lock the other group and ask it on each call, so a change there shows at
 * once. The file list also stores a table of columns and a display order, which Load repairs when
 * they do not fit together.
 */
#include "Options/OnlineOptions.h"

#include <algorithm>
#include <numeric>

#include "OptionsKey.h"
#include "Registry/RegistryStore.h"

namespace {

// Used by Load when the key holds no columns. The order then becomes 0, 1, 2, 3.
const OnlineColumnInfo kDefaultColumns[] = {{4, 1, 100}, {9, 1, 100}, {10, 1, 100}, {46, 3, 100}};

// A column order is used only when it is a permutation of the columns.
bool IsPermutation(const std::vector<int>& order) {
    // Sorting a copy leaves the caller's order alone. A permutation sorts to 0, 1, 2 and so on:
    // {2, 0, 1} passes, while {0, 0, 2} fails at index 1, where 0 is found. Negative or too large
    // entries fail the same way.
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 0; i < sorted.size(); ++i) {
        if (sorted[i] != int(i)) return false;
    }
    return true;
}

}  // namespace

COnlineFileListOptions::COnlineFileListOptions(std::wstring keyPath, const OptionsPtr<CFileListOptions>& fileList)
    : COptionsTemplate(HKEY_CURRENT_USER, std::move(keyPath)), m_fileList(fileList) {
    Load();
}

// Called here and not left to the base destructor, where a virtual Save would no longer reach this
// class.
COnlineFileListOptions::~COnlineFileListOptions() { SaveOnClose(); }

void COnlineFileListOptions::Load() {
    OptionsKey key(m_keyPath);
    key.Read(L"OflSortField", m_sortField, 4);
    // Any stored number other than 0 becomes 1, and Save writes the flag back in the same form.
    m_sortOrder = key.Int(L"OflSortOrder", 1) != 0;
    key.Read(L"OflViewMode", m_viewMode, 0);
    m_showDataTransferWarning = key.Int(L"OflShowDataTransferWarning", 1) != 0;
    key.Read(L"OflImageHighlighting", m_imageHighlighting, 0);
    // Both lists are emptied first because the loops below append; a second Load would otherwise
    // double the columns.
    m_columns.clear();
    m_order.clear();
    int count = key.Int(L"OflColumnCount", 0);
    // A negative count needs no test of its own: the loops do not run, and the default columns are
    // taken as for zero.
    if (count > kMaxStoredCount) count = 0;  // too many counts as none stored
    for (int i = 0; i < count; ++i) {
        OnlineColumnInfo c;
        c.tag = key.Int(IndexedName(L"OflColumn%02d_Tag", i).c_str(), -1);
        c.group = key.Int(IndexedName(L"OflColumn%02d_Group", i).c_str(), -1);
        c.width = key.Int(IndexedName(L"OflColumn%02d_Width", i).c_str(), 0);
        m_columns.push_back(c);
    }
    // A missing entry reads as 0. With two or more columns, several missing entries repeat the 0,
    // and the permutation test below then discards the whole order.
    for (int i = 0; i < count; ++i) m_order.push_back(key.Int(IndexedName(L"OflColumnOrder_%02d", i).c_str(), 0));
    if (m_columns.empty()) m_columns.assign(std::begin(kDefaultColumns), std::end(kDefaultColumns));
    // Ensures that each order entry is a valid column index and that no column is lost or shown
    // twice. Three columns with a stored order of 0, 0, 0 end up as 0, 1, 2.
    if (m_order.size() != m_columns.size() || !IsPermutation(m_order)) {
        m_order.resize(m_columns.size());
        std::iota(m_order.begin(), m_order.end(), 0);
    }
}

void COnlineFileListOptions::Save() {
    registry::WriteBatch batch;  // the whole group in one durable transaction
    OptionsKey key(m_keyPath);
    key.Put(L"OflSortField", m_sortField);
    key.Put(L"OflSortOrder", m_sortOrder != 0);
    key.Put(L"OflViewMode", m_viewMode);
    key.Put(L"OflShowDataTransferWarning", m_showDataTransferWarning != 0);
    key.Put(L"OflImageHighlighting", m_imageHighlighting);
    // Load reads only as many columns as this count says, so entries left in the key by an
    // earlier, longer list are ignored.
    key.Put(L"OflColumnCount", GetColumnCount());
    for (int i = 0; i < GetColumnCount(); ++i) {
        key.Put(IndexedName(L"OflColumn%02d_Tag", i).c_str(), m_columns[size_t(i)].tag);
        key.Put(IndexedName(L"OflColumn%02d_Group", i).c_str(), m_columns[size_t(i)].group);
        key.Put(IndexedName(L"OflColumn%02d_Width", i).c_str(), m_columns[size_t(i)].width);
    }
    // The order has no count of its own; Load reads as many entries as there are stored columns,
    // so both lists need the same length.
    for (size_t i = 0; i < m_order.size(); ++i) key.Put(IndexedName(L"OflColumnOrder_%02d", int(i)).c_str(), m_order[i]);
}

// Resets the same five values, to the same numbers, that Load uses for an empty key. The columns
// and their order keep their present state, and nothing is written until a save.
void COnlineFileListOptions::SetDefaults() {
    m_sortField = 4;
    m_sortOrder = 1;
    m_viewMode = 0;
    m_showDataTransferWarning = 1;
    m_imageHighlighting = 0;
}

// The temporary lock lives until the end of the full expression, so the other group stays locked
// while its getter runs and is released once the result has been copied out. The three getters
// below work the same way.
int COnlineFileListOptions::GetFullRowSelect() const { return m_fileList.Lock()->GetFullRowSelect(); }
int COnlineFileListOptions::GetHighlightSortColumn() const { return m_fileList.Lock()->GetHighlightSortColumn(); }
int COnlineFileListOptions::GetShowGrid() const { return m_fileList.Lock()->GetShowGrid(); }
int COnlineFileListOptions::GetClickToRename() const { return m_fileList.Lock()->GetClickToRename(); }

COnlineThumbnailOptions::COnlineThumbnailOptions(std::wstring keyPath, const OptionsPtr<CThumbnailOptions>& thumbnails)
    : COptionsTemplate(HKEY_CURRENT_USER, std::move(keyPath)), m_thumbnails(thumbnails) {
    Load();
}

COnlineThumbnailOptions::~COnlineThumbnailOptions() { SaveOnClose(); }

void COnlineThumbnailOptions::Load() {
    OptionsKey key(m_keyPath);
    // These defaults repeat the numbers in SetDefaults, so the two have to be changed together.
    key.Read(L"OnlineThumbSpacingX", m_spacingX, 2);
    key.Read(L"OnlineThumbSpacingY", m_spacingY, 2);
    key.Read(L"OnlineThumbWidth", m_thumbWidth, 100);
}

void COnlineThumbnailOptions::Save() {
    registry::WriteBatch batch;  // the whole group in one durable transaction
    OptionsKey key(m_keyPath);
    key.Put(L"OnlineThumbSpacingX", m_spacingX);
    key.Put(L"OnlineThumbSpacingY", m_spacingY);
    key.Put(L"OnlineThumbWidth", m_thumbWidth);
}

void COnlineThumbnailOptions::SetDefaults() {
    m_spacingX = m_spacingY = 2;
    m_thumbWidth = 100;
}

ThumbSize COnlineThumbnailOptions::GetThumbSize() const {
    // Combines this group's own width with the aspect of the ordinary thumbnails, so changing the
    // aspect there also alters the size here. The lock is held until CalcThumbSize returns.
    return CalcThumbSize(m_thumbWidth, m_thumbnails.Lock()->m_thumbAspect, 0);
}
// Like the getters below, reads the ordinary thumbnail group under its lock. None of these values
// is stored by this class.
int COnlineThumbnailOptions::GetMaxDisplayThumbSize() const { return m_thumbnails.Lock()->m_maxDisplayThumbSize; }
int COnlineThumbnailOptions::GetShowLabels() const { return m_thumbnails.Lock()->m_showLabels; }
int COnlineThumbnailOptions::IsAnyOverlayShown() const { return m_thumbnails.Lock()->IsAnyOverlayShown(); }
int COnlineThumbnailOptions::GetShowDropShadow() const { return m_thumbnails.Lock()->GetShowDropShadow(); }
int COnlineThumbnailOptions::GetShowThumbBorder() const { return m_thumbnails.Lock()->GetShowThumbBorder(); }
int COnlineThumbnailOptions::GetShowThumbBackground() const { return m_thumbnails.Lock()->GetShowThumbBackground(); }
int COnlineThumbnailOptions::GetShowOuterBorder() const { return m_thumbnails.Lock()->GetShowOuterBorder(); }
int COnlineThumbnailOptions::GetThumbHighQualityScaling() const {
    return m_thumbnails.Lock()->GetThumbHighQualityScaling();
}
