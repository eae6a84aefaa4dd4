// How a filter's result is combined with the image (feather radius, blend mode, opacity, use of
// the selection), with the values of the last apply: the edit manager renders a new preview when
// these alone changed, and blends only when the mode or the opacity asks for it.
#pragma once

#include <cstdint>

struct CApplySettings {
    int32_t featherRadius = 0;  // pixels
    int32_t blendMode = 0;      // 0 normal
    int32_t opacity = 100;      // percent
    int32_t useSelection = 1;

    // As they were at the last Commit.
    int32_t appliedFeatherRadius = 0;
    int32_t appliedBlendMode = 0;
    int32_t appliedOpacity = 100;
    int32_t appliedUseSelection = 1;

    int IsBlended() const { return blendMode != 0 || opacity != 100; }
    void Commit() {
        appliedFeatherRadius = featherRadius;
        appliedBlendMode = blendMode;
        appliedOpacity = opacity;
        appliedUseSelection = useSelection;
    }
    int Changed() const {
        return featherRadius != appliedFeatherRadius || blendMode != appliedBlendMode || opacity != appliedOpacity ||
               useSelection != appliedUseSelection;
    }
};
static_assert(sizeof(CApplySettings) == 32);
