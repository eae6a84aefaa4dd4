// The online storage browser's file list and thumbnails: what differs from the
// local groups is stored here, the rest is read from the local groups under their
// locks (online group first, local group second).
#pragma once

#include <cstdint>
#include <vector>

#include "Options/FileListOptions.h"
#include "Options/OptionsPtr.h"
#include "Options/OptionsTemplate.h"
#include "Options/ThumbnailOptions.h"

struct OnlineColumnInfo {
    int32_t tag = -1;
    int32_t group = -1;
    int32_t width = 0;
};
static_assert(sizeof(OnlineColumnInfo) == 12);

class COnlineFileListOptions : public COptionsTemplate {
public:
    COnlineFileListOptions(std::wstring keyPath, const OptionsPtr<CFileListOptions>& fileList);
    ~COnlineFileListOptions() override;

    void Load() override;
    void Save() override;
    void SetDefaults() override;

    int GetColumnCount() const { return int(m_columns.size()); }
    const OnlineColumnInfo& GetColumn(int i) const { return m_columns[size_t(i)]; }
    void SetColumnWidth(int i, int width) { m_columns[size_t(i)].width = width; }
    const int* GetColumnOrder() const { return m_order.data(); }

    int GetFullRowSelect() const;
    int GetHighlightSortColumn() const;
    int GetShowGrid() const;
    int GetClickToRename() const;

    int m_sortField = 4;
    int m_sortOrder = 1;
    int m_viewMode = 0;
    int m_showDataTransferWarning = 1;
    int m_imageHighlighting = 0;

private:
    OptionsPtr<CFileListOptions> m_fileList;
    std::vector<OnlineColumnInfo> m_columns;
    std::vector<int> m_order;
};

class COnlineThumbnailOptions : public COptionsTemplate {
public:
    COnlineThumbnailOptions(std::wstring keyPath, const OptionsPtr<CThumbnailOptions>& thumbnails);
    ~COnlineThumbnailOptions() override;

    void Load() override;
    void Save() override;
    void SetDefaults() override;

    // The online width with the thumbnail group's aspect, never fixed.
    ThumbSize GetThumbSize() const;
    int GetMaxDisplayThumbSize() const;
    int GetShowLabels() const;
    int IsAnyOverlayShown() const;
    int GetShowDropShadow() const;
    int GetShowThumbBorder() const;
    int GetShowThumbBackground() const;
    int GetShowOuterBorder() const;
    int GetThumbHighQualityScaling() const;

    int m_spacingX = 2;
    int m_spacingY = 2;
    int m_thumbWidth = 100;

private:
    OptionsPtr<CThumbnailOptions> m_thumbnails;
};
