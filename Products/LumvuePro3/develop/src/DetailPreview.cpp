/*
 * Works out which part of an image a preview shows and where it is drawn, and keeps render
 * requests from piling up. The rectangle functions hold no state. The gate expects Request, then
 * Started as the render begins, then Finished; requests made during a run collapse into one
 * further run.
 */
#include "DevelopMode/DetailPreview.h"

#include <algorithm>

namespace detail_preview {

RECT CentredImageRect(const RECT& client, int imageWidth, int imageHeight) {
    const LONG left = (client.left + client.right) / 2 - imageWidth / 2;
    const LONG top = (client.top + client.bottom) / 2 - imageHeight / 2;
    return {left, top, left + imageWidth, top + imageHeight};
}

RECT DraggedRegion(const RECT& startRegion, POINT dragStart, POINT point) {
    const LONG dx = dragStart.x - point.x, dy = dragStart.y - point.y;
    return {startRegion.left + dx, startRegion.top + dy, startRegion.right + dx, startRegion.bottom + dy};
}

POINT RegionCentre(const RECT& region) {
    return {(region.left + region.right) / 2, (region.top + region.bottom) / 2};
}

// The size is cut to the image before the position is clamped, so the clamp's upper bound is never
// negative: 90..140 in an image 100 wide becomes 50..100.
RECT RegionInsideImage(const RECT& region, int imageWidth, int imageHeight) {
    if (imageWidth <= 0 || imageHeight <= 0 || region.right <= region.left || region.bottom <= region.top) return {};
    const LONG width = std::min<LONG>(region.right - region.left, imageWidth);
    const LONG height = std::min<LONG>(region.bottom - region.top, imageHeight);
    const LONG left = std::clamp<LONG>(region.left, 0, imageWidth - width);
    const LONG top = std::clamp<LONG>(region.top, 0, imageHeight - height);
    return {left, top, left + width, top + height};
}

bool RenderGate::Request() {
    switch (m_state) {
        case State::Idle: m_state = State::Scheduled; return true;
        case State::Running: m_pending = true; return false;
        case State::Scheduled: return false;
    }
    return false;
}

void RenderGate::Started() {
    m_state = State::Running;
    m_pending = false;
}

// True asks for another run: the state stays Running, so a Request before the next Started is
// still only noted.
bool RenderGate::Finished() {
    if (m_state == State::Running && m_pending) {
        m_pending = false;
        return true;
    }
    m_state = State::Idle;
    return false;
}

}  // namespace detail_preview
