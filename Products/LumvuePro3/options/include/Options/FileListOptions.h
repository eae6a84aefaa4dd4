// One file list: sorting, info tips, look and behaviour, view-by filters, grouping,
// the kinds of files listed, the column set with widths and order, and the field
// layouts of tiles, thumbnail captions and info tips. The main list, the RAW-
// processing list and the burn basket's list each have an instance of their own.
#pragma once

#include <cstdint>
#include <vector>

#include "Foundation/Table.h"
#include "Options/OptionsTemplate.h"

// One column of the list: a metadata field and its group; the display order is -1
// when loaded from the registry.
struct ColumnInfo {
    int32_t tag = -1;
    int32_t group = -1;
    int32_t displayOrder = -1;
};
static_assert(sizeof(ColumnInfo) == 12);

// One entry of a field layout: a field, its group and its number of text lines.
struct CTilesInfo {
    int32_t tag = 0;
    int32_t group = 0;
    int32_t count = 1;
};
static_assert(sizeof(CTilesInfo) == 12);

// Pointer tables whose owner flag makes them delete their items.
class ColumnInfoTable : public Table<ColumnInfo, ColumnInfo*> {
public:
    ColumnInfoTable() : Table(Delete) {}
    static void Delete(ColumnInfo* item) { delete item; }
};

class CTilesInfoTable : public Table<CTilesInfo, CTilesInfo*> {
public:
    CTilesInfoTable() : Table(Delete) {}
    static void Delete(CTilesInfo* item) { delete item; }
};

// `SpecificDateTime` is stored as the 8 bytes of a FILETIME.
static_assert(sizeof(FILETIME) == 8);

class CFileListOptions : public COptionsTemplate {
public:
    explicit CFileListOptions(std::wstring keyPath);
    ~CFileListOptions() override;

    void Load() override;
    void Save() override;
    void SetDefaults() override;

    // Copies the column set into `out`, which shares the items without owning them.
    void GetColumns(ColumnInfoTable& out) const;
    // Takes over the items of `table` (which must not own them); order 0, 1, ...;
    // every width 100.
    void SetColumns(const ColumnInfoTable& table);
    int GetColumnCount() const { return m_columns.GetCount(); }
    int GetColumnTag(int index, int32_t& out) const;
    void GetColumnGroup(int index, int32_t& out) const;
    int GetColumnWidth(int index) const { return WidthAt(m_widths, index); }
    void SetColumnWidth(int index, int width) { SetWidthAt(m_widths, index, width); }
    int GetTPColumnWidth(int index) const { return WidthAt(m_tpWidths, index); }
    void SetTPColumnWidth(int index, int width) { SetWidthAt(m_tpWidths, index, width); }
    // Null when no order was loaded or set.
    const int* GetColumnOrder() const { return m_order.empty() ? nullptr : m_order.data(); }
    void SetColumnOrder(const int* values);
    int GetColumnAutoWidth() const { return m_columnAutoWidth; }
    int GetColumnAlignment(int) const { return 0; }
    int GetSortFieldTag(int32_t& out) const { return out = m_sortFieldTag; }
    void SetSortFieldTag(int32_t tag);
    int GetUserSortFieldTag(int32_t& out) const;
    void SetUserSortFieldTag(int32_t tag);
    int HasUserSortFieldTag() const { return m_userSortSet; }
    // 1 with the index of the first column of the sort field; 0 when there is none or
    // while the file list suppresses it.
    int GetSortColumnIndex(int& out);
    int GetGroupingFieldTag(int32_t& out) const { return out = m_groupingFieldTag; }
    void SetGroupingFieldTag(int32_t tag) { m_groupingFieldTag = tag; }

