/*
 * Registers five effects by number and class name, each with a factory that creates a new instance
 * per call.
 */
#include "Effects/RegisterCacheEffects.h"

#include "Effects/Clouds.h"
#include "Effects/GlowingEdges.h"
#include "Effects/OldPhoto.h"
#include "Effects/SpinZoomBlur.h"
#include "ImageLib/FilterRegistry.h"

#include <memory>

namespace {

// Instances differ only in T, since all return the base class pointer.
template <class T>
std::unique_ptr<CImageFilter> Make() {
    return std::make_unique<T>();
}

}  // namespace

void RegisterCacheEffects() {
    RegisterFilterFactory(0, "CClouds", &Make<CClouds>);
    RegisterFilterFactory(0, "CRadialBlur", &Make<CRadialBlur>);
    RegisterFilterFactory(0, "CZoomBlur", &Make<CZoomBlur>);
    RegisterFilterFactory(0, "COld", &Make<COld>);
    RegisterFilterFactory(16, "CGlowingEdges", &Make<CGlowingEdges>);
}
