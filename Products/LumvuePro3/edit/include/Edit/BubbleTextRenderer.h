// Turns a text layer's description into its two pictures: the 24-bit colour image (on black; the
// caller lays it on through the mask) and the 8-bit mask (white shape on black). Plain text keeps
// the last colour and mask pictures and hands out copies while only settings that do not change
// its pixels change (opacity, blend mode, position, shadow); balloons are drawn every time.
// Drawing goes through a painter, so that the rules here run without a window system.
#pragma once

#include "Edit/BubbleText.h"
#include "ImageLib/DIB.h"

class IBubbleTextPainter {
public:
    virtual ~IBubbleTextPainter() = default;
    // A new zero-filled picture of the rect's size, 8-bit grey for a mask and 24-bit otherwise,
    // with the text drawn by PlainTextFlags: white for a mask, else in the text colour. Empty for
    // an empty rect.
    virtual CDIBPtr PaintText(const BubbleTextParams& params, bool mask) = 0;
    // The balloon filled and framed (white for a mask), the text inside only in colour.
    virtual CDIBPtr PaintSpeechBalloon(const BubbleTextParams& params, const SpeechBalloonShape& shape, bool mask) = 0;
    virtual CDIBPtr PaintThoughtBalloon(const BubbleTextParams& params, const ThoughtBalloonShape& shape,
                                        bool mask) = 0;
};

class BubbleTextRenderer {
public:
    explicit BubbleTextRenderer(IBubbleTextPainter& painter) : m_painter(painter) {}
    BubbleTextRenderer(const BubbleTextRenderer&) = delete;
    BubbleTextRenderer& operator=(const BubbleTextRenderer&) = delete;

    // The mask (mask non-zero) or the colour picture; `force` drops every cache first. Style 2 is
    // the thought balloon, any other non-zero style the speech balloon, 0 plain text. Empty for
    // an empty rect, one larger than kMaxBubbleSide, a progress callback that answers 0 (a newer
    // description waits), or a failure.
    CDIBPtr Render(const BubbleTextParams& params, int mask, int force);
    // The text alone in a new picture of the rect's size.
    CDIBPtr RenderText(const BubbleTextParams& params, int mask);
    // The description's effect on a 24-bit picture; empty for an unknown effect.
    CDIBPtr ApplyTextEffect(const CDIBPtr& image, const BubbleTextParams& params);
    // Lights the colour picture's text as a relief made from the cached mask; nothing (0) before
    // a mask render or when the relief cannot be made.
    int ApplyBevel(const CDIBPtr& image, const BubbleTextParams& params);

    // How often the painter drew, and how often the bevel's mask was blurred: what the cache saves.
    int GetPaintCount() const { return m_paints; }
    int GetBevelBlurCount() const { return m_bevelBlurs; }
    const CDIBPtr& GetMaskCache() const { return m_maskCache; }

private:
    void DropCaches(bool withBlurred);
    CDIBPtr RenderPlain(const BubbleTextParams& params, bool mask, bool force);

    IBubbleTextPainter& m_painter;
    CDIBPtr m_colourCache, m_maskCache;
    CDIBPtr m_blurredMask;
    int m_blurRadius = -1;
    BubbleTextParams m_cached;
    int m_paints = 0, m_bevelBlurs = 0;
};
