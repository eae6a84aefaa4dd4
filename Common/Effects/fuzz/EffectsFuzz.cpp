// libFuzzer target of the effects: the input picks an effect, fills every field of its record
// and gives a small 24-bit image (1..16 pixels a side, then its pixel bytes). Every effect must
// answer with an image of the source's size or with none, whatever the record holds.
#include "Effects/AntialiasAroundCircle.h"
#include "Effects/CellEffects.h"
#include "Effects/Dauber.h"
#include "Effects/DiffuseGlow.h"
#include "Effects/Distortions.h"
#include "Effects/Emboss.h"
#include "Effects/LineEffects.h"
#include "Effects/OilPaint.h"
#include "Effects/PointEffects.h"
#include "Effects/RegisterArtisticFilters.h"
#include "Effects/RegisterBlurFilters.h"
#include "Effects/RegisterCacheEffects.h"
#include "Effects/StainedGlass.h"
#include "Effects/SwirlRipple.h"
#include "Effects/Vignette.h"
#include "Effects/Weave.h"
#include "ImageLib/DIBManager.h"
#include "Win/ByteCursor.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Fields read from the input; zero once it runs out.
struct Fields {
    // A reference, so the cursor must outlive this object. Each call moves it on, so the order of
    // the calls decides which input value reaches which field.
    win::ByteCursor& in;
    int32_t operator()() { return in.i32().value_or(0); }
};

