// The GL engine's transitions from one slide to the next: the base that renders the outgoing and
// incoming slides into client-size textures, the three fades (between two slides, between two
// multi-image layouts, and over the moving pan and zoom), the three sprite transitions (slide,
// stretch, spin), the flips and the cube turning in three dimensions, the venetian blinds
// through their mask, the pixelate and the collage. Their progress is
// SlideShow/TransitionProgress.h; here are only the device calls. Every frame draws only when
// what it needs exists, always presents, and leaves the engine's world transform, cull mode,
// stencil, alpha and sampling states as it found them.
#pragma once

#include <filesystem>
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
    // restoring; null when it cannot be made. A `pooled` one comes from the device's pool.
    void RenderToTexture(render::TexturePtr& texture, const std::function<void()>& draw, bool pooled = false);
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

// The suite's slide-show folder of the running program (SlideShow/SlideShowTransitions.h).
std::filesystem::path ProgramSuiteFolder();

// The flip's and the blinds' quad of (c, c)-(w + c, h + c) in the plane z = 0 and the cube's box
// (the front face in z = c, the right face in x = w + c, as deep as wide), 20-byte vertices with
// the texture's corners. Null and E_FAIL when the buffer cannot be made.
HRESULT CreateClientQuad(render::CRenderDevice* device, float w, float h, float c, render::VertexBufferPtr& quad);
HRESULT CreateCubeBox(render::CRenderDevice* device, float w, float h, float c, render::VertexBufferPtr& box);
// The flip's world: the quad centred on the origin, then turned by `angle` about x (axis 1) or
// about y (axis 0).
render::Matrix4 FlipWorld(float W, float H, float angle, int axis);
// The cube's world: the box centred on the origin, turned about y and pushed back so that its
// nearest part stays in the screen plane.
render::Matrix4 CubeWorld(float W, float H, const slidetrans::CubeProgress& cube);

// The flips and the cube: both client-size slides on triangles of their own vertex buffer, made
// by `makeVertices` for (W, H, −0.5) at every Prepare, turned by the world transform.
class CTurnTransition : public CImageTransition {
public:
    using MakeVertices = HRESULT (*)(render::CRenderDevice*, float, float, float, render::VertexBufferPtr&);
    ~CTurnTransition() override;
    void Prepare(const std::vector<TextureEntry>& entries, unsigned index) override;

protected:
    explicit CTurnTransition(MakeVertices makeVertices) : m_makeVertices(makeVertices) {}
    MakeVertices m_makeVertices;
    render::VertexBufferPtr m_vertices;
};

// The outgoing slide turns about a central axis until edge-on, then the incoming slide turns in
// from edge-on. Axis 1 (kind 6) is the horizontal axis, 0 (kind 7) the vertical one.
class CFlipTransition : public CTurnTransition {
public:
    CFlipTransition() : CTurnTransition(CreateClientQuad) {}
    void SetAxis(int axis) { m_axis = axis; }
    int Axis() const { return m_axis; }
    HRESULT Animate(double elapsedSeconds) override;
    const slidetrans::FlipProgress& Progress() const { return m_progress; }

protected:
    slidetrans::FlipProgress m_progress;
    int m_axis = 0;
};

// The outgoing slide on the front face and the incoming one on the right face of a box that
// turns a quarter about the vertical axis.
class CCubeTransition : public CTurnTransition {
public:
    CCubeTransition() : CTurnTransition(CreateCubeBox) {}
    HRESULT Animate(double elapsedSeconds) override;
    const slidetrans::CubeProgress& Progress() const { return m_progress; }

protected:
    slidetrans::CubeProgress m_progress;
};

// The incoming slide shows through the suite's mask: a pixel switches when the progress (0 to
// 255) passes the mask's alpha there. The mask is read at every Prepare and stretched over the
// client; without it the frames are only presented.
class CVenetianBlindsTransition : public CImageTransition {
public:
    ~CVenetianBlindsTransition() override;
    void Prepare(const std::vector<TextureEntry>& entries, unsigned index) override;
    HRESULT Animate(double elapsedSeconds) override;
    int Progress() const { return m_progress.Weight(); }
    bool HasMask() const { return m_mask != nullptr; }

protected:
    render::TexturePtr m_mask;
    render::VertexBufferPtr m_quad;
    slidetrans::FadeProgress m_progress;
};

// Both slides coarsen into blocks of up to 32 pixels while the incoming one blends in, then the
// incoming slide sharpens again. Two client-size mosaics are rendered every frame, from the
// device's pool.
class CPixelateTransition : public CImageTransition {
public:
    ~CPixelateTransition() override;
    void Prepare(const std::vector<TextureEntry>& entries, unsigned index) override;
    HRESULT Animate(double elapsedSeconds) override;
    const slidetrans::PixelateProgress& Progress() const { return m_progress; }
    // `source` drawn 1/n of its size about the client centre into a client-size target (n the
    // whole block size), sampled without smoothing; through stored matrix `matrixIndex` while
    // they are used and `allowStored`. A null source leaves the background.
    void RenderPixelated(const render::TexturePtr& source, render::TexturePtr& target, int matrixIndex,
                         float blockSize, bool allowStored);

protected:
    render::TexturePtr m_outgoingImage, m_incomingImage;  // the engine's
    render::TexturePtr m_outgoingMosaic, m_incomingMosaic;
    slidetrans::PixelateProgress m_progress;
    SlideTexts m_outgoingTexts;
};

// In the collage: over the page as it was, the next photograph turns and shrinks into its
// quadrant inside its border. A full page starts a new one on the background.
class CCollageTransition : public CImageTransition {
public:
    explicit CCollageTransition(int imageCount);
    ~CCollageTransition() override;
    // The engine's four records (not owned): the quadrant, and the start scale and rotation.
    void SetQuadrantTable(const CollageQuadrant* table);
    void Prepare(const std::vector<TextureEntry>& entries, unsigned index) override;
    HRESULT Animate(double elapsedSeconds) override;
    int Quadrant() const { return m_quadrant; }
    bool HasPagePicture() const { return m_outgoing != nullptr; }
    const slidetrans::CollageProgress& Motion() const { return m_motion; }

protected:
    int m_imageCount;
    int m_quadrant = 0;
    std::unique_ptr<CCollageDisplay> m_display;
    const CollageQuadrant* m_table = nullptr;
    render::TexturePtr m_incomingImage;  // the engine's
    slidetrans::CollageProgress m_motion;
    render::VertexBufferPtr m_frameQuad;
    render::Matrix4 m_rest;
};
