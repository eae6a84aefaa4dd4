/*
 * Moves the quick search and property pane settings between the options container and the two
 * pages. Load remembers what was stored, and Save compares the page's state with that memory, so
 * it has to follow a Load on the same object. Both Save methods are const and leave the remembered
 * values as they were.
 */
#include "OptionsDialog/QuickSearchPageValues.h"

#include "Options/BrowserOptions.h"
#include "Options/GenericOptions.h"
#include "Options/Options.h"

void CQuickSearchPageValues::Load(COptions& options) {
    OptionsPtr<CBrowserOptions> group = options.GetBrowserOptions();
    auto lock = group.Lock();
    const int value = lock.Get() ? lock->m_simpleSearch : 0;
    // One stored integer packs the three boxes; a missing group reads as 0, with each box clear.
    for (size_t i = 0; i < kBits.size(); ++i) m_loaded[i] = (value & kBits[i]) != 0;
}

bool CQuickSearchPageValues::Save(COptions& options, const std::array<bool, 3>& checked) const {
    if (checked == m_loaded) return false;
    // Built from zero, so the stored value is replaced whole and any bit outside kBits is dropped.
    int value = 0;
    for (size_t i = 0; i < kBits.size(); ++i)
        if (checked[i]) value += kBits[i];
    OptionsPtr<CBrowserOptions> group = options.GetBrowserOptions();
    auto lock = group.Lock();
    if (lock.Get()) lock->m_simpleSearch = value;
    return true;
}

void CPropertyPanePageValues::Load(COptions& options) {
    OptionsPtr<CGenericOptions> group = options.GetGenericOptions();
    {
        auto lock = group.Lock();
        m_show = lock.Get() ? lock->m_showCustomPropertyPane : 0;
    }
    auto lock = group.Lock();
    m_title = lock.Get() ? lock->m_paneTitle : std::wstring();
}

// Returns how many of the two values differed from the loaded ones, 0 to 2.
int CPropertyPanePageValues::Save(COptions& options, int show, const std::wstring& title) const {
    OptionsPtr<CGenericOptions> group = options.GetGenericOptions();
    int written = 0;
    if (show != m_show) {
        auto lock = group.Lock();
        if (lock.Get()) lock->m_showCustomPropertyPane = show;
        ++written;
    }
    if (title != m_title) {
        auto lock = group.Lock();
        if (lock.Get()) lock->m_paneTitle = title;
        ++written;
    }
    return written;
}
