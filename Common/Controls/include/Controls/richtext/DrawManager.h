// The rich-text drawer's toolbox over 32-bit pixels: gradients and the palette fill effects
// (noise, shades, bumps, metal), colour helpers, image effects with mask colours or alpha, hard
// and blurred drop shadows, and blends. The windows copy a device area into a pixel buffer, let
// these work on it and put it back.
#pragma once

#include "Controls/richtext/CeXDib.h"

#include <cstdint>
#include <vector>

// 32-bit pixels (blue in the low byte, then green, red, alpha), top row first; `stride` counts
// pixels. A view never owns its pixels.
struct PixelView {
    uint32_t* pixels = nullptr;
    int width = 0, height = 0, stride = 0;

    bool Empty() const { return !pixels || width <= 0 || height <= 0; }
    uint32_t& At(int x, int y) const { return pixels[size_t(y) * size_t(stride) + size_t(x)]; }
    // The part of this view from (x, y) on; empty outside.
    PixelView Part(int x, int y, int w, int h) const;
};

struct PixelBuffer {
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;

    PixelBuffer() = default;
    PixelBuffer(int w, int h, uint32_t fill = 0);
    PixelView View() { return {pixels.data(), width, height, width}; }
    // A view for reading a picture that others share (views carry no const).
    PixelView ReadView() const { return {const_cast<uint32_t*>(pixels.data()), width, height, width}; }
    bool Empty() const { return pixels.empty(); }
};

class CPPDrawManager {
public:
    enum : UINT {
        EffectGrayscale = 0x0001,
        EffectDarken = 0x0002,
        EffectLighten = 0x0004,
        EffectMonochrome = 0x0008,
        EffectShadow = 0x0100,
        EffectSoftShadow = 0x0200,
        EffectInvert = 0x8000,
        EffectMask = EffectMonochrome | EffectInvert,
    };
    enum FillCode {
        FillTransparent = -1,
        FillSolid = 0,
        FillHGradient,
        FillVGradient,
        FillHCGradient,
        FillVCGradient,
        Fill3HGradient,
        Fill3VGradient,
        FillNoise,
        FillDiagShade,
        FillHShade,
        FillVShade,
        FillHBump,
        FillVBump,
        FillSoftBump,
        FillHardBump,
        FillMetal,
    };

    virtual ~CPPDrawManager() = default;

    // Colour helpers on the three low bytes: they serve colours (red low) and pixels (blue low)
    // alike, except the two greys.
    static uint32_t GrayOfPixel(uint32_t pixel);
    static COLORREF GrayOfColor(COLORREF colour);
    static uint32_t InvertColor(uint32_t value);
    // Scales down for 0 <= factor < 1; otherwise the value unchanged.
    static uint32_t DarkenColor(uint32_t value, double factor);
    // Scales up by (1 + factor), capped at 255, for 0 < factor <= 1; otherwise unchanged.
    static uint32_t LightenColor(uint32_t value, double factor);
    static uint32_t MixColors(uint32_t first, double firstFactor, uint32_t second, double secondFactor);
    static uint32_t ColorToPixel(COLORREF colour);

    // 64 bands from begin to end across the rectangle (right and bottom excluded).
    static void DrawGradient(const PixelView& target, const RECT& rect, COLORREF begin, COLORREF end, bool horizontal);
    // Codes 0-15 as the markup names them; the palette effects draw random noise from the thread's
    // C-library sequence (win::CrtRand). A rectangle without area is left as it is; the palette
    // effects on a side over 32,767 pixels fill solid with the begin colour.
    void FillEffect(const PixelView& target, int code, const RECT& rect, COLORREF begin, COLORREF middle, COLORREF end,
                    BYTE granularity, int colouring);
    // The canvas of the last palette effect.
    const CCeXDib& Canvas() const { return m_canvas; }

    // A copy of the source with the effect flags applied; pixels equal to the mask colour (when
    // used) become 0. Raises AlphaSeen when any source pixel has alpha.
    PixelBuffer CreateImageEffect(const PixelView& source, UINT effects, bool useMask, COLORREF maskColour,
                                  COLORREF monochromeColour);
    bool AlphaSeen() const { return m_alphaSeen; }

    // One darkening factor a pixel of the mask's size: its blue byte / 255, or for a soft shadow
    // the box average over blur width x height (outside the mask counts as white), by running sums.
    static std::vector<double> ComputeShadowFactors(const PixelView& mask, bool soft, int blurWidth, int blurHeight);
    static void DarkenArea(const PixelView& target, const std::vector<double>& factors);
    static void DrawShadow(const PixelView& target, int x, int y, const PixelView& mask, bool soft, int blurWidth,
                           int blurHeight);

    // The bitmap stretched to width x height at (x, y): through its alpha when it has any, else
    // through the mask colour; with shadow space, a shadow at (x + dx, y + dy), or without shadow
    // flags the image itself moved there.
    void DrawBitmap(const PixelView& target, int x, int y, int width, int height, const PixelView& bitmap, bool useMask,
                    COLORREF maskColour, UINT effects, bool shadowSpace, int dx, int dy, int blurWidth, int blurHeight,
                    COLORREF shadowColour);
    // Cell `index` of a strip read left to right, top to bottom; nothing past the last cell.
    void DrawImageStripCell(const PixelView& target, int x, int y, int width, int height, const PixelView& strip,
                            int index, int cellWidth, int cellHeight, bool useMask, COLORREF maskColour, UINT effects,
                            bool shadowSpace, int dx, int dy, int blurWidth, int blurHeight, COLORREF shadowColour);

    static void AlphaBlendPercent(const PixelView& target, int x, int y, const PixelView& source, int percent);
    // Straight (not premultiplied) alpha of the source.
    static void AlphaChannelBlend(const PixelView& target, int x, int y, const PixelView& source);
    // Nearest-pixel stretch.
    static PixelBuffer Stretch(const PixelView& source, int width, int height);

private:
    void PaletteEffect(int code, int width, int height, COLORREF begin, COLORREF middle, COLORREF end, BYTE granularity,
                       int colouring);

    CCeXDib m_canvas;
    bool m_alphaSeen = false;
};
