// What every operation's render entry takes besides its settings and source: the region of the
// source the host shows and the scale it shows it at (a pointwise operation renders the whole
// source and needs neither; one with a neighbourhood sizes its radius by the scale), and the
// progress callback with its context, which may cancel.
#pragma once

#include "ImageLib/PixelFormat.h"
#include "Win/WinTypes.h"

struct OperationScale {
    int numerator = 1, denominator = 1;
};

struct OperationProgress {
    PixelProgressFunc callback = nullptr;
    void* context = nullptr;
};
