#include "EditEngines/RegisterEditEngines.h"

#include "EditEngines/Border.h"
#include "ImageLib/FilterRegistry.h"

void RegisterEditEngines() {
    RegisterFilterFactory(0, "CBorder", [] { return std::unique_ptr<CImageFilter>(new CBorder); });
}
