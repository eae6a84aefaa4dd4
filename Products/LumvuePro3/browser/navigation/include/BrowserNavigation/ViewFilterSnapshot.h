// A copy of a view filter's selection, so that the frame's tree states can put a filter back
// as it was. Restore hands everything back and leaves the snapshot empty and invalid.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "BrowserNavigation/ViewFilter.h"
#include "Data/GroupTable.h"

class CViewFilterSnapshot {
public:
    CViewFilterSnapshot();

    void Clear();
    void Capture(const CViewFilter& filter);
    void Restore(CViewFilter& filter);
    // A change of the combined bit keeps the old word as the previous mode word.
    void SetModeWord(int32_t mode);
    void SetFolders(const CDirRefTable& folders) { m_folders = folders; }

    bool IsValid() const { return m_valid != 0; }
    int32_t GetModeWord() const { return m_mode; }
    int32_t GetPreviousModeWord() const { return m_previousMode; }
    const CDirRefTable& GetFolders() const { return m_folders; }
    const std::vector<CCategory>& GetCategories() const { return m_categories; }
    const std::vector<int32_t>& GetRatings() const { return m_ratings; }
    const CViewFilter::ValueTable& GetMetadataValues() const { return m_values; }
    const std::vector<CCalendarDateRange>& GetDateRanges() const { return m_dateRanges; }
    int32_t GetBrowsingType() const { return m_browsingType; }
    CGroupTable& GetGroupTable() { return *m_groups; }

private:
    int32_t m_valid = 0;
    int32_t m_mode = 0;
    int32_t m_previousMode = 0;
    std::unique_ptr<CGroupTable> m_groups;
    int32_t m_toc = 0;
    CDirRefTable m_folders;
    std::vector<CCategory> m_categories;
    std::vector<int32_t> m_ratings;
    CViewFilter::ValueTable m_values;
    int32_t m_browsingType = 0;
    std::vector<CCalendarDateRange> m_dateRanges;
};
