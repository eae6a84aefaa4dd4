#include "Edit/BubbleTextRenderer.h"

#include "ImageLib/BitDepth.h"
#include "ImageLib/DIBManager.h"
#include "ImageOps/ToneOps.h"

namespace {

constexpr int kGrey8 = 72, kRgb24 = 40;

// The same image when it already has the format.
CDIBPtr AsFormat(const CDIBPtr& image, int format) { return image.IsNull() ? image : ConvertDIBFormat(image, format); }

CDIBPtr Copy(const CDIBPtr& image) { return image.IsNull() ? image : GetDIBManager()->CopyDIB(image); }

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

}  // namespace

void BubbleTextRenderer::DropCaches(bool withBlurred) {
    m_colourCache.Release();
    m_maskCache.Release();
    if (withBlurred) {
        m_blurredMask.Release();
        m_blurRadius = -1;
    }
}

CDIBPtr BubbleTextRenderer::Render(const BubbleTextParams& asked, int mask, int force) {
    const BubbleTextParams params = BoundedBubbleText(asked);
    const int w = Width(params.rect), h = Height(params.rect);
    if (w <= 0 || h <= 0 || w > kMaxBubbleSide || h > kMaxBubbleSide) return {};
    // The caller's callback answers 0 when a newer description waits: nothing is drawn for this one.
    if (params.progressCallback && !params.progressCallback(params.progressContext, 0, 1)) return {};
    if (params.bubbleStyle == 2) {
        ++m_paints;
        return m_painter.PaintThoughtBalloon(params, ThoughtBalloon(w, h, params.stemAngle, params.stemLength), mask != 0);
    }
    if (params.bubbleStyle != 0) {
        ++m_paints;
        return m_painter.PaintSpeechBalloon(params, SpeechBalloon(w, h, params.stemAngle, params.stemLength), mask != 0);
    }
    return RenderPlain(params, mask != 0, force != 0);
}

CDIBPtr BubbleTextRenderer::RenderPlain(const BubbleTextParams& params, bool mask, bool force) {
    if (force) {
        m_cached.rect = {};
        DropCaches(true);
    }
    CDIBPtr result;
    if (Width(params.rect) != Width(m_cached.rect) || Height(params.rect) != Height(m_cached.rect)) {
        DropCaches(false);
    } else if (!SameFontGroup(params, m_cached) || params.text != m_cached.text || params.fitText != m_cached.fitText ||
               !SameEffectGroup(params, m_cached)) {
        DropCaches(true);
    } else {
        result = Copy(mask ? m_maskCache : m_colourCache);
    }
    if (result.IsNull()) {
        result = RenderText(params, mask);
        if (mask) result = AsFormat(result, kGrey8);
        if (!result.IsNull() && params.applyEffect) {
            if (CDIBPtr effected = ApplyTextEffect(AsFormat(result, kRgb24), params); !effected.IsNull())
                result = mask ? AsFormat(effected, kGrey8) : effected;
        }
        if (!result.IsNull()) (mask ? m_maskCache : m_colourCache) = Copy(result);
    }
    if (!result.IsNull() && !mask && params.applyBevel) ApplyBevel(result, params);
    if (!result.IsNull()) m_cached = params;
    return result;
}

CDIBPtr BubbleTextRenderer::RenderText(const BubbleTextParams& params, int mask) {
    if (Width(params.rect) <= 0 || Height(params.rect) <= 0) return {};
    ++m_paints;
    return m_painter.PaintText(params, mask != 0);
}

CDIBPtr BubbleTextRenderer::ApplyTextEffect(const CDIBPtr& image, const BubbleTextParams& params) {
    EffectFilterSettings s;
    s.kind = params.effect;
    s.setting1 = params.effectSetting1;
    s.setting2 = params.effectSetting2;
    s.angle = params.effectAngle;
    s.option = params.effectCheckbox;
    s.colour = params.textColor;
    s.progress = params.progressCallback;
    s.progressContext = params.progressContext;
    return ApplyEffectFilter(image, s);
}

int BubbleTextRenderer::ApplyBevel(const CDIBPtr& image, const BubbleTextParams& params) {
    if (m_maskCache.IsNull() || image.IsNull() || image->GetBitCount() != 24) return 0;
    m_maskCache = AsFormat(m_maskCache, kGrey8);
    if (m_maskCache.IsNull()) return 0;
    if (m_maskCache->GetWidth() != image->GetWidth() || m_maskCache->GetHeight() != image->GetHeight()) return 0;
    const int radius = std::max(params.bevelThin, 0);
    if (m_blurredMask.IsNull() || m_blurRadius != radius || m_blurredMask->GetWidth() != image->GetWidth() ||
        m_blurredMask->GetHeight() != image->GetHeight()) {
        ++m_bevelBlurs;
        m_blurredMask = BlurredMask(m_maskCache, radius);
        m_blurRadius = m_blurredMask.IsNull() ? -1 : radius;
        if (m_blurredMask.IsNull()) return 0;
    }
    return LightRelief(image, m_blurredMask, params.bevelAngle, params.bevelElevation, params.bevelWeight,
                       params.progressCallback, params.progressContext) ? 1 : 0;
}
