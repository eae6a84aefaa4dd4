// The text overlay's effect pages without a window: the eleven distortions with the controls each
// shows (captions, ranges, the angle dial, the check box), the values a page keeps per distortion
// moved between the record and the page, and the bevel dial's angle.
#pragma once

#include <array>

#include "Win/WinTypes.h"

class CBatchOverlayEffects;

struct OverlayEffectSlider {
    UINT caption = 0;  // 0: hidden
    int minimum = 0, maximum = 0;
};

struct OverlayEffectControls {
    int option;  // the record's value, 1 "dauber" … 11 "weave"
    UINT title;  // the list's text
    OverlayEffectSlider first, second;
    bool angle;          // the angle dial and its label
    UINT checkCaption;   // 0: no check box
};

// In list order (the page index): dauber, tiles, blur, spread, furry edges, ripple, shift, swirl,
// stripes, pixelate, weave.
const std::array<OverlayEffectControls, 11>& OverlayEffectTable();
// The page index of a record's option; -1 for a value no distortion has (the page then keeps the
// distortion it shows).
int OverlayEffectIndexOfOption(int option);

// What the page keeps of one distortion: the sliders' values, the angle and the check box.
struct OverlayEffectValues {
    int first = 0, second = 0, angle = 0, check = 0;
    bool operator==(const OverlayEffectValues&) const = default;
};
// The distortion `index`'s values in the record (an index outside 0..10 gives zeros)...
OverlayEffectValues ReadOverlayEffect(const CBatchOverlayEffects& effects, int index);
// ...and written back into that distortion's fields only: the others keep what the record holds.
void WriteOverlayEffect(CBatchOverlayEffects& effects, int index, const OverlayEffectValues& values);

// The bevel dial's angle as the record keeps it: 0 to 359.
int BevelAngleOf(int reported);
