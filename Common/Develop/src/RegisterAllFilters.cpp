/*
 * Calls the blur, artistic, effects, correction and develop registration functions in that order,
 * so one call covers all five groups.
 */
#include "Develop/RegisterAllFilters.h"

#include "Develop/DevelopFilters.h"
#include "Develop/RegisterCorrectionFilters.h"
#include "Effects/EffectsFilters.h"
#include "Effects/RegisterArtisticFilters.h"
#include "Effects/RegisterBlurFilters.h"

void RegisterAllFilters() {
    RegisterBlurFilters();
    RegisterArtisticFilters();
    RegisterEffectsFilters();
    RegisterCorrectionFilters();
    RegisterDevelopFilters();
}
