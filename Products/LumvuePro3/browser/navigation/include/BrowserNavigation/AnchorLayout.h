// How the controls of a resizable dialog follow its size. Each control has a rule per direction,
// and its new rectangle is worked out from its rectangle at the dialog's initial size, so that a
// long live resize never drifts by rounding.
#pragma once

#include <vector>

#include "Win/WinTypes.h"

enum AnchorRule : int32_t {
    kAnchorFixed = 0,         // both edges stay
    kAnchorStretch = 1,       // the far edge follows the size change
    kAnchorMove = 2,          // both edges follow it
    kAnchorProportional = 3,  // the near edge keeps its proportion of the size, the extent stays
};

struct ResizeAnchor {
    int32_t id = 0;
    int32_t horizontal = kAnchorFixed;
    int32_t vertical = kAnchorFixed;
    RECT rect;  // at the initial client size, client coordinates
    bool excludeFromErase = false;
    double horizontalRatio = 0;  // rule 3 only: left / (width - left)
    double verticalRatio = 0;    // rule 3 only: top / (height - top)
};

// An anchor for a control at `rect` of a client area of `client`; the ratios of rule 3 are taken
// here. A rule outside 0..3 counts as fixed.
ResizeAnchor MakeResizeAnchor(int32_t id, int32_t horizontal, int32_t vertical, const RECT& rect, SIZE client,
                              bool excludeFromErase);

// The control's rectangle once the client area has grown (or shrunk) from `initial` to `client`.
RECT AnchoredRect(const ResizeAnchor& anchor, SIZE initial, SIZE client);

// All of them, in the anchors' order.
std::vector<RECT> AnchoredRects(const std::vector<ResizeAnchor>& anchors, SIZE initial, SIZE client);

// The size a dialog may take when asked for `requested`: never below `minimum`, and the
// initial extent in a direction that cannot be resized.
SIZE ClampDialogSize(SIZE requested, SIZE minimum, bool horizontal, bool vertical);

// Where a grip of `grip` pixels sits: its bottom-right corner on the client's.
RECT GripRect(SIZE client, SIZE grip);
