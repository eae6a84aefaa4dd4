// Running one batch filter the way the engine does, for the filter tests: the whole call with the
// source's own size as the reference size and no progress function.
#pragma once

#include "BatchOperations/BatchBaseFilter.h"
#include "BatchOperations/BatchProResize.h"

namespace filtertest {

inline int32_t ApplyAt(CBatchBaseFilter& filter, const CDIBPtr& source, CDIBPtr& target,
                       CBatchProOperation* settings, int32_t numerator = 1, int32_t denominator = 1) {
    return filter.Apply(source, target, numerator, denominator, 0, source->GetWidth(), source->GetHeight(), nullptr,
                        nullptr, nullptr, settings, {}, nullptr);
}

// A resize into a width × height box in pixels, reducing or enlarging, with Lanczos.
inline CBatchProResize PixelBox(int32_t width, int32_t height, int32_t aspect) {
    CBatchProResize resize;
    resize.SetType(CBatchProResize::kPixelDimensions);
    resize.SetPixelWidth(width);
    resize.SetPixelHeight(height);
    resize.SetFit(CBatchProResize::kFitWidthAndHeight);
    resize.SetReduceEnlarge(CBatchProResize::kReduceOrEnlarge);
    resize.SetAspectHandling(aspect);
    resize.SetResampling(CBatchProResize::kLanczos);
    return resize;
}

}  // namespace filtertest
