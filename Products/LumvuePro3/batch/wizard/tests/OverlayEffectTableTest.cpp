// The text overlay's effect pages without a window: which controls each distortion shows, the
// values of one distortion through the record leaving the others alone, and the bevel angle.
#include <gtest/gtest.h>

#include "BatchOperations/BatchOverlayEffects.h"
#include "BatchWizard/OverlayEffectTable.h"

namespace OverlayEffectTableTest_cpp {
namespace {
namespace {

TEST(OverlayEffectTable, EachDistortionShowsItsControls) {
    const auto& table = OverlayEffectTable();
    const OverlayEffectControls& pixelate = table[size_t(OverlayEffectIndexOfOption(10))];
    EXPECT_EQ(pixelate.first.minimum, 1);
    EXPECT_EQ(pixelate.first.maximum, 30);
    EXPECT_EQ(pixelate.second.minimum, 1);
    EXPECT_EQ(pixelate.second.maximum, 30);
    EXPECT_FALSE(pixelate.angle);
    EXPECT_EQ(pixelate.checkCaption, 26656u) << "the square box";
    // The angle dial belongs to furry edges, shift and stripes only; one slider to blur, spread
    // and swirl.
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].option, int(i) + 1);
        EXPECT_EQ(table[i].angle, i == 4 || i == 6 || i == 8) << i;
        EXPECT_EQ(table[i].second.caption == 0, i == 2 || i == 3 || i == 7) << i;
    }
    EXPECT_EQ(OverlayEffectIndexOfOption(12), -1) << "no distortion: the page keeps its own";
    EXPECT_EQ(OverlayEffectIndexOfOption(0), -1);
}

TEST(OverlayEffectTable, StoringOneDistortionKeepsTheOthers) {
    CBatchOverlayEffects effects;
    effects.GetSwirl().SetStrength(-90);
    effects.GetFurryEdges().SetAngle(10);
    WriteOverlayEffect(effects, 9, {5, 7, 123, 1});
    EXPECT_EQ(ReadOverlayEffect(effects, 9), (OverlayEffectValues{5, 7, 0, 1})) << "pixelate has no angle";
    EXPECT_EQ(effects.GetSwirl().GetStrength(), -90);
    EXPECT_EQ(effects.GetFurryEdges().GetAngle(), 10);
    EXPECT_EQ(effects.GetDauber().GetIntensity(), 300);
    WriteOverlayEffect(effects, 4, {11, 12, 45, 1});
    EXPECT_EQ(ReadOverlayEffect(effects, 4), (OverlayEffectValues{11, 12, 45, 1}));
    EXPECT_EQ(effects.GetPixelate().GetWidth(), 5);
    const CBatchOverlayEffects before = effects;
    WriteOverlayEffect(effects, 11, {1, 2, 3, 4});
    EXPECT_EQ(ReadOverlayEffect(effects, 11), OverlayEffectValues{});
    for (int i = 0; i < 11; ++i) EXPECT_EQ(ReadOverlayEffect(effects, i), ReadOverlayEffect(before, i)) << i;
}

TEST(OverlayEffectTable, TheBevelAngleIsKeptModulo360) {
    const struct {
        int reported, stored;
    } cases[] = {{400, 40}, {360, 0}, {315, 315}, {-30, 330}, {0, 0}};
    for (const auto& c : cases) EXPECT_EQ(BevelAngleOf(c.reported), c.stored) << c.reported;
}

}  // namespace
}  // namespace
}  // namespace OverlayEffectTableTest_cpp
