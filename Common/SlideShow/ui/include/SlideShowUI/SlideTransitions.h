// The GL engine's transitions from one slide to the next: the base that renders the outgoing and
// incoming slides into client-size textures, the three fades (between two slides, between two
// multi-image layouts, and over the moving pan and zoom) and the three sprite transitions (slide,
// stretch, spin). Their progress is SlideShow/TransitionProgress.h; here are only the device
// calls. Every frame draws only when what it needs exists, always presents, and leaves the
// engine's world transform, cull mode, alpha and sampling states as it found them.
#pragma once

#include <functional>
#include <memory>

#include "SlideShow/DisplayGeometry.h"
#include "SlideShow/TransitionProgress.h"
#include "SlideShowUI/ImageAnimation.h"
#include "SlideShowUI/SlideDisplays.h"

class CImageTransition : public CImageAnimation {
public:
    // Releases both textures.
    ~CImageTransition() override;
    // Entry 0 into the outgoing texture (stored matrix 0) and entry 1 into the incoming one
    // (matrix 1), each with its texts; both stay null for a list of fewer than two entries.
    void Prepare(const std::vector<TextureEntry>& entries, unsigned index) override;

    // A W × H render target holding the entry drawn over the background as a single image is
    // (or through stored matrix `matrixIndex` while they are used); null when it cannot be made.
    // An entry without texture gives the background alone.
    void RenderEntryToTexture(const TextureEntry& entry, render::TexturePtr& texture, int matrixIndex, bool drawTexts);
    void SetUseStoredMatrices(int use) { m_useStoredMatrices = use; }
    // Matrix 0 from the first 16 values and matrix 1 from the next 16, each row by row.
    void SetStoredMatrices(const float (&values)[32]);
    // The start (which is also the current rectangle), then the end; each top, left, bottom, right.
    void SetPanZoomRects(float top0, float left0, float bottom0, float right0, float top1, float left1, float bottom1,
                         float right1);
    slidegeom::PanRect GetPanZoomRect() const { return m_panCurrent; }

protected:
    // The placement rule: translated by the whole pixels of |W/2 − w/2| and |H/2 − h/2|, unscaled.
    render::Matrix4 Centred(const render::TexturePtr& texture) const;
    // A W × H render target that `draw` fills between the previous target's remembering and its
    // restoring; null when it cannot be made.
    void RenderToTexture(render::TexturePtr& texture, const std::function<void()>& draw);
    // Present, then the engine's states that a frame may have changed (alpha blending off).
    HRESULT PresentFrame();
    // Alpha blending by the grey of weight k and its inverse, set after the sprite began. The
    // texture drawn next weighs k (or, with `outgoingOver`, 1 − k for the outgoing slide drawn
    // over the incoming one).
    void SetBlendStates(int weight, bool outgoingOver);

    render::TexturePtr m_outgoing, m_incoming;
    render::Matrix4 m_storedMatrices[2];
    int32_t m_useStoredMatrices = 0;
    slidegeom::PanRect m_panStart, m_panCurrent, m_panEnd;
};

// A cross-fade from the outgoing to the incoming slide; also the end screen's fade to the
// background, whose incoming entry has no texture.
class CFadeTransition : public CImageTransition {
public:
    HRESULT Animate(double elapsedSeconds) override;
    int Weight() const { return m_progress.Weight(); }

protected:
    slidetrans::FadeProgress m_progress;
};

// The fade from the multi-image layout shown to the one with one image more (or, at the
// maximum, to the layout that starts one entry further on).
class CMultiImageTransition : public CFadeTransition {
public:
    CMultiImageTransition(int imageCount, int maximumCount);
    ~CMultiImageTransition() override;
    void Prepare(const std::vector<TextureEntry>& entries, unsigned index) override;
    int ImageCount() const { return m_imageCount; }

protected:
    int m_imageCount;
    std::unique_ptr<CMultiImageDisplay> m_display;
    int m_maximumCount;
};

// In pan and zoom: the outgoing slide (as the display drew it last) fades out over the incoming
// slide, which already moves along its pan-and-zoom path.
class CFadePanAndZoomTransition : public CImageTransition {
public:
    HRESULT Animate(double elapsedSeconds) override;
    void Prepare(const std::vector<TextureEntry>& entries, unsigned index) override;
    int Weight() const { return m_progress.Weight(); }
    render::Matrix4 GetCurrentTransform() const { return m_current; }
    render::Matrix4 GetBaseTransform() const { return m_base; }

protected:
    slidetrans::FadeProgress m_progress;
    render::TexturePtr m_incomingImage;  // entry 1's own texture, the engine's
    render::Matrix4 m_current, m_base;
    SlideTexts m_incomingTexts;
};

// The outgoing slide slides out to the left over the still incoming slide.
class CSlideTransition : public CImageTransition {
public:
    HRESULT Animate(double elapsedSeconds) override;
    int Offset() const { return m_progress.Drawn(); }

protected:
    slidetrans::SlideProgress m_progress;
};

// The incoming slide grows from the vertical centre line over the outgoing one.
class CStretchTransition : public CImageTransition {
public:
    HRESULT Animate(double elapsedSeconds) override;
    int Width() const { return m_progress.Drawn(); }

protected:
    slidetrans::StretchProgress m_progress;
};

// The outgoing slide spins three quarters of a turn down to a fifth of its size, then the
// incoming slide spins back from there to upright and full size.
class CRotateSpinTransition : public CImageTransition {
public:
    HRESULT Animate(double elapsedSeconds) override;
    const slidetrans::SpinProgress& Progress() const { return m_progress; }

protected:
    slidetrans::SpinProgress m_progress;
};