    void GetTiles(CTilesInfoTable& out) const { out = m_tiles; }
    void SetTiles(const CTilesInfoTable& table);
    void GetThumbs(CTilesInfoTable& out) const { out = m_thumbs; }
    void SetThumbs(const CTilesInfoTable& table);
    void GetInfoTips(CTilesInfoTable& out) const { out = m_infoTips; }
    void SetInfoTips(const CTilesInfoTable& table);
    void GetTileTag(int i, int32_t& out) const { out = m_tiles.GetAt(i)->tag; }
    void GetTileGroup(int i, int32_t& out) const { out = m_tiles.GetAt(i)->group; }
    int GetTileCount(int i) const { return m_tiles.GetAt(i)->count; }
    void GetThumbTag(int i, int32_t& out) const { out = m_thumbs.GetAt(i)->tag; }
    void GetThumbGroup(int i, int32_t& out) const { out = m_thumbs.GetAt(i)->group; }
    int GetThumbCount(int i) const { return m_thumbs.GetAt(i)->count; }
    void GetInfoTipTag(int i, int32_t& out) const { out = m_infoTips.GetAt(i)->tag; }
    void GetInfoTipGroup(int i, int32_t& out) const { out = m_infoTips.GetAt(i)->group; }
    int GetInfoTipCount(int i) const { return m_infoTips.GetAt(i)->count; }
    int GetTilesModeItemCount() const { return m_tilesModeItemCount; }
    int GetThumbsModeItemCount() const { return m_thumbsModeItemCount; }
    int GetInfoTipsModeItemCount() const { return m_infoTipsModeItemCount; }
    int GetThumbsCountTotal() const { return m_thumbsCountTotal; }
    int GetInfoTipsCountTotal() const { return m_infoTipsCountTotal; }

    int GetShowGrid() const { return m_showGrid; }
    int GetFullRowSelect() const { return m_fullRowSelect; }
    int GetClickToRename() const { return m_clickToRename; }
    int GetHighlightSortColumn() const { return m_highlightSortColumn; }

    int m_highlightSortColumn = 1;
    int m_sortReverse = 0;
    int m_showInfoTips = 1;
    int m_showPopupsWithShift = 0;
    int m_autoHideInfoTips = 0;
    int m_showTextInfoTips = 0;
    int m_showTipThumbs = 1;
    int m_showGrid = 0;
    int m_fullRowSelect = 1;
    int m_filmStripMode = 0;
    int m_previewVisible = 1;
    int m_groupArchives = 0;
    int m_autoSelectNewFiles = 1;
    int m_autoRefresh = 1;
    int m_flStyle = 0;
    int m_useAnimations = 1;
    int m_clickToRename = 1;
    int m_useEmbeddedThumbnails = 1;
    int m_generateHighQualityThumb = 1;
    int m_useSmartCompare = 1;
    int m_showFilelistToolbar = 1;
    int m_showFilelistBottomToolbar = 1;
    int m_highlightStyle = 2;
    int m_rememberFolderSort = 1;
    int m_sortIndexSuppressed = 0;
    int m_viewByRating = -1;
    int m_viewByCategory = -1;
    int m_viewByCategoryID = -1;
    int m_working = 0;
    int m_columnAutoWidth = 0;
    int m_sortFieldTag = 4;
    int m_groupByID = 0;
    int m_groupReverse = 0;
    int m_groupingFieldTag = -1;
    int m_userSortFieldTag = -1;
    int m_showAllFiles = 1;
    int m_showImageFiles = 1;
    int m_showMediaFiles = 1;
    int m_showArchiveFiles = 1;
    int m_showFolders = 1;
    int m_showHiddenFiles = 0;
    int m_showThmFiles = 0;
    int m_showXmpFiles = 0;
    int m_importExifMetadata = 1;
    int m_dbDateMode = 1;
    FILETIME m_specificDateTime;
    int m_alwaysExcludeRemovableDrives = 1;
    int m_alwaysExcludeCDDrives = 1;

private:
    static int WidthAt(const std::vector<int>& widths, int index);
    static void SetWidthAt(std::vector<int>& widths, int index, int width);
    void LoadLayout(const class OptionsKey& key, const wchar_t* prefix, CTilesInfoTable& layout, int& itemCount,
                    int* countTotal);
    void LoadColumns();

    std::vector<int> m_order;
    std::vector<int> m_widths;
    ColumnInfoTable m_columns;
    std::vector<int> m_tpWidths;
    CTilesInfoTable m_tiles;
    int m_tilesModeItemCount = -1;
    CTilesInfoTable m_thumbs;
    int m_thumbsModeItemCount = -1;
    int m_thumbsCountTotal = 0;
    CTilesInfoTable m_infoTips;
    int m_infoTipsModeItemCount = -1;
    int m_infoTipsCountTotal = 0;
    int m_sortIndexValid = 0;
    int m_cachedSortIndex = -1;
    int m_userSortSet = 0;
};
