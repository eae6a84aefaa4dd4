// Where the photo frames may stand: one rectangle per display with the task bar cut out of the
// display that holds it, and the frames' fixed sizes.
#pragma once

#include <vector>

#include "Win/WinTypes.h"

namespace framoria {

// A display as the toolkit reports it: its whole rectangle and the part that panels leave free.
struct DisplayArea {
    RECT geometry{};
    RECT workArea{};
};

// The task bar's side, as the shell numbers it.
enum TaskBarEdge : int { kEdgeLeft = 0, kEdgeTop = 1, kEdgeRight = 2, kEdgeBottom = 3 };

// The frame sizes derive from this width, whatever the screen's.
inline constexpr int kScreenBaseWidth = 1280;

class CMonitorList {
public:
    // Takes the displays' rectangles in display order (the last list is dropped first).
    void EnumMonitors(const std::vector<DisplayArea>& displays);
    void FreeMonitors();

    // The task bar: the first display whose work area is smaller than its rectangle on one side
    // (left, top, right, bottom tried in that order) gives that side and the strip between. FALSE
    // when every work area is whole.
    BOOL GetTaskBarPos(RECT* rect, int* edge) const;
    // Cuts the task bar out of every monitor holding its centre; nothing without one.
    void ExcludeTaskBar();

    const std::vector<RECT>& GetMonitors() const { return monitors_; }

private:
    std::vector<DisplayArea> displays_;
    std::vector<RECT> monitors_;
};

// The frame of size `index` (clamped to 0 small, 1 medium, 2 large): `baseWidth` / 6, 4 or 2 wide,
// three quarters of that high. Nothing when either pointer is null.
void GetFrameSize(int baseWidth, int index, int* width, int* height);

}  // namespace framoria
