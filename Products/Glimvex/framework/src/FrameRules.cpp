#include "GlimvexFramework/FrameRules.h"

#include <algorithm>

namespace glimvex {

namespace {
constexpr int kHidden = 0, kNormal = 1, kMinimised = 2, kMaximised = 3, kShown = 5, kMinimise = 6,
              kForceMinimise = 11;
}

StoredPlacement SavePlacement(const StoredPlacement& stored, bool fullScreen, int rememberedShow,
                              const FramePlacement& placement) {
    StoredPlacement result = stored;
    if (fullScreen) {
        result.show = rememberedShow;
        return result;
    }
    const int show = placement.showCommand;
    result.show = show == kMaximised ? kMaximised
                  : show == kMinimised ? (placement.restoreToMaximized ? kMaximised : kNormal)
                                       : kShown;
    const bool special = show == kHidden || show == kMinimised || show == kMaximised || show == kMinimise ||
                         show == kForceMinimise;
    const RECT& r = special ? placement.normal : placement.current;
    result.x = r.left;
    result.y = r.top;
    result.width = r.right - r.left;
    result.height = r.bottom - r.top;
    return result;
}

RECT StoredNormalRect(const StoredPlacement& stored) {
    return {stored.x, stored.y, stored.x + stored.width, stored.y + stored.height};
}

FrameLayout ComputeFrameLayout(const FrameLayoutInput& in) {
    FrameLayout out;
    const int width = in.clientWidth;
    const int menuHeight = in.menuButtonHeight + 2;
    int top = 0;
    if (menuHeight >= 0) {
        out.placeMenuBar = true;
        out.menuBar = {0, 0, width, menuHeight};
        top = menuHeight;
    }
    const int second = std::min(in.secondBarWidth, std::max(0, width));
    out.secondBar = {width - second, top, width, top + in.toolBarHeight};
    out.firstBar = {0, top, width - second, top + in.toolBarHeight};
    if (in.fullScreen) return out;
    out.placeView = true;
    const int viewTop = top + (in.toolBarsShown ? in.toolBarHeight : 0);
    const int viewBottom = std::max(viewTop, in.clientHeight - (in.statusShown ? in.statusHeight : 0));
    out.view = {0, viewTop, std::max(0, width), viewBottom};
    return out;
}

bool ViewNeedsMove(int oldWidth, int oldHeight, const RECT& view) {
    const int w = view.right - view.left, h = view.bottom - view.top;
    return (w != oldWidth || h != oldHeight) && w > 5 && h > 5;
}

}  // namespace glimvex
