/*
 * Decides whether a preview must be rendered again or the last render can serve. SetRender records
 * what was rendered, and NeedsRender compares a new request with that record by walking a table of
 * rules.
 */
#include "Edit/PreviewRenderRecord.h"

namespace {

// Holds the settings by reference, so it must not outlive the NeedsRender call that builds it.
struct Request {
    const std::wstring& settings;
    bool regionOnly, reuseInside;
    RECT rect;
    double zoom;
};

// The reuse rules in the order they are tried; the first whose condition holds gives the answer
// (1 render, 0 served). The containment rule of a region-only request comes before the zoom rules
// that follow it, so a zoomed region inside the recorded one is served.
struct Rule {
    bool (*holds)(const CPreviewRenderRecord& m, const Request& r, bool inside);
    int answer;
};
// Order matters. Take a record at zoom 0.5 and a region-only request at 0.75 inside it: with
// reuseInside it is served by the containment rule, without it the later zoom rule renders. At a
// recorded zoom of 2, a request for 3 renders before containment is looked at.
constexpr Rule kRules[] = {
    {[](const CPreviewRenderRecord& m, const Request&, bool) { return !m.valid; }, 1},
    {[](const CPreviewRenderRecord& m, const Request& r, bool) { return m.settings != r.settings; }, 1},
    {[](const CPreviewRenderRecord& m, const Request& r, bool) {
         // The record's flags are ints, so they are reduced to bool before comparing.
         return bool(m.regionOnly) != r.regionOnly || bool(m.reuseInside) != r.reuseInside;
     }, 1},
    {[](const CPreviewRenderRecord& m, const Request&, bool) { return m.complete != 0; }, 0},
    // A region-only request.
    {[](const CPreviewRenderRecord& m, const Request& r, bool) {
         return r.regionOnly && m.noZoomOutReuse && r.zoom < m.zoom;
     }, 1},
    {[](const CPreviewRenderRecord& m, const Request& r, bool) {
         return r.regionOnly && r.rect == m.rect && r.zoom == m.zoom;
     }, 0},
    {[](const CPreviewRenderRecord& m, const Request& r, bool) {
         return r.regionOnly && m.zoom >= 1 && r.zoom > m.zoom;
     }, 1},
    {[](const CPreviewRenderRecord&, const Request& r, bool inside) { return r.regionOnly && r.reuseInside && inside; },
     0},
    // Every request.
    {[](const CPreviewRenderRecord& m, const Request& r, bool) { return m.zoom < 1 && r.zoom > m.zoom; }, 1},
    {[](const CPreviewRenderRecord& m, const Request& r, bool) {
         return r.regionOnly && m.zoom > 1 && r.zoom < m.zoom;
     }, 1},
    {[](const CPreviewRenderRecord& m, const Request&, bool inside) { return m.regionOnly && !inside; }, 1},
};

}  // namespace

void CPreviewRenderRecord::ClearRecord() {
    settings.clear();
    zoom = 0.0;
    // The rectangle keeps its old value; valid at 0 makes the first rule render regardless.
    regionOnly = reuseInside = complete = noZoomOutReuse = valid = 0;
}

void CPreviewRenderRecord::SetRender(const std::wstring& s, int region, int reuse, int left, int top, int right,
                                     int bottom, double z, int all, int noZoomOut) {
    settings = s;
    regionOnly = region;
    reuseInside = reuse;
    rect = RECT{left, top, right, bottom};
    zoom = z;
    complete = all;
    noZoomOutReuse = noZoomOut;
    valid = 1;
}

int CPreviewRenderRecord::NeedsRender(const std::wstring& s, int region, int reuse, int left, int top, int right,
                                      int bottom, double z) const {
    const Request r{s, region != 0, reuse != 0, RECT{left, top, right, bottom}, z};
    // Edges may touch, so an identical rectangle counts as inside.
    const bool inside = left >= rect.left && right <= rect.right && top >= rect.top && bottom <= rect.bottom;
    for (const Rule& rule : kRules)
        if (rule.holds(*this, r, inside))
            return rule.answer;
    // No rule objected, so the recorded render serves.
    return 0;
}

// Looks at rectangle and zoom alone, with exact equality, and does not consult valid.
int CPreviewRenderRecord::ViewChanged(const RECT& r, double z) const { return !(r == rect && z == zoom); }
