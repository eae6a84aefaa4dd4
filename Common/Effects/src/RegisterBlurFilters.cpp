/*
 * Registers CGaussianBlur under number 10 with a factory that returns a new instance.
 */
#include "Effects/RegisterBlurFilters.h"

#include "Effects/GaussianBlur.h"
#include "ImageLib/FilterRegistry.h"

void RegisterBlurFilters() {
    RegisterFilterFactory(10, "CGaussianBlur", [] { return std::unique_ptr<CImageFilter>(new CGaussianBlur); });
}
