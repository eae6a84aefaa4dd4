// The style of a box layer (the styled rectangle behind a text) with its defaults, and the
// layer's visible flag beside the dirty flag that makes it render again.
#pragma once

#include <cstdint>

#include "Win/WinTypes.h"

struct BoxStyle {
    int32_t fillOn;
    int32_t outlineOn;
    COLORREF fillColour;
    COLORREF outlineColour;
    int32_t fillOpacity;     // percent
    int32_t outlineOpacity;  // percent
    int32_t outlineWidth;
    int32_t embossOn;
    int32_t embossAngle;     // degrees
    int32_t embossParam1;
    int32_t embossParam2;
    int32_t embossBlur;
    int32_t edgeOn;
    int32_t edgeKind;        // 0 to 10
    int32_t edgeParam1;
    int32_t edgeParam2;
    int32_t edgeAngle;       // degrees
    int32_t edgeParam3;
    int32_t insetX;
    int32_t insetY;
    bool operator==(const BoxStyle&) const = default;
};
static_assert(sizeof(BoxStyle) == 80, "twenty 32-bit integers");

// Nothing drawn, a half-opaque mid grey fill and a black outline of one pixel ready, emboss and
// edge effect off with their usual settings, insets of 10.
void InitBoxStyle(BoxStyle* style);

// The box layer's visible flag and its dirty flag (set: render again).
struct BoxVisibility {
    int32_t visible = 0;
    int32_t dirty = 1;
    // Only a change marks the layer dirty.
    void SetBoxVisible(int on) {
        if (on != visible)
            dirty = 1;
        visible = on;
    }
};
