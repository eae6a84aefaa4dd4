// The crop page's free-angle crop without a window: a rectangle that may stand at any angle on the
// picture, changed by the free-angle crop tool's events (first click, point drag, move, rotation)
// and written back into the tool's quadrilateral. The rectangle is kept in image pixels so that
// it stays a rectangle on pictures that are not square; the quadrilateral is normalized with the
// vertical axis up. The cut turns the picture so that the rectangle stands upright.
#pragma once

#include <array>

#include "Edit/FreeAngleCropGestures.h"
#include "ImageLib/DIB.h"

class FreeAngleCropModel {
public:
    // Corners 0, 2, 4, 6 of the quadrilateral, in image pixels (y down).
    using Corners = std::array<FreeAnglePoint, 4>;

    // A picture of another size keeps the rectangle at the same fractions of it.
    void SetImageSize(int width, int height);
    // An upright rectangle in image pixels.
    void SetRect(double left, double top, double right, double bottom);
    // Answers a tool event (12 to 15 with its data); false for one it does not change the crop by.
    bool Apply(int event, const void* data);
    void WriteQuad(FreeAngleQuad& quad) const;

    const Corners& GetCorners() const { return m_corners; }
    // The upright form of the rectangle: its centre, sides and the clockwise angle in degrees
    // (−45 to 45) by which its nearest-to-level side leans on the screen.
    struct Upright {
        FreeAnglePoint centre;
        double width = 0, height = 0;
        double angle = 0;
    };
    Upright GetUpright() const;

private:
    FreeAnglePoint ToPixels(FreeAnglePoint normalized) const;
    void DragCorner(int corner, FreeAnglePoint to);
    void DragSide(int midpoint, FreeAnglePoint to);

    int m_width = 0, m_height = 0;
    Corners m_corners{};
};

// Cuts the rectangle out of the picture turned so that it stands upright (bilinear; what lies
// beyond the picture is black). False for a rectangle under one pixel or a failed turn.
bool CutFreeAngleCrop(const CDIBPtr& source, const FreeAngleCropModel& crop, CDIBPtr& result);
