/*
 * Gives the filter registry a factory for each correction filter, under a number and its class
 * name. Four entries share the number 0, so only the name tells them apart.
 */
#include "Develop/RegisterCorrectionFilters.h"

#include "Develop/ColorFilters.h"
#include "Develop/HybridNoiseRemoval.h"
#include "Develop/LocalContrastEnhancement.h"
#include "Develop/MedianFilter.h"
#include "Develop/PyramidNoiseRemoval.h"
#include "Develop/UnsharpMask.h"
#include "ImageLib/FilterRegistry.h"

namespace {
// Provides one factory signature for all the filters, so plain function pointers can be
// registered. Each call builds a new filter, which the caller owns.
template <class T>
std::unique_ptr<CImageFilter> Make() {
    return std::make_unique<T>();
}
}  // namespace

void RegisterCorrectionFilters() {
    RegisterFilterFactory(26, "CChannelMixer", &Make<CChannelMixer>);
    RegisterFilterFactory(29, "CSaturation", &Make<CSaturation>);
    RegisterFilterFactory(0, "CColorCast", &Make<CColorCast>);
    RegisterFilterFactory(0, "CUnsharpMask", &Make<CUnsharpMask>);
    RegisterFilterFactory(31, "CMedian", &Make<CMedian>);
    // Id 37: 9 is the hybrid median's.
    RegisterFilterFactory(37, "CPyramidNoiseRemoval", &Make<CPyramidNoiseRemoval>);
    RegisterFilterFactory(9, "CHybridNoiseRemoval", &Make<CHybridNoiseRemoval>);
    RegisterFilterFactory(0, "CDespeckle", &Make<CDespeckle>);
    RegisterFilterFactory(0, "CLocalContrastEnhancement", &Make<CLocalContrastEnhancement>);
}
