/*
 * Registers three develop filters with the filter registry, each under a numeric id and a class
 * name, paired with a factory that makes a default-constructed instance.
 */
#include "Develop/DevelopFilters.h"

#include "Develop/FreeAngleRotate.h"
#include "Develop/Gamma.h"
#include "Develop/Resample.h"
#include "ImageLib/FilterRegistry.h"

#include <memory>

namespace {

template <class T>
std::unique_ptr<CImageFilter> Make() {
    return std::make_unique<T>();
}

}  // namespace

void RegisterDevelopFilters() {
    RegisterFilterFactory(7, "CResample", &Make<CResample>);
    RegisterFilterFactory(0, "CGamma", &Make<CGamma>);
    RegisterFilterFactory(21, "CFreeAngleRotate", &Make<CFreeAngleRotate>);
}
