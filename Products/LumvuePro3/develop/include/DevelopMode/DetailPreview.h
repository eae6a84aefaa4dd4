// The Detail tab's 1:1 preview without a window: where the developed region sits in the view,
// which region a drag inside the view asks for, the region cut to the image before it is
// rendered, and the renders that the drags ask for, coalesced while one runs.
#pragma once

#include "Win/WinTypes.h"

namespace detail_preview {

// The image at its own size, centred in the client rectangle: it may start left of or above the
// client when it is larger.
RECT CentredImageRect(const RECT& client, int imageWidth, int imageHeight);

// The region a drag from `dragStart` to `point` (view pixels) asks for: `startRegion` moved
// against the mouse, so that the image follows the pointer.
RECT DraggedRegion(const RECT& startRegion, POINT dragStart, POINT point);

// The centre the preview-location tool is given: the integer halves of the sums of the edges.
POINT RegionCentre(const RECT& region);

// The region shifted onto the image and cut to it, so that a crop never reads outside: a region
// larger than the image becomes the whole image. Empty for an empty region or image.
RECT RegionInsideImage(const RECT& region, int imageWidth, int imageHeight);

// The renders of the preview that region changes ask for. An ask while a render is waiting to
// run adds nothing (that render reads the last location); asks while one runs collapse into one
// more render: a fast drag never queues stale renders.
class RenderGate {
public:
    // True when the caller is to schedule a render: none is waiting or running.
    bool Request();
    // The scheduled render starts.
    void Started();
    // The render ended: true when asks came meanwhile, and the caller renders once more.
    bool Finished();
    bool IsIdle() const { return m_state == State::Idle; }

private:
    enum class State { Idle, Scheduled, Running };
    State m_state = State::Idle;
    bool m_pending = false;
};

}  // namespace detail_preview
