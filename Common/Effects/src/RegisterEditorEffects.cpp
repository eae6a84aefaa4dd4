/*
 * Adds the editor effects to the filter registry in one function, pairing each class name with the
 * instance of Make that constructs that class.
 */
#include "Effects/RegisterEditorEffects.h"

#include "Effects/DisplacementEffects.h"
#include "Effects/EdgeEffects.h"
#include "Effects/RecolourEffects.h"
#include "Effects/StreakEffects.h"
#include "Effects/TextureEffects.h"
#include "ImageLib/FilterRegistry.h"

#include <memory>

namespace {

// Converting to the base pointer here gives all instances one function type. The unnamed namespace
// keeps this template local to the file.
template <class T>
std::unique_ptr<CImageFilter> Make() {
    return std::make_unique<T>();
}

}  // namespace

void RegisterEditorEffects() {
    RegisterFilterFactory(0, "CColorSwap", &Make<CColorSwap>);
    RegisterFilterFactory(0, "CMirror", &Make<CMirror>);
    RegisterFilterFactory(0, "CSunspot", &Make<CSunspot>);
    RegisterFilterFactory(0, "CBathroomWindow", &Make<CBathroomWindow>);
    RegisterFilterFactory(0, "CWater", &Make<CWater>);
    RegisterFilterFactory(0, "CPixelExplosion", &Make<CPixelExplosion>);
    RegisterFilterFactory(0, "COutline", &Make<COutline>);
    RegisterFilterFactory(0, "CGranite", &Make<CGranite>);
    RegisterFilterFactory(0, "CSheetMetal", &Make<CSheetMetal>);
    RegisterFilterFactory(0, "CContours", &Make<CContours>);
    // The one entry with a nonzero number; the others pass 0 and differ by name.
    RegisterFilterFactory(15, "CColoredEdges", &Make<CColoredEdges>);
    RegisterFilterFactory(0, "CLinearBlur", &Make<CLinearBlur>);
    RegisterFilterFactory(0, "CRain", &Make<CRain>);
    RegisterFilterFactory(0, "CWind", &Make<CWind>);
}
