// The drawing records' equality tests, which decide what the renderer and the preview redraw,
// and the identity answers through which the band runner runs the overlay's effect filters.
#include "BatchOperations/OverlayDrawParams.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "Effects/CellEffects.h"
#include "Effects/Dauber.h"
#include "Effects/Emboss.h"
#include "Effects/GaussianBlur.h"
#include "Effects/LineEffects.h"
#include "Effects/RegisterArtisticFilters.h"
#include "Effects/RegisterBlurFilters.h"
#include "Effects/SwirlRipple.h"
#include "Effects/Weave.h"
#include "ImageLib/EffectParams.h"
#include "ImageLib/FilterRegistry.h"

namespace OverlayDrawParamsTest_cpp {
namespace {

// Each row changes one field of a fresh record and states both answers. Opacity, shadow, bevel and
// effect leave IsTextEqual true but make IsEqual false, because they are laid on after the letters
// are drawn; a change to the letters, their layout or the blend mode makes both false. The angle
// row uses 1e-9 to show that angles are compared exactly, without a tolerance.
TEST(OverlayDrawParams, TextChangesAreSeenByTheTestsThatShouldSeeThem) {
    const struct {
        const char* change;
        std::function<void(TextDrawParams&)> apply;
        bool textEqual, fullEqual;
    } rows[] = {
        {"nothing", [](TextDrawParams&) {}, true, true},
        {"opacity", [](TextDrawParams& t) { t.nOpacity = 100; }, true, false},
        {"shadow blur", [](TextDrawParams& t) { t.shadow.nBlur = 6; }, true, false},
        {"bevel switch", [](TextDrawParams& t) { t.bevel.bApply = 1; }, true, false},
        {"effect value", [](TextDrawParams& t) { t.effect.nValue3 = 1; }, true, false},
        {"face", [](TextDrawParams& t) { t.strFaceName = L"Arial"; }, false, false},
        {"text", [](TextDrawParams& t) { t.strText = L"a"; }, false, false},
        {"second size", [](TextDrawParams& t) { t.nSize2 = 1; }, false, false},
        {"angle", [](TextDrawParams& t) { t.dAngle = 1e-9; }, false, false},
        {"character set", [](TextDrawParams& t) { t.nCharSet = 128; }, false, false},
        {"blend mode", [](TextDrawParams& t) { t.nBlendMode = 3; }, false, false},
        {"margin", [](TextDrawParams& t) { t.rcMargins.bottom = 1; }, false, false},
        {"underline", [](TextDrawParams& t) { t.bUnderline = 1; }, false, false},
    };
    for (const auto& row : rows) {
        // Both records are made anew for each row, so no change carries over into the next. A row
        // proves something only if it sets a value other than the default, as with opacity 100
        // against 255.
        const TextDrawParams fresh;
        TextDrawParams changed;
        row.apply(changed);
        EXPECT_EQ(fresh.IsTextEqual(changed), row.textEqual) << row.change;
        EXPECT_EQ(fresh.IsEqual(changed), row.fullEqual) << row.change;
    }
}

// The effect margins are the exception: 0 and 99 in place of the defaults still compare equal. The
// other changes, whether to the box or to the text within the overlay, must make the whole record
// unequal.
TEST(OverlayDrawParams, BoxAndOverlayCompareEveryDrawnField) {
    const struct {
        const char* change;
        std::function<void(TextOverlayDrawParams&)> apply;
        bool equal;
    } rows[] = {
        {"nothing", [](TextOverlayDrawParams&) {}, true},
        {"effect margins", [](TextOverlayDrawParams& o) { o.nEffectMarginX = 0, o.nEffectMarginY = 99; }, true},
        {"box rectangle", [](TextOverlayDrawParams& o) { o.box.rcBox.right = 5; }, false},
        {"box fill colour", [](TextOverlayDrawParams& o) { o.box.crFill = 0; }, false},
        {"box border thickness", [](TextOverlayDrawParams& o) { o.box.nBorderThickness = 2; }, false},
        {"box shadow", [](TextOverlayDrawParams& o) { o.box.shadow.nOffsetX = 0; }, false},
        {"box effect kind", [](TextOverlayDrawParams& o) { o.box.effect.nKind = 0; }, false},
        {"text opacity", [](TextOverlayDrawParams& o) { o.text.nOpacity = 1; }, false},
        {"text bevel", [](TextOverlayDrawParams& o) { o.text.bevel.nSoftness = 1; }, false},
    };
    for (const auto& row : rows) {
        const TextOverlayDrawParams fresh;
        TextOverlayDrawParams changed;
        row.apply(changed);
        EXPECT_EQ(fresh.IsEqual(changed), row.equal) << row.change;
        // The box alone stays equal when the whole record does, and also when only the text was
        // changed. The latter rows are recognised by their name beginning with "text", so a new
        // row that edits the text must be named that way and a box row must not.
        EXPECT_EQ(fresh.box.IsEqual(changed.box), row.equal || std::string(row.change).rfind("text", 0) == 0)
            << row.change;
    }
}

// The change rows above lean on these values: setting the box effect's kind to 0 counts as a
// change only because the default is another kind. A new default can therefore turn one of those
// rows into no change at all.
TEST(OverlayDrawParams, RecordsStartAtTheirDefaults) {
    const TextOverlayDrawParams overlay;
    EXPECT_EQ(overlay.text.nSize, 20);
    EXPECT_EQ(overlay.text.crColor, RGB(255, 255, 255));
    EXPECT_EQ(overlay.text.nAlignment, 1);
    EXPECT_EQ(overlay.text.nOpacity, 255);
    EXPECT_EQ(overlay.box.nFillOpacity, 128);
    EXPECT_EQ(overlay.box.crBorder, 0u);
    EXPECT_EQ(overlay.text.shadow, (ShadowParams{0, 1, 1, 255, 5}));
    EXPECT_EQ(overlay.text.bevel, (BevelParams{0, 0, 40, 15, 0}));
    EXPECT_EQ(overlay.box.effect, (EffectParams{0, 3, 0, 0, 315, 0}));
    EXPECT_EQ(overlay.nEffectMarginX, 30);
}

// Each row lists what one filter answers about itself. Five of the classes answer type id 0, which
// cannot tell them apart, and none of these is marked as rebuilt. CRipple and CSwirl are the two
// that ask for the alternate split, and CEmboss is the one with an overlap, 3.
TEST(OverlayEffectFilters, TheBandRunnerSeesTheOverlaysFiltersAsTheyAre) {
    const struct {
        const char* filter;
        std::function<std::unique_ptr<CImageFilter>()> make;
        int typeId, threads, alternate;
        const wchar_t* name;
        int overlap;
        bool rebuilt;  // a band worker can rebuild it from its type id
    } rows[] = {
        {"CDauber", [] { return std::make_unique<CDauber>(); }, 5, 0, 0, L"Dauber", 0, false},
        {"CScatteredTiles", [] { return std::make_unique<CScatteredTiles>(); }, 34, 0, 0, L"Unknown", 0, true},
        {"CGaussianBlur", [] { return std::make_unique<CGaussianBlur>(); }, 10, 0, 0, L"Gaussian Blur", 0, true},
        {"CSpread", [] { return std::make_unique<CSpread>(); }, 0, 0, 0, L"Unknown", 0, false},
        {"CFurryEdges", [] { return std::make_unique<CFurryEdges>(); }, 0, 0, 0, L"Unknown", 0, false},
        {"CRipple", [] { return std::make_unique<CRipple>(); }, 6, 1, 1, L"Ripple", 0, true},
        {"CShift", [] { return std::make_unique<CShift>(); }, 0, 0, 0, L"Unknown", 0, false},
        {"CSwirl", [] { return std::make_unique<CSwirl>(); }, 19, 1, 1, L"Swirl", 0, true},
        {"CBlinds", [] { return std::make_unique<CBlinds>(); }, 0, 0, 0, L"Unknown", 0, false},
        {"CPixelate", [] { return std::make_unique<CPixelate>(); }, 0, 0, 0, L"Unknown", 0, false},
        {"CWeave", [] { return std::make_unique<CWeave>(); }, 35, 0, 0, L"Unknown", 0, true},
        {"CEmboss", [] { return std::make_unique<CEmboss>(); }, 13, 1, 0, L"Emboss", 3, true},
    };
    // Registration comes before the loop because the lookups by type id below find only filters
    // that have been registered.
    RegisterArtisticFilters();
    RegisterBlurFilters();
    // One parameter object serves all rows, so the overlap is asked of every filter with the same
    // input.
    const CEmbossParams params;
    for (const auto& row : rows) {
        const auto filter = row.make();
        EXPECT_EQ(filter->GetTypeId(), row.typeId) << row.filter;
        EXPECT_EQ(filter->SupportsThreads(), row.threads) << row.filter;
        EXPECT_EQ(filter->UseAlternateSplit(), row.alternate) << row.filter;
        EXPECT_EQ(filter->GetDisplayName(), row.name) << row.filter;
        // The overlap must not depend on the band's height, so a single row, a usual band and a
        // band taller than most pictures all get the same answer.
        for (int bandHeight : {1, 16, 4000}) {
            EXPECT_EQ(filter->GetBandOverlap(bandHeight, params), row.overlap) << row.filter;
        }
        // A worker rebuilds a filter from its type id: the same class must come back. CDauber's
        // id is its own only: it runs on the calling thread in one band.
        EXPECT_EQ(IsBandWorkerTypeId(row.typeId), row.rebuilt) << row.filter;
        // The null check has to stop the test before the pointer is dereferenced. typeid is
        // applied to references, which gives the class of the object itself; on the pointers it
        // would compare their declared types and prove nothing.
        if (row.rebuilt) {
            const auto rebuilt = CreateFilterByTypeId(row.typeId);
            ASSERT_NE(rebuilt, nullptr) << row.filter;
            const auto& rebuiltFilter = *rebuilt;
            const auto& original = *filter;
            EXPECT_EQ(typeid(rebuiltFilter), typeid(original)) << row.filter;
        }
    }
}

}  // namespace
}  // namespace OverlayDrawParamsTest_cpp
