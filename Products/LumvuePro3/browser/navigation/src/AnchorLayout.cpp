#include "BrowserNavigation/AnchorLayout.h"

#include <algorithm>

namespace {

// Rule 3's ratio near / (extent - near); none when the edge lies at or past the far side, where
// the proportion cannot be kept (the control then moves with the edge instead).
bool ProportionRatio(LONG nearEdge, LONG extent, double& ratio) {
    if (extent - nearEdge <= 0 || nearEdge < 0) return false;
    ratio = double(nearEdge) / double(extent - nearEdge);
    return true;
}

// One direction of a rectangle: its near and far edges after the extent went from `from` to `to`.
// The proportional edge is worked out in integers from the initial place (near x to / from, the
// same proportion as the ratio's near / (extent - near)): through the ratio in floating point it
// would land a pixel short, even at the initial size.
void Follow(int32_t rule, LONG from, LONG to, LONG& nearEdge, LONG& farEdge) {
    const LONG delta = to - from;
    switch (rule) {
    case kAnchorStretch:
        farEdge += delta;
        break;
    case kAnchorMove:
        nearEdge += delta;
        farEdge += delta;
        break;
    case kAnchorProportional: {
        const LONG placed = from > 0 ? LONG(int64_t(nearEdge) * int64_t(to) / int64_t(from)) : nearEdge;
        farEdge += placed - nearEdge;
        nearEdge = placed;
        break;
    }
    default:
        break;
    }
}

int32_t KnownRule(int32_t rule) { return rule >= kAnchorFixed && rule <= kAnchorProportional ? rule : kAnchorFixed; }

}  // namespace

ResizeAnchor MakeResizeAnchor(int32_t id, int32_t horizontal, int32_t vertical, const RECT& rect, SIZE client,
                              bool excludeFromErase) {
    ResizeAnchor anchor;
    anchor.id = id;
    anchor.horizontal = KnownRule(horizontal);
    anchor.vertical = KnownRule(vertical);
    anchor.rect = rect;
    anchor.excludeFromErase = excludeFromErase;
    if (anchor.horizontal == kAnchorProportional && !ProportionRatio(rect.left, client.cx, anchor.horizontalRatio))
        anchor.horizontal = kAnchorMove;
    if (anchor.vertical == kAnchorProportional && !ProportionRatio(rect.top, client.cy, anchor.verticalRatio))
        anchor.vertical = kAnchorMove;
    return anchor;
}

RECT AnchoredRect(const ResizeAnchor& anchor, SIZE initial, SIZE client) {
    RECT rect = anchor.rect;
    Follow(anchor.horizontal, initial.cx, client.cx, rect.left, rect.right);
    Follow(anchor.vertical, initial.cy, client.cy, rect.top, rect.bottom);
    return rect;
}

std::vector<RECT> AnchoredRects(const std::vector<ResizeAnchor>& anchors, SIZE initial, SIZE client) {
    std::vector<RECT> rects;
    rects.reserve(anchors.size());
    for (const ResizeAnchor& anchor : anchors) rects.push_back(AnchoredRect(anchor, initial, client));
    return rects;
}

SIZE ClampDialogSize(SIZE requested, SIZE minimum, bool horizontal, bool vertical) {
    return {horizontal ? std::max(requested.cx, minimum.cx) : minimum.cx,
            vertical ? std::max(requested.cy, minimum.cy) : minimum.cy};
}

RECT GripRect(SIZE client, SIZE grip) { return {client.cx - grip.cx, client.cy - grip.cy, client.cx, client.cy}; }
