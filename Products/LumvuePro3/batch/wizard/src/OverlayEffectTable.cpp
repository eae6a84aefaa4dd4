/*
 * Describes eleven overlay effects in a table and moves their settings between a
 * CBatchOverlayEffects record and one common set of four values. OverlayEffectIndexOfOption turns
 * an option from 1 to 11 into the index from 0 to 10 that the table, ReadOverlayEffect and
 * WriteOverlayEffect share. The row order and the two switches must therefore change together.
 */
#include "BatchWizard/OverlayEffectTable.h"

#include "BatchOperations/BatchOverlayEffects.h"

// Rows stand in option order, since an index is the option less one. The rows with `{}` as second
// group (3, 4 and 8) are the effects whose second value is not used, those with `true` (5, 7 and
// 9) use the angle, and those with a nonzero last number (5 and 10) use the check value.
const std::array<OverlayEffectControls, 11>& OverlayEffectTable() {
    static const std::array<OverlayEffectControls, 11> table{{
        {1, 26830, {26831, 0, 1000}, {26832, 0, 1000}, false, 0},
        {2, 26959, {26908, 1, 1000}, {26909, 1, 500}, false, 0},
        {3, 26912, {26746, 1, 100}, {}, false, 0},
        {4, 26645, {26905, 1, 1000}, {}, false, 0},
        {5, 26766, {26832, 1, 1000}, {26907, 1, 1000}, true, 26880},
        {6, 26852, {26849, 1, 25}, {26850, 20, 100}, false, 0},
        {7, 26861, {26723, 1, 600}, {26841, 1, 100}, true, 0},
        {8, 26821, {26746, -150, 150}, {}, false, 0},
        {9, 26961, {26841, 1, 100}, {26906, 1, 99}, true, 0},
        {10, 26840, {26841, 1, 30}, {26842, 1, 30}, false, 26656},
        {11, 26883, {26970, 2, 50}, {26971, 2, 1000}, false, 0},
    }};
    return table;
}

int OverlayEffectIndexOfOption(int option) { return option >= 1 && option <= 11 ? option - 1 : -1; }

// The braces fill the values by position: first, second, angle, check. An unused place is filled
// with 0 to keep the later ones in line, as in case 9, which has a check value but no angle. An
// index outside 0 to 10, such as the −1 of an unknown option, gives default values.
OverlayEffectValues ReadOverlayEffect(const CBatchOverlayEffects& e, int index) {
    switch (index) {
    case 0: return {e.GetDauber().GetIntensity(), e.GetDauber().GetFrequency(), 0, 0};
    case 1: return {e.GetTiles().GetSize(), e.GetTiles().GetScatter(), 0, 0};
    case 2: return {e.GetBlur().GetStrength(), 0, 0, 0};
    case 3: return {e.GetSpread().GetDistance(), 0, 0, 0};
    case 4: {
        const auto& f = e.GetFurryEdges();
        return {f.GetFrequency(), f.GetLength(), f.GetAngle(), f.GetOutline()};
    }
    case 5: return {e.GetRipple().GetAmplitude(), e.GetRipple().GetWavelength(), 0, 0};
    case 6: return {e.GetShift().GetAmount(), e.GetShift().GetWidth(), e.GetShift().GetAngle(), 0};
    case 7: return {e.GetSwirl().GetStrength(), 0, 0, 0};
    case 8: return {e.GetStripes().GetWidth(), e.GetStripes().GetOpacity(), e.GetStripes().GetAngle(), 0};
    case 9: return {e.GetPixelate().GetWidth(), e.GetPixelate().GetHeight(), 0, e.GetPixelate().GetSquare()};
    case 10: return {e.GetWeave().GetStrip(), e.GetWeave().GetGap(), 0, 0};
    default: return {};
    }
}

// Mirrors ReadOverlayEffect case by case and ignores values the effect has no use for. An unknown
// index changes nothing.
void WriteOverlayEffect(CBatchOverlayEffects& e, int index, const OverlayEffectValues& v) {
    switch (index) {
    case 0: e.GetDauber().SetIntensity(v.first), e.GetDauber().SetFrequency(v.second); break;
    case 1: e.GetTiles().SetSize(v.first), e.GetTiles().SetScatter(v.second); break;
    case 2: e.GetBlur().SetStrength(v.first); break;
    case 3: e.GetSpread().SetDistance(v.first); break;
    case 4: {
        auto& f = e.GetFurryEdges();
        f.SetFrequency(v.first), f.SetLength(v.second), f.SetAngle(v.angle), f.SetOutline(v.check);
        break;
    }
    case 5: e.GetRipple().SetAmplitude(v.first), e.GetRipple().SetWavelength(v.second); break;
    case 6: e.GetShift().SetAmount(v.first), e.GetShift().SetWidth(v.second), e.GetShift().SetAngle(v.angle); break;
    case 7: e.GetSwirl().SetStrength(v.first); break;
    case 8: e.GetStripes().SetWidth(v.first), e.GetStripes().SetOpacity(v.second), e.GetStripes().SetAngle(v.angle); break;
    case 9: e.GetPixelate().SetWidth(v.first), e.GetPixelate().SetHeight(v.second), e.GetPixelate().SetSquare(v.check); break;
    case 10: e.GetWeave().SetStrip(v.first), e.GetWeave().SetGap(v.second); break;
    default: break;
    }
}

// C++ keeps the sign of the dividend in `%`, hence the added turn and second remainder: −90 gives
// −90, then 270, and 360 gives 0.
int BevelAngleOf(int reported) { return ((reported % 360) + 360) % 360; }
