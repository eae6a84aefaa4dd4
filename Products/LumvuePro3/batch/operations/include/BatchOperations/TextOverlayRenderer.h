// Draws a text overlay record onto an image: the box with its fill, border, effect, bevel and
// shadow, then the text with its effect, bevel and shadow, each laid on with its opacity and
// blend mode. The batch filter makes one renderer per image; the preview keeps one while it is
// shown, so the renderer keeps the last text picture, mask and blurred bevel mask and reuses them
// while only the opacity, the shadows or the bevel's light change.
//
// No window system is involved (the batch workers draw at the same time, each with its own
// renderer); text is laid out by Pango on Cairo image surfaces.
#pragma once

#include <cstdint>

#include "BatchOperations/OverlayDrawParams.h"
#include "ImageLib/DIB.h"

class CTextOverlayRenderer {
public:
    CTextOverlayRenderer() = default;
    CTextOverlayRenderer(const CTextOverlayRenderer&) = delete;
    CTextOverlayRenderer& operator=(const CTextOverlayRenderer&) = delete;

    // The target becomes a copy of the source (24 or 48 bits; it keeps its depth) with the
    // overlay on it. An empty box leaves the plain copy and answers true; false when the copy,
    // the box or the text cannot be made (the target keeps what was already laid on).
    bool Draw(const CDIBPtr& source, CDIBPtr& target, const TextOverlayDrawParams& record);

    // The box's colour picture and 8-bit mask, the box grown by the effect margins on each side.
    bool RenderBox(CDIBPtr& picture, CDIBPtr& mask, const TextOverlayDrawParams& record);
    // The text of the box's size as a 24-bit colour picture (mask 0, before its bevel is lit into
    // it) or an 8-bit mask (mask 1); `reset` forgets the caches first. Empty when the box is.
    CDIBPtr RenderText(const TextOverlayDrawParams& record, int mask, int reset = 0);
    // The plain text before any effect: white on black for a mask, else in the text's colour.
    CDIBPtr DrawTextImage(int mask, const TextOverlayDrawParams& record);
    // The wrapped text's size with its margins in an available width and height.
    static SIZE MeasureTextBlock(int32_t availableWidth, int32_t availableHeight, const TextOverlayDrawParams& record);

    // Lights the relief of the blurred mask (kept in `bevelCache`, made on first use) into the
    // picture; false without a picture or a mask, or when the relief cannot be made.
    bool ApplyBevel(const CDIBPtr& picture, const CDIBPtr& mask, const BevelParams& bevel, CDIBPtr& bevelCache);
    // One of the eleven effects on the image; the result keeps the image's depth (8-bit grey or
    // 24-bit). Empty for a kind outside 0 to 10 or a filter that fails.
    static CDIBPtr ApplyEffect(const CDIBPtr& image, const EffectParams& effect, COLORREF colour);
    // A black 24-bit picture of the mask's size and the mask blurred by `blur`.
    static bool MakeShadow(const CDIBPtr& mask, int32_t blur, CDIBPtr& picture, CDIBPtr& blurredMask);

    // The part of the box (box coordinates) that the text picture covers. Normally the whole box;
    // a box far larger than the image it lands on is drawn only where it can show.
    void SetTextWindow(const RECT& window) { m_textWindow = window; }

    // How often the text was drawn anew and the bevel's mask blurred: what the caches save.
    int GetTextDrawCount() const { return m_textDraws; }
    int GetBevelBlurCount() const { return m_bevelBlurs; }

private:
    CDIBPtr m_textPicture;
    CDIBPtr m_textMask;
    CDIBPtr m_bevelMask;
    // Beyond the three caches: the picture lit by its bevel, and the text's blurred shadow, so
    // that a change of opacity alone costs only the laying on.
    CDIBPtr m_litPicture;
    BevelParams m_litBevel;
    CDIBPtr m_shadowPicture, m_shadowMask;
    int32_t m_shadowBlur = -1;
    TextOverlayDrawParams m_last;
    RECT m_textWindow{0, 0, 0, 0};  // empty: the whole box
    RECT m_lastWindow{0, 0, 0, 0};
    RECT m_boxWindow{0, 0, 0, 0};  // of the box grown by the effect margins; empty: all of it
    int m_textDraws = 0;
    int m_bevelBlurs = 0;
};

// The largest picture the renderer makes for a box or a text: twice the image's size in each
// direction and 256 megapixels in all.
inline constexpr int64_t kMaxOverlayPixels = int64_t(256) << 20;
