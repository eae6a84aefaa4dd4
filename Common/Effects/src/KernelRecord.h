// A convolution by a kernel record of the effects' parameter records.
#pragma once

#include "ImageLib/Convolve.h"
#include "ImageLib/FilterParams.h"

// The image convolved with `kernel`, whose size (it may come from a preset file) is held to 3, 5
// or 7; the progress of `progress` is passed on. Empty for a picture smaller than the kernel.
inline CDIBPtr ConvolveWithKernel(const CDIBPtr& image, const ConvolutionPreset& kernel, const CFilterParams& progress) {
    CConvolve convolve;
    CConvolveParams p;
    p.kernel = kernel.kernel;
    p.kernelSize = kernel.size <= 3 ? 3 : kernel.size <= 5 ? 5 : 7;
    p.divisor = kernel.divisor;
    p.bias = kernel.offset;
    p.progressFunc = progress.progressFunc;
    p.progressData = progress.progressData;
    return convolve.Run(image, p);
}