// Builds a default record, lets fill overwrite its fields from the input, and runs the filter
// once. A field that fill does not touch keeps its default.
template <class Filter, class Params, class Fill>
void Run(const CDIBPtr& source, Fill fill, Fields& next) {
    Params p;
    fill(p, next);
    // Set after fill, so that no value from the input can turn threads on.
    p.allowThreads = 0;  // the fuzzer's process runs one thread
    Filter f;
    CDIBPtr out = f.Run(source, p);
    // No image is an accepted answer, so null is tested before the sizes are compared. A wrong
    // size ends in abort, which libFuzzer reports as a crash and keeps the input for.
    if (!out.IsNull() && (out->GetWidth() != source->GetWidth() || out->GetHeight() != source->GetHeight())) {
        std::fprintf(stderr, "Effects_fuzz: wrong result size\n");
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Runs once per process, on the first input. The comma operator fixes the order: the DIB
    // manager is set up before the filters are registered.
    static const bool registered = (InitDIBManager(), RegisterBlurFilters(), RegisterArtisticFilters(),
                                     RegisterCacheEffects(), true);
    (void)registered;
    win::ByteCursor in(data, size);
    // The first byte picks the effect and the next two the size. A size byte of 0 gives 1, 15
    // gives 16, and 200 gives 1 + 200 % 16 = 9, so neither side can be zero.
    const int effect = in.u8().value_or(0);
    const int width = 1 + in.u8().value_or(0) % 16, height = 1 + in.u8().value_or(0) % 16;
    Fields next{in};
    // The record's fields first, then the pixels from what is left.
    std::vector<int32_t> fields;
    // Ten values are taken whatever the effect, which is as many as the largest fills below use.
    // Given enough input, the pixels thus start at byte 3 + 40 = 43 for every effect, and changing
    // the effect byte leaves the picture alone.
    for (int i = 0; i < 10; ++i)
        fields.push_back(next());
    // If the picture cannot be created, the input ends as an ordinary one and not as a finding.
    CDIBPtr source = GetDIBManager()->CreateDIB(width, height, 24, 0, nullptr, nullptr, false);
    if (source.IsNull())
        return 0;
    // Covers the whole buffer. Once the input runs out, byte i becomes i * 37 modulo 256 (0, 37,
    // 74, ... and 3 at i = 7), so a short input still gives a varied picture.
    for (uint64_t i = 0; i < source->GetImageSize(); ++i)
        source->GetBits()[i] = in.u8().value_or(uint8_t(i * 37));
    // The values go back into bytes so that the fills can read them through the same Fields type,
    // now with a cursor of their own that cannot reach the pixels.
    std::vector<uint8_t> bytes(sizeof(int32_t) * fields.size());
    std::memcpy(bytes.data(), fields.data(), bytes.size());
    win::ByteCursor record(bytes.data(), bytes.size());
    Fields f{record};
    // The remainder runs from 0 to 23, but only 0 to 21 have a case of their own. Both 22 and 23
    // reach the default, so an effect byte of 47 runs the vignette.
    switch (effect % 24) {
    case 0: Run<CSolarize, CSolarizeParams>(source, [](auto& p, Fields& n) { p.threshold = n(), p.value2 = n(); }, f); break;
    case 1: Run<CThreshold, CThresholdParams>(source, [](auto& p, Fields& n) { p.threshold = n(); }, f); break;
    case 2: Run<CPosterize, CPosterizeParams>(source, [](auto& p, Fields& n) { p.levels = n(); }, f); break;
    case 3:
        // The comma operator evaluates left to right, so the fields take the values in the order
        // written; reordering them would change what a saved input means. The COLORREF casts wrap,
        // so -1 becomes 0xFFFFFFFF.
        Run<CAddNoise, CAddNoiseParams>(source, [](auto& p, Fields& n) {
            p.amount = n(), p.value2 = n(), p.value3 = n(), p.value4 = n(), p.value5 = n();
            p.tint = COLORREF(n()), p.reference = COLORREF(n()), p.seed = n();
        }, f);
        break;
    case 4: Run<CEmboss, CEmbossParams>(source, [](auto& p, Fields& n) { p.value1 = n(), p.value2 = n(), p.value3 = n(), p.value4 = n(); }, f); break;
    // The remainder keeps the sign of the value, so the radius lies between -63 and 63: 70 becomes
    // 6 and -70 becomes -6. Negative radii and zero still reach the effect.
    case 5: Run<COilPaint, COilPaintParams>(source, [](auto& p, Fields& n) { p.radius = n() % 64, p.value2 = n(), p.value3 = n(); }, f); break;
    case 6:
        Run<CBulge, CBulgeParams>(source, [](auto& p, Fields& n) {
            p.value1 = n(), p.value2 = n(), p.value3 = n(), p.value4 = n(), p.value5 = n(), p.value6 = n();
            p.value7 = n(), p.value8 = COLORREF(n()), p.value9 = n();
        }, f);
        break;
    case 7:
        Run<CRadialWaves, CRadialWavesParams>(source, [](auto& p, Fields& n) {
            p.centreX = n(), p.centreY = n(), p.amplitude = n(), p.waveSetting = n(), p.highlight = n();
            p.applyX = n(), p.applyY = n(), p.keepEdges = n(), p.background = COLORREF(n());
        }, f);
        break;
    case 8: Run<CShear, CShearParams>(source, [](auto& p, Fields& n) { p.value1 = n(), p.value2 = n(), p.value3 = n(), p.value4 = n(), p.value5 = COLORREF(n()); }, f); break;
    case 9:
        Run<CSwirl, CSwirlParams>(source, [](auto& p, Fields& n) {
            p.value1 = n(), p.value2 = n(), p.value3 = n(), p.value4 = n(), p.value5 = n(), p.value6 = n();
            p.value7 = n(), p.value8 = n(), p.value9 = n();
        }, f);
        break;
    case 10:
        Run<CRipple, CRippleParams>(source, [](auto& p, Fields& n) {
            p.centreX = n(), p.centreY = n(), p.value3 = n(), p.strength = n(), p.value5 = n(), p.value6 = n();
            p.value7 = n(), p.value8 = n(), p.value9 = n();
        }, f);
        break;
    case 11: Run<CPixelate, CPixelateParams>(source, [](auto& p, Fields& n) { p.strength = n(), p.value2 = n(), p.value3 = n(); }, f); break;
    case 12:
        Run<CScatteredTiles, CScatteredTilesParams>(source, [](auto& p, Fields& n) {
            p.value1 = n(), p.value2 = n(), p.value3 = n(), p.value4 = n(), p.value5 = n(), p.value6 = n();
        }, f);
        break;
    case 13: Run<CSpread, CSpreadParams>(source, [](auto& p, Fields& n) { p.value1 = n(), p.value2 = n(), p.value3 = n(), p.value4 = n(); }, f); break;
    case 14: Run<CDiffuseGlow, CDiffuseGlowParams>(source, [](auto& p, Fields& n) { p.value1 = n(); }, f); break;
    case 15: Run<CStainedGlass, CStainedGlassParams>(source, [](auto& p, Fields& n) { p.value1 = n(), p.value2 = n(); }, f); break;
    case 16: Run<CAntialiasAroundCircle, CAntialiasAroundCircleParams>(source, [](auto& p, Fields& n) { p.color = COLORREF(n()); }, f); break;
    case 17:
        Run<CShift, CShiftParams>(source, [](auto& p, Fields& n) {
            // Limits only the first field, to -3,599..3,599; the other five take the full 32-bit
            // range.
            p.value1 = n() % 3600, p.value2 = n(), p.value3 = n(), p.value4 = n(), p.value5 = n(), p.value6 = n();
        }, f);
        break;
    case 18: Run<CBlinds, CBlindsParams>(source, [](auto& p, Fields& n) { p.value1 = n(), p.value2 = n(), p.value3 = n(), p.value4 = n(); }, f); break;
    case 19: Run<CWeave, CWeaveParams>(source, [](auto& p, Fields& n) { p.value1 = n(), p.value2 = n(), p.value3 = n(); }, f); break;
    case 20:
        Run<CDauber, CDauberParams>(source, [](auto& p, Fields& n) {
            p.strength = n(), p.value2 = n(), p.value3 = n(), p.value4 = n(), p.value5 = n();
        }, f);
        break;
    case 21:
        Run<CFurryEdges, CFurryEdgesParams>(source, [](auto& p, Fields& n) {
            // Uses all ten values. value4 is passed over and keeps its default.
            p.value1 = n(), p.value2 = n(), p.value3 = n(), p.value5 = n(), p.value6 = n(), p.value7 = n();
            p.value8 = COLORREF(n()), p.value9 = n(), p.value10 = n(), p.value11 = n();
        }, f);
        break;
    default:
        Run<CVignette, CVignetteParams>(source, [](auto& p, Fields& n) {
            p.value1 = n(), p.value2 = n(), p.value3 = n(), p.value4 = n(), p.value5 = n(), p.value6 = n();
            // The tenth and last value, held between -63 and 63 like the oil paint radius; the
            // nine before it are unrestricted.
            p.value7 = n(), p.value8 = n(), p.value9 = n(), p.value10 = n() % 64;
        }, f);
        break;
    }
    return 0;
}
