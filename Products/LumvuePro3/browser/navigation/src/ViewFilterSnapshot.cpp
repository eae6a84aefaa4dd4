#include "BrowserNavigation/ViewFilterSnapshot.h"

namespace {

CViewFilter::ValueTable DeepCopy(const CViewFilter::ValueTable& values) {
    CViewFilter::ValueTable copies;
    for (const auto& value : values)
        if (value) copies.push_back(std::make_shared<CMetadataValueNode>(*value));
    return copies;
}

}  // namespace

CViewFilterSnapshot::CViewFilterSnapshot() : m_groups(std::make_unique<CGroupTable>()) {}

void CViewFilterSnapshot::Clear() {
    m_groups->RemoveAll();
    m_folders.RemoveAll();
    m_categories.clear();
    m_ratings.clear();
    m_values.clear();
    m_dateRanges.clear();
    m_valid = m_mode = m_previousMode = m_toc = m_browsingType = 0;
}

void CViewFilterSnapshot::Capture(const CViewFilter& filter) {
    m_mode = filter.m_mode;
    m_previousMode = filter.m_previousMode;
    m_toc = filter.m_toc;
    m_folders = filter.m_folders;
    m_browsingType = filter.m_browsingType;
    m_groups->RemoveAll();
    filter.CopyGroupTableTo(*m_groups);
    m_categories = filter.m_categories;
    m_ratings = filter.m_ratings;
    m_values = DeepCopy(filter.m_values);
    m_dateRanges = filter.m_dateRanges;
    m_valid = 1;
}

void CViewFilterSnapshot::SetModeWord(int32_t mode) {
    if ((mode ^ m_mode) & kModeCombined) m_previousMode = m_mode;
    m_mode = mode;
}

void CViewFilterSnapshot::Restore(CViewFilter& filter) {
    filter.m_mode = m_mode;
    filter.m_previousMode = m_previousMode;
    filter.m_toc = m_toc;
    filter.m_folders = m_folders;
    filter.m_browsingType = m_browsingType;
    {
        std::lock_guard guard(GroupTableLock());
        auto groups = std::make_unique<CGroupTable>();
        groups->CopyFrom(m_groups.get());
        filter.m_groups = std::move(groups);
    }
    filter.m_categories = m_categories;
    filter.m_ratings = m_ratings;
    filter.m_values = DeepCopy(m_values);
    filter.m_dateRanges = m_dateRanges;
    const int32_t mode = m_mode;
    Clear();
    if (mode == kModeSearch)
        filter.Regroup();
    else
        filter.Refresh(0, 0);
}
