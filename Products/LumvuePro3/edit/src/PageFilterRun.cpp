/*
 * Gives the filter pages one way to run a filter with progress reporting and to scale pixel
 * settings for a preview.
 */
#include "Edit/PageFilterRun.h"

#include <cmath>

CDIBPtr RunPageFilter(CImageFilter& filter, const CDIBPtr& source, CFilterParams& params, FilterProgressFunc progress,
                      void* context) {
    params.progressFunc = progress;
    params.progressData = context;
    return filter.Run(source, params);
}

int ScaledToPreview(int value, int numerator, int denominator) {
    if (numerator <= 0 || denominator <= 0) return value;
    // Rounds to the nearest whole number: 10 at 1 over 4 is 2.5 and gives 3.
    return int(std::trunc(double(value) * numerator / denominator + 0.5));
}
