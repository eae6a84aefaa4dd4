// CBorder puts a frame around a picture: the result is larger by four margins, its background is
// a solid colour or a tiled texture, and the picture is laid on through an edge mask (a soft
// rectangle or a grey mask image) with a plain edge, a drop shadow or a bevel.
//
// Not thread-safe: the stage caches are not locked, so one CBorder serves one caller at a time. An
// in-use flag makes a run that starts while another is under way fail with an empty result.
// Callers that need the result's size ask ComputeOutputSize; the base's output-size operation is
// not told.
#pragma once

#include "EditEngines/BorderStageCache.h"
#include "ImageLib/DIBManager.h"
#include "ImageLib/EffectParams.h"
#include "ImageLib/ImageFilter.h"

#include <atomic>
#include <cstdint>

// Sizes in 64 bits, so that outside settings and huge sources cannot overflow before the check.
struct BorderSize {
    int64_t width = 0;
    int64_t height = 0;
};
struct BorderMargins {
    int top = 0, bottom = 0, left = 0, right = 0;
};

class CBorder : public CImageFilter {
public:
    CBorder();
    ~CBorder() override;

    void SetKeepState(int on) override;
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;

    // The result's size for the source; (0, 0) when no image of that size can be made.
    static SIZE ComputeOutputSize(const CDIBPtr& source, const CBorderParams& params);
    // Margins in pixels: trunc(avg x value / 1000 x 0.33), avg = (W + H) / 2, each value first
    // limited to 0..1000.
    static BorderMargins Margins(int64_t width, int64_t height, const CBorderParams& params);
    static BorderSize OutputSize(int64_t width, int64_t height, const CBorderParams& params);
    // Whether a 24-bit image of the size can be made: each side within 1..INT32_MAX, width x
    // height within 32 bits and its bytes within the image manager's largest image.
    static bool OutputFits(BorderSize size);

    // The factor that keeps a radius of the full-resolution image within 248 pixels: 1 when
    // trunc(min(reference) x f) <= 248, else 248 / that.
    static double CapFactor(int referenceWidth, int referenceHeight, double f);
    static int BevelWidth(int width, int height, const CBorderParams& params);      // 1..248
    static int ShadowSoftness(int width, int height, const CBorderParams& params);  // 1..248
    static int EdgeSoftness(int width, int height, const CBorderParams& params);    // 0..248

    // A (w + 2p) x (h + 2p) 8-bit mask of zeros with the mask at (p, p); empty on failure.
    static CDIBPtr PadMask(const CDIBPtr& mask, int p);

    // The colour the last run's background used: the fill colour or the texture's mean.
    COLORREF GetBackgroundColour() const { return m_backgroundColour; }
    // How many blurs the runs have made so far: a run that reuses its masks makes none.
    int GetBlurCount() const { return m_blurCount; }
    const CDropShadowCache& ShadowCache() const { return m_shadowCache; }
    const CEdgeCache& EdgeCache() const { return m_edgeCache; }
    const CBevelBlurredEdgeCache& BevelBlurCache() const { return m_bevelBlurCache; }
    const CBevelBlurredEdgeCache& BevelInteriorCache() const { return m_bevelInteriorCache; }

private:
    struct Stages;

    CDropShadowCache m_shadowCache;
    CEdgeCache m_edgeCache;
    CBevelBlurredEdgeCache m_bevelBlurCache;
    CBevelBlurredEdgeCache m_bevelInteriorCache;
    CDIBManagerRef m_manager;
    COLORREF m_backgroundColour = 0;
    int m_blurCount = 0;
    std::atomic<bool> m_inUse{false};
};
