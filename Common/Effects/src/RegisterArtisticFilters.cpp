/*
 * Enters the artistic filters in the filter registry, each with a number, its class name as text
 * and a factory. RegisterArtisticFilters builds no filter itself: it only hands over function
 * addresses, and an object comes into being when one of them is called.
 */
#include "Effects/RegisterArtisticFilters.h"

#include "Effects/AntialiasAroundCircle.h"
#include "Effects/CellEffects.h"
#include "Effects/Dauber.h"
#include "Effects/DiffuseGlow.h"
#include "Effects/Distortions.h"
#include "Effects/Emboss.h"
#include "Effects/LineEffects.h"
#include "Effects/OilPaint.h"
#include "Effects/PointEffects.h"
#include "Effects/StainedGlass.h"
#include "Effects/SwirlRipple.h"
#include "Effects/Vignette.h"
#include "Effects/Weave.h"
#include "ImageLib/FilterRegistry.h"

#include <memory>

namespace {

// Returning the base pointer gives every instance the same signature, so the address of each fits
// one parameter type. T must derive from CImageFilter and be default constructible; the caller
// owns the new object.
template <class T>
std::unique_ptr<CImageFilter> Make() {
    return std::make_unique<T>();
}

}  // namespace

void RegisterArtisticFilters() {
    RegisterFilterFactory(11, "CSolarize", &Make<CSolarize>);
    RegisterFilterFactory(14, "CThreshold", &Make<CThreshold>);
    RegisterFilterFactory(33, "CPosterize", &Make<CPosterize>);
    RegisterFilterFactory(30, "CAddNoise", &Make<CAddNoise>);
    RegisterFilterFactory(13, "CEmboss", &Make<CEmboss>);
    RegisterFilterFactory(17, "COilPaint", &Make<COilPaint>);
    RegisterFilterFactory(20, "CBulge", &Make<CBulge>);
    RegisterFilterFactory(23, "CRadialWaves", &Make<CRadialWaves>);
    RegisterFilterFactory(24, "CShear", &Make<CShear>);
    RegisterFilterFactory(19, "CSwirl", &Make<CSwirl>);
    RegisterFilterFactory(6, "CRipple", &Make<CRipple>);
    // Several classes share the number 0, so here only the name tells them apart. The nonzero
    // numbers in this list are all different.
    RegisterFilterFactory(0, "CPixelate", &Make<CPixelate>);
    RegisterFilterFactory(34, "CScatteredTiles", &Make<CScatteredTiles>);
    RegisterFilterFactory(0, "CSpread", &Make<CSpread>);
    RegisterFilterFactory(0, "CDiffuseGlow", &Make<CDiffuseGlow>);
    RegisterFilterFactory(0, "CStainedGlass", &Make<CStainedGlass>);
    RegisterFilterFactory(32, "CAntialiasAroundCircle", &Make<CAntialiasAroundCircle>);
    RegisterFilterFactory(0, "CShift", &Make<CShift>);
    RegisterFilterFactory(0, "CBlinds", &Make<CBlinds>);
    RegisterFilterFactory(35, "CWeave", &Make<CWeave>);
    RegisterFilterFactory(0, "CVignette", &Make<CVignette>);
    RegisterFilterFactory(5, "CDauber", &Make<CDauber>);
    RegisterFilterFactory(0, "CFurryEdges", &Make<CFurryEdges>);
}
