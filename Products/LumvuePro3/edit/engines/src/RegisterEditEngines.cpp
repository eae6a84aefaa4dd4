/*
 * Hooks the edit engines' filters into the filter registry: one call to RegisterEditEngines hands
 * over a factory for each filter class, keyed by name and type id.
 */
#include "EditEngines/RegisterEditEngines.h"

#include "EditEngines/AutoColor.h"
#include "EditEngines/Border.h"
#include "EditEngines/Inpaint.h"
#include "EditEngines/MagicWandSelector.h"
#include "EditEngines/MaskBlur.h"
#include "EditEngines/RepairBrush.h"
#include "EditEngines/RepairEngines.h"
#include "EditEngines/Vibrance.h"
#include "EditEngines/WaterDrops.h"
#include "EditEngines/Waves.h"
#include "ImageLib/FilterRegistry.h"

namespace {

// The lambda captures nothing, so each call of the factory builds a fresh default-constructed
// Filter that the caller owns.
template <class Filter>
void Register(const char* name, int typeId = 0) {
    RegisterFilterFactory(typeId, name, [] { return std::unique_ptr<CImageFilter>(new Filter); });
}

}  // namespace

void RegisterEditEngines() {
    Register<CBorder>("CBorder");
    Register<CMagicWandSelector>("CMagicWandSelector");
    Register<CMaskBlur>("CMaskBlur");
    Register<CExtractTexture>("CExtractTexture");
    Register<CRepair>("CRepair");
    Register<COutsideIn>("COutsideIn");
    Register<CRepairBrush>("CRepairBrush");
    Register<CWaves>("CWaves");
    Register<CWaterDrops>("CWaterDrops");
    // The one entry with a type id of its own; the others pass 0.
    Register<CAutoColor>("CAutoColor", CAutoColor::kTypeId);
    Register<CVibrance>("CVibrance");
    Register<CInpaint>("CInpaint");
}
