// The seam between the layout cores and real windows: controls are named by id, rectangles are in
// the parent's client coordinates (right and bottom exclusive).
#pragma once

#include "Win/WinTypes.h"

class IControlHost {
public:
    virtual ~IControlHost() = default;
    // False when the parent has no control of that id.
    virtual bool ControlRect(int id, RECT* rect) const = 0;
    virtual void MoveControl(int id, const RECT& rect) = 0;
    virtual void ShowControl(int /*id*/, bool /*show*/) {}
    virtual bool IsControlShown(int /*id*/) const { return true; }
    virtual SIZE ClientSize() const = 0;
    virtual bool IsMinimised() const { return false; }
};
