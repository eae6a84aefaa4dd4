// What the filter host dialog remembers per filter group of the preview bar: whether it was shown
// and at which zoom level, under the group's own key of the editor's settings.
#pragma once

#include <string>

// "Software\Vyk Systems\Corvelle\Version 1.0\" followed by the group's name.
std::wstring PreviewBarKey(const std::wstring& group);

struct PreviewBarDefaults {
    int state = 0;        // the group's GetDefaultPreviewBarState
    int zoomLevel = 999999;  // the group's GetDefaultZoomLevel
};

struct PreviewBarRecord {
    int state = 0;
    int zoomLevel = 0;
};

// The stored state, the default when it is missing, shown (1) when the key cannot be made; the
// zoom level is read only when the state is not 0 (the default when missing).
PreviewBarRecord ReadPreviewBarState(const std::wstring& group, const PreviewBarDefaults& defaults);
// The stored zoom level, the default when the key or the value is missing.
int ReadPreviewBarZoom(const std::wstring& group, int defaultZoom);
// Writes the state, and with a state of 1 the zoom level too; an unchecked bar keeps the zoom
// level it had. False when the registry refused it.
bool StorePreviewBarState(const std::wstring& group, int state, int zoomLevel);
