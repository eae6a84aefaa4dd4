/*
 * Carries the preview and autoplay settings between the page, the browser options and one registry
 * value. Load keeps a snapshot and Save writes what differs from it. Two slots break that pattern:
 * the preview delay is held in different units on the page and in the snapshot, and the info image
 * switch is stored as soon as it is chosen, leaving Save only to report it.
 */
#include "OptionsDialog/UIPageValues.h"

#include "Foundation/RegistryKey.h"
#include "GroupValue.h"
#include "Options/BrowserOptions.h"
#include "Options/Options.h"
#include "Win/WinError.h"

namespace {

template <int CBrowserOptions::*Member>
int Read(COptions& options) {
    return ReadValue<CBrowserOptions, &COptions::GetBrowserOptions, Member>(options);
}
template <int CBrowserOptions::*Member>
void Write(COptions& options, int value) {
    WriteValue<CBrowserOptions, &COptions::GetBrowserOptions, Member>(options, value);
}

}  // namespace

void CUIPageValues::Load(COptions& options) {
    m_current[kUiPreviewMode] = Read<&CBrowserOptions::m_previewMode>(options);
    const int delay = Read<&CBrowserOptions::m_previewDelay>(options);
    m_current[kUiPreviewMCI] = Read<&CBrowserOptions::m_previewMCI>(options);
    m_current[kUiPlaceHolder] = Read<&CBrowserOptions::m_showPreviewPlaceHolder>(options);
    m_current[kUiShowInfoImage] = Read<&CBrowserOptions::m_previewShowInfoImage>(options);
    RegistryKey key;
    // Autoplay lives in the registry, outside the options container; a missing key or value reads
    // as 0.
    m_current[kUiAutoPlay] =
        key.OpenReadKey(HKEY_CURRENT_USER, kPlendorKey) == ERROR_SUCCESS ? int(key.GetDWORD(L"MDEAutoPlay", 0)) : 0;
    m_loaded = m_current;
    // Must come after the copy above. The snapshot keeps the stored delay and the page gets a
    // tenth of it: 250 stored shows as 25.
    m_loaded[kUiPreviewDelay] = delay;
    m_current[kUiPreviewDelay] = delay / 10;
}

bool CUIPageValues::Save(COptions& options) {
    bool modified = false;
    auto changed = [&](int value) { return m_current[size_t(value)] != m_loaded[size_t(value)]; };
    if (changed(kUiPreviewMCI)) {
        Write<&CBrowserOptions::m_previewMCI>(options, m_current[kUiPreviewMCI]);
        modified = true;
    }
    // The changed helper can't serve here because the units differ, so the page value is scaled
    // back first: 25 becomes 250 and matches the snapshot.
    if (const int delay = m_current[kUiPreviewDelay] * 10; delay != m_loaded[kUiPreviewDelay]) {
        Write<&CBrowserOptions::m_previewDelay>(options, delay);
        modified = true;
    }
    // A negative mode is never stored; the earlier one stays in the options.
    if (changed(kUiPreviewMode) && m_current[kUiPreviewMode] >= 0) {
        Write<&CBrowserOptions::m_previewMode>(options, m_current[kUiPreviewMode]);
        modified = true;
    }
    if (changed(kUiPlaceHolder)) {
        Write<&CBrowserOptions::m_showPreviewPlaceHolder>(options, m_current[kUiPlaceHolder]);
        modified = true;
    }
    // Counts as modified only if the key opens for writing and the value is set.
    if (changed(kUiAutoPlay)) {
        RegistryKey key;
        if (key.CreateWriteKey(HKEY_CURRENT_USER, kPlendorKey) == ERROR_SUCCESS &&
            key.SetDWORD(L"MDEAutoPlay", DWORD(m_current[kUiAutoPlay])) == ERROR_SUCCESS)
            modified = true;
    }
    if (changed(kUiShowInfoImage)) modified = true;
    return modified;
}

// The delay is in page units, so 1 is saved as 10. The info image switch keeps its value.
void CUIPageValues::RestoreDefaults() {
    m_current[kUiPreviewMode] = 4;
    m_current[kUiPreviewDelay] = 1;
    m_current[kUiPreviewMCI] = 1;
    m_current[kUiPlaceHolder] = 0;
    m_current[kUiAutoPlay] = 0;
}

void CUIPageValues::ChooseShowInfoImage(COptions& options, int value) {
    // The snapshot isn't touched, so a choice that differs from the loaded value still makes Save
    // return true.
    m_current[kUiShowInfoImage] = value;
    Write<&CBrowserOptions::m_previewShowInfoImage>(options, value);
}
