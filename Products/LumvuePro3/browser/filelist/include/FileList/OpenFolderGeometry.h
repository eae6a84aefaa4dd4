// The open folder in perspective that the grouped list draws for folders: the picture box inside
// the item's picture rectangle, the reference rectangle the folder stands in (turned a quarter
// for upright boxes), and every point and gradient rectangle of its back and front. All values
// are integers truncated from double arithmetic, angles in degrees with pi as 3.1415926.
#pragma once

#include <array>

#include "Win/WinTypes.h"

// A gradient rectangle as the drawing passes it: x, y, width, height.
struct FolderBrushRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const FolderBrushRect&) const = default;
};

struct FolderLine {
    POINT from{}, to{};
};

struct OpenFolderBack {
    std::array<POINT, 11> shadow{};  // the cast shadow, filled
    FolderBrushRect shadowBrush;
    std::array<POINT, 12> panel{};  // the back panel, filled and outlined as an open polyline
    FolderBrushRect panelBrush;
    std::array<POINT, 4> plate{};  // the white label plate on the tab
    FolderBrushRect plateBrush;
    FolderBrushRect blueBrush;
    FolderLine blueLine;
    std::array<POINT, 4> blueBar{};
};

struct OpenFolderFront {
    std::array<POINT, 10> cover{};  // filled, then outlined back to its first point
    FolderBrushRect coverBrush;
    std::array<FolderLine, 3> pageEdges{};
    std::array<POINT, 13> coverShadow{};
    FolderBrushRect coverShadowBrush;
};

struct OpenFolderGeometry {
    RECT reference{};  // X0, Y0, X1, Y1
    int S = 0, D = 0;  // the folder's height and depth in the reference rectangle
    OpenFolderBack back;
    OpenFolderFront front;
};

// 5 degrees in radians, as the drawing takes it.
inline constexpr double kFolderPi = 3.1415926;
inline constexpr double FolderRadians(double degrees) { return degrees * kFolderPi / 180.0; }

// The picture's box inside the picture rectangle P.
RECT OpenFolderPictureBox(const RECT& P);
// The upper-right corner of the tilted picture for a box (left, top, width bw).
POINT OpenFolderTiltedCorner(const RECT& box);
// The reference rectangle of a box.
RECT OpenFolderReference(const RECT& box);
// Everything the back and the front draw, for the box given to both.
OpenFolderGeometry ComputeOpenFolder(const RECT& box);
