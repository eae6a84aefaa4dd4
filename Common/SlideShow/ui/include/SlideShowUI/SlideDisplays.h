// The four displays of the GL engine, one per display kind: a single image, pan and zoom, two or
// four images side by side, and a collage of up to four tilted photographs in frames. Each draws
// from the engine's slide list through the arithmetic of SlideShow/DisplayGeometry.h and keeps
// copies of the texture handles it shows; the textures stay the engine's.
#pragma once

#include <array>

#include "SlideShow/DisplayGeometry.h"
#include "SlideShowUI/ImageAnimation.h"

// The device transform of a placement.
render::Matrix4 PlacementMatrix(const slidegeom::Placement2D& placement);

// The three texts a display draws over the whole client, taken from a slide-list entry.
struct SlideTexts {
    std::wstring header, footer, subHeader;
    void Take(const TextureEntry& entry);
    bool Any() const { return !header.empty() || !footer.empty() || !subHeader.empty(); }
    // Over the animation's whole client rectangle, when there is any.
    void Draw(CImageAnimation& animation) const;
};

// Display kind 0.
class CDisplayImage : public CImageAnimation {
public:
    HRESULT Animate(double elapsedSeconds) override;
    void Prepare(const std::vector<TextureEntry>& entries, unsigned index) override;
    int RenderStill(double elapsedSeconds) override;

protected:
    render::TexturePtr m_texture;
    SlideTexts m_texts;
};

// Display kind 1: the picture scaled to the client height, its rectangle moving from the start to
// the end over the slide's display time.
class CPanAndZoomDisplay : public CImageAnimation {
public:
    HRESULT Animate(double elapsedSeconds) override;
    void Prepare(const std::vector<TextureEntry>& entries, unsigned index) override;
    int RenderStill(double elapsedSeconds) override;

    // The first rectangle becomes the start and the current one, the second the end.
    void SetPanRects(float top0, float left0, float bottom0, float right0, float top1, float left1, float bottom1,
                     float right1);
    // The transform of the last frame, for the pan-and-zoom transition that follows.
    render::Matrix4 GetTransform() const { return m_current; }

protected:
    render::TexturePtr m_texture;
    render::Matrix4 m_current, m_base;
    slidegeom::PanRect m_start, m_now, m_end;
    SlideTexts m_texts;
};

// Display kinds 2 and 3: positions 1 to 2 (left, right) or 1 to 4 (top left, top right, bottom
// left, bottom right), each filled by the entry whose slot names it.
class CMultiImageDisplay : public CImageAnimation {
public:
    HRESULT Animate(double elapsedSeconds) override;
    void Prepare(const std::vector<TextureEntry>& entries, unsigned first) override;
    int RenderStill(double elapsedSeconds) override;

    void SetLayout(int layout) { m_layout = layout; }  // 2 or 4
    // How many positions are drawn: the engine's count of images shown so far.
    void SetShownCount(int count) { m_shownCount = count; }

protected:
    void DrawTwoUp();
    void DrawFourUp();
    // Position `position`'s picture through the sprite, then its texts in its area.
    void DrawPosition(render::CSprite& sprite, int position, DWORD spriteFlags);

    std::array<TextureEntry, 4> m_positions;
    int m_shownCount = 1;
    int m_layout = 0;
};

// The engine's resting place of a collage tile: values 0 and 2 the rotation and scale the
// collage transition starts it at, 1 and 3 its resting rotation (radians) and scale (a fraction
// of the client size), 4 and 5 the transition's.
using CollageQuadrant = std::array<float, 6>;

// The collage's 128 × 128 frame square at offset c in the frame colour of the background (six
// vertices, two triangles); null and E_FAIL when it cannot be made.
HRESULT CreateCollageFrameQuad(render::CRenderDevice* device, COLORREF background, render::VertexBufferPtr& quad);

// Display kind 4: tiles 0 to 3 in the quadrants top left, top right, bottom left, bottom right.
class CCollageDisplay : public CImageAnimation {
public:
    ~CCollageDisplay() override = default;
    HRESULT Animate(double elapsedSeconds) override;
    void Prepare(const std::vector<TextureEntry>& entries, unsigned ignored) override;
    int RenderStill(double elapsedSeconds) override;

    void SetTileCount(int count) { m_tileCount = count; }
    // The engine's four records (not owned); a tile is laid out only with a table.
    void SetQuadrantTable(const CollageQuadrant* table) { m_quadrants = table; }

protected:
    void LayoutTile(int tile);

    std::array<render::TexturePtr, 4> m_tiles;
    render::VertexBufferPtr m_frameQuad;
    const CollageQuadrant* m_quadrants = nullptr;
    std::array<render::Matrix4, 4> m_photoTransforms, m_frameTransforms;
    render::Matrix4 m_identity;
    int m_tileCount = 1;
    SlideTexts m_texts;
};
