/*
 * Registers the effect filters, two directly by number, name and factory, the others through two
 * group calls.
 */
#include "Effects/EffectsFilters.h"

#include "Effects/LensCorrection.h"
#include "Effects/PerspectiveCorrection.h"
#include "Effects/RegisterCacheEffects.h"
#include "Effects/RegisterEditorEffects.h"
#include "ImageLib/FilterRegistry.h"

#include <memory>

namespace {

// Gives every filter type a factory of the same signature.
template <class T>
std::unique_ptr<CImageFilter> Make() {
    return std::make_unique<T>();
}

}  // namespace

void RegisterEffectsFilters() {
    RegisterFilterFactory(22, "CDistortionCorrection", &Make<CDistortionCorrection>);
    RegisterFilterFactory(0, "CPerspectiveCorrection", &Make<CPerspectiveCorrection>);
    RegisterCacheEffects();
    RegisterEditorEffects();
}
