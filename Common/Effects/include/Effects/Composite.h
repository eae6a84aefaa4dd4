// Laying one image over another with sixteen blend modes, an opacity, masks and a clip.
#pragma once

#include "Foundation/BitmapTypes.h"

#include <cstdint>

enum BlendMode : int {
    BLEND_NORMAL = 0,
    BLEND_SCREEN,
    BLEND_MULTIPLY,
    BLEND_DODGE,
    BLEND_BURN,
    BLEND_OVERLAY,
    BLEND_DIFFERENCE,
    BLEND_DARKEN,
    BLEND_LIGHTEN,
    BLEND_HARDLIGHT,
    BLEND_SOFTLIGHT,
    BLEND_HUE,
    BLEND_SATURATION,
    BLEND_COLOR,
    BLEND_LUMINOSITY,
    BLEND_DISSOLVE,
};

struct CompositeParams {
    int32_t x = 0;        // destination column of the source's left edge
    int32_t y = 0;        // destination row (from the top) of the source's top edge
    int32_t mode = BLEND_NORMAL;
    int32_t opacity = 100;  // percent
    const RECT* clip = nullptr;  // top-down destination coordinates, or none
};

// Mixes one pixel in place: bytes blue, green, red at opacity 0..255, or words red, green, blue,
// fourth at opacity 0..65535. Modes outside 0..15 leave the pixel as it is.
void IP_BlendPixel24(uint8_t* dest, const uint8_t* source, int opacity, int mode);
void IP_BlendPixel64(uint16_t* dest, const uint16_t* source, int opacity, int mode);

// Masks are 8-bit images of their image's size (16-bit for 64-bit images); either may be null.
// Returns 0 for a missing image, a mask of another size or depth, or a source whose depth differs
// from the destination's; 1 otherwise, also when nothing is covered.
int IP_Composite(const BITMAPINFOHEADER* destHeader, uint8_t* destBits, const BITMAPINFOHEADER* destMaskHeader,
                 const uint8_t* destMaskBits, const BITMAPINFOHEADER* sourceHeader, const uint8_t* sourceBits,
                 const BITMAPINFOHEADER* sourceMaskHeader, const uint8_t* sourceMaskBits,
                 const CompositeParams* params);

// The name the image library's compositing operation uses.
inline constexpr auto& CompositeImages = IP_Composite;
