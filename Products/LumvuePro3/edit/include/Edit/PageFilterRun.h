// What the filter pages' renders share: a filter run with the render's progress callback, and a
// pixel size of the full picture scaled to the preview.
#pragma once

#include "ImageLib/DIB.h"
#include "ImageLib/FilterParams.h"
#include "ImageLib/ImageFilter.h"

// Runs `filter` on `source` through CImageFilter::Run with the callback and its context copied
// into the record; empty when the filter refused or the callback cancelled.
CDIBPtr RunPageFilter(CImageFilter& filter, const CDIBPtr& source, CFilterParams& params, FilterProgressFunc progress,
                      void* context);

// A pixel size of the whole picture at the preview scale numerator / denominator (never above 1):
// the integer part of value x numerator / denominator + 0.5. A scale without a denominator is 1.
int ScaledToPreview(int value, int numerator, int denominator);
