// What the last preview render covered (the filter's settings, the area, the zoom, the kind of
// render), so that the edit manager can tell whether a new request is served by the render it has:
// scrolling inside an area already rendered, or a zoom that reuses it, renders nothing. The edit
// manager keeps one for the main view and one for the preview bar's view.
#pragma once

#include "Win/WinTypes.h"

#include <cstdint>
#include <string>

struct CPreviewRenderRecord {
    std::wstring settings;       // the filter's settings text at the render
    int32_t regionOnly = 0;      // the render covered only the view's rectangle (tab flag 2)
    int32_t reuseInside = 0;     // a larger render may serve any rectangle inside it (tab flag 4)
    RECT rect{};                 // the area rendered
    double zoom = 0.0;           // the view's zoom (1 = 100 %)
    int32_t complete = 0;        // valid for every view and zoom
    int32_t noZoomOutReuse = 0;  // a render at a larger zoom may not serve a smaller one
    int32_t valid = 0;           // the record describes a render

    // Empty settings, zoom 0 and every flag 0; the rectangle stays.
    void ClearRecord();
    void SetRender(const std::wstring& settings, int regionOnly, int reuseInside, int left, int top, int right,
                   int bottom, double zoom, int complete, int noZoomOutReuse);
    // 1 when the request needs a new render, 0 when the recorded one serves it. The rules are
    // tried in a fixed order and the first that answers decides (see the source).
    int NeedsRender(const std::wstring& settings, int regionOnly, int reuseInside, int left, int top, int right,
                    int bottom, double zoom) const;
    // 0 when rectangle and zoom are exactly the recorded ones, else 1.
    int ViewChanged(const RECT& rect, double zoom) const;
};
