// The brightness and contrast operation's render: one levels record over the source's whole input
// range with the exposure, brightness, contrast, gamma and fill light, through the tone routine of
// the image operations, with the clipping warning where the host asks for it. The editor's
// brightness page and the batch exposure filter's brightness tab both render here.
#pragma once

#include "BrightnessOperation/BrightnessState.h"
#include "Develop/Levels.h"
#include "ImageLib/DIB.h"
#include "Operations/OperationRender.h"
#include "Operations/OperationTable.h"

inline constexpr const operation_table::OperationRow& kBrightnessRow =
    operation_table::Row(operation_table::kBrightness);

// What the render applies: the exposure in EV, the brightness in percent of the top sample, the
// contrast (the weight of the sine curve, / 50), the gamma and the fill light in percent. The
// editor's page sets the exposure, the contrast and the fill light; the batch tab all five.
struct BrightnessTone {
    double exposure = 0.0;
    int brightness = 0;
    int contrast = 0;
    double gamma = 1.0;
    int fillLight = 0;
};

// The page's values as a tone: its brightness slider as the exposure (BrightnessEv), gamma 1.
BrightnessTone BrightnessToneOf(const BrightnessState& state);
// The levels record for a source of `bitCount` bits a pixel: black 0, white 65,535 at 64 bits a
// pixel and 255 otherwise, fill light / 100 as the curve.
ToneLevels BrightnessToneLevels(const BrightnessTone& tone, int bitCount);

// The adjusted image, of the source's size and format; empty for a format the row does not list,
// a gamma the routine refuses or a cancel.
CDIBPtr RenderBrightnessTone(const BrightnessTone& tone, const CDIBPtr& source, const RECT& region,
                             OperationScale scale, OperationProgress progress, int clipWarning = 0);
