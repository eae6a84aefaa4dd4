// What the crop and resize tabs hand the view tool installed over the preview: the crop tool
// takes the rectangle in preview pixels, the resize tool the preview with the source, frame and
// picture sizes and the bar colour. A tool that takes them implements the interface beside its tool
// base; the tabs find it by a cast, so a host without these tools leaves the tabs working.
#pragma once

#include "ImageLib/DIB.h"
#include "Win/WinTypes.h"

class IBatchCropToolTarget {
public:
    virtual ~IBatchCropToolTarget() = default;
    virtual void SetCropRect(const RECT& rect) = 0;
};

class IBatchResizeToolTarget {
public:
    virtual ~IBatchResizeToolTarget() = default;
    // The source's size, the canvas after the resize and the scaled picture inside it.
    virtual void SetSizes(const CDIBPtr& preview, SIZE source, SIZE frame, SIZE image, COLORREF barColor) = 0;
};
