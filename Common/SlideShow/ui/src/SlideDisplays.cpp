/*
 * Draws the still slides: one picture, a slow pan and zoom, two or four pictures together, and a
 * collage. Each display works in two steps: Prepare picks textures and texts from the loaded
 * entries, and RenderStill draws them between BeginFrame and EndFrame. Animate hands over to
 * RenderStillAndPresent. Layout arithmetic comes from helper functions that return placements,
 * which PlacementMatrix turns into transforms for the sprites. RenderStill returns 1 for a drawn
 * frame and 0 when it has nothing to draw with.
 */
#include "SlideShowUI/SlideDisplays.h"

#include <cstring>

using namespace render;
using namespace slidegeom;

namespace {

// Used as the sprite's colour, white at full alpha leaves the picture's own colours unchanged.
constexpr D3DCOLOR kOpaqueWhite = 0xFFFFFFFFu;

// One picture through a sprite of its own begun with no flags.
void DrawPicture(CRenderDevice& device, const TexturePtr& texture, const Matrix4& transform) {
    SpritePtr sprite;
    if (FAILED(device.CreateSprite(sprite))) return;
    sprite->Begin(0);
    sprite->SetTransform(transform);
    sprite->Draw(texture, nullptr, nullptr, nullptr, kOpaqueWhite);
    sprite->End();
}

}  // namespace

// Either centre may be absent. Null is then handed on in its place, and the zeros put in the local
// copy are not used.
Matrix4 PlacementMatrix(const Placement2D& p) {
    const Vector2 scalingCenter{p.scalingCenter ? p.scalingCenter->x : 0, p.scalingCenter ? p.scalingCenter->y : 0};
    const Vector2 rotationCenter{p.rotationCenter ? p.rotationCenter->x : 0,
                                 p.rotationCenter ? p.rotationCenter->y : 0};
    const Vector2 scale{p.scale.x, p.scale.y};
    const Vector2 translation{p.translation.x, p.translation.y};
    return Transformation2D(p.scalingCenter ? &scalingCenter : nullptr, 0, &scale,
                            p.rotationCenter ? &rotationCenter : nullptr, p.rotation, &translation);
}

void SlideTexts::Take(const TextureEntry& entry) {
    header = entry.headerText;
    footer = entry.footerText;
    subHeader = entry.subHeaderText;
}

void SlideTexts::Draw(CImageAnimation& animation) const {
    // With no text at all the client area is not even asked for. Otherwise the three texts are
    // laid out over the whole of it.
    if (!Any()) return;
    const RECT client = animation.GetClientRect();
    animation.DrawSlideTexts(header, footer, subHeader, client.left, client.top, client.right, client.bottom);
}

// ---- single image

HRESULT CDisplayImage::Animate(double elapsedSeconds) { return RenderStillAndPresent(elapsedSeconds); }

void CDisplayImage::Prepare(const std::vector<TextureEntry>& entries, unsigned index) {
    // An index past the end leaves the previous picture and texts in place.
    if (index >= entries.size()) return;
    m_texture = entries[index].texture;
    m_texts.Take(entries[index]);
}

int CDisplayImage::RenderStill(double) {
    if (!m_texture || !m_device) return 0;
    BeginFrame();
    const TextureDesc desc = m_texture->GetLevelDesc();
    // The placement is worked out for each frame from the current bounds, so a changed size or fit
    // setting shows in the next one.
    const Placement2D p = SingleImagePlacement(float(m_right - m_left), float(m_bottom - m_top), desc.width,
                                               desc.height, m_fitToScreen != 0);
    DrawPicture(*m_device, m_texture, PlacementMatrix(p));
    m_texts.Draw(*this);
    EndFrame();
    return 1;
}

// ---- pan and zoom

HRESULT CPanAndZoomDisplay::Animate(double elapsedSeconds) { return RenderStillAndPresent(elapsedSeconds); }

void CPanAndZoomDisplay::SetPanRects(float top0, float left0, float bottom0, float right0, float top1, float left1,
                                     float bottom1, float right1) {
    // Both the start and the current rectangle are set, so a new pan begins at its first rectangle
    // and not where the last one stopped.
    m_start = m_now = PanRect{top0, left0, bottom0, right0};
    m_end = PanRect{top1, left1, bottom1, right1};
}

void CPanAndZoomDisplay::Prepare(const std::vector<TextureEntry>& entries, unsigned index) {
    if (index >= entries.size()) return;
    m_texture = entries[index].texture;
    m_texts.Take(entries[index]);
    if (!m_texture) return;
    const TextureDesc desc = m_texture->GetLevelDesc();
    // Worked out once for each picture from the bounds at this moment, so the bounds must be set
    // before Prepare.
    m_base = PlacementMatrix(PanZoomBase(float(m_right - m_left), float(m_bottom - m_top), desc.width, desc.height));
}

int CPanAndZoomDisplay::RenderStill(double elapsedSeconds) {
    if (!m_texture || !m_device) return 0;
    BeginFrame();
    // The pan moves on from m_now by the elapsed time, so every drawn frame advances it. A frame
    // that returns early above leaves it where it was.
    m_now = AdvancePanRect(m_now, m_start, m_end, elapsedSeconds, m_duration);
    const float s = PanZoomScale(float(m_right - m_left), float(m_bottom - m_top), m_now);
    // Composed anew from the fixed m_base for each frame, not from the last m_current, so rounding
    // errors do not build up.
    m_current = m_base * Scaling(s, s, 0) * Translation(-m_now.left, -m_now.top, 0);
    DrawPicture(*m_device, m_texture, m_current);
    m_texts.Draw(*this);
    EndFrame();
    return 1;
}

// ---- two and four images

HRESULT CMultiImageDisplay::Animate(double elapsedSeconds) { return RenderStillAndPresent(elapsedSeconds); }

void CMultiImageDisplay::Prepare(const std::vector<TextureEntry>& entries, unsigned first) {
    // Positions that get no entry below must stay empty, or pictures of the previous slide would
    // show. Only the texture is reset, since the drawing skips a position without one, texts
    // included.
    for (TextureEntry& p : m_positions) p.texture.reset();
    std::vector<int32_t> slots;
    slots.reserve(entries.size());
    for (const TextureEntry& e : entries) slots.push_back(e.slot);
    const std::array<int, 5> at = MultiImagePositions(slots, first, m_layout);
    // Positions count from 1 and the array from 0; a negative value means no entry. If at[2] is 5,
    // entries[5] goes to m_positions[1].
    for (size_t k = 1; k <= 4; ++k)
        if (at[k] >= 0) m_positions[k - 1] = entries[size_t(at[k])];
}

// Layouts other than 2 and 4 draw nothing and return 0.
int CMultiImageDisplay::RenderStill(double) {
    if (m_layout == 4) {
        DrawFourUp();
        return 1;
    }
    if (m_layout == 2) {
        DrawTwoUp();
        return 1;
    }
    return 0;
}

// The position counts from 1 and must hold a texture, which both callers check first. The texts
// are drawn after the picture and kept within the area of this position.
void CMultiImageDisplay::DrawPosition(CSprite& sprite, int position, DWORD spriteFlags) {
    const TextureEntry& e = m_positions[size_t(position - 1)];
    const TextureDesc desc = e.texture->GetLevelDesc();
    const float W = float(m_right - m_left), H = float(m_bottom - m_top);
    const CellPlacement cell = m_layout == 2 ? TwoUpCell(W, H, position, desc.width, desc.height)
                                             : FourUpCell(W, H, position, desc.width, desc.height);
    sprite.Begin(spriteFlags);
    const Vector2 scale{cell.scale, cell.scale};
    const Vector2 translation{cell.translation.x, cell.translation.y};
    sprite.SetTransform(Transformation2D(nullptr, 0, &scale, nullptr, 0, &translation));
    sprite.Draw(e.texture, nullptr, nullptr, nullptr, kOpaqueWhite);
    sprite.End();
    const RECT area = MultiImageTextArea(W, H, m_layout, position);
    DrawSlideTexts(e.headerText, e.footerText, e.subHeaderText, int(area.left), int(area.top), int(area.right),
                   int(area.bottom));
}

void CMultiImageDisplay::DrawTwoUp() {
    if (!m_device) return;
    BeginFrame();
    SpritePtr sprite;
    if (SUCCEEDED(m_device->CreateSprite(sprite))) {
        if (m_shownCount > 0 && m_positions[0].texture) DrawPosition(*sprite, 1, 0);
        // The second picture needs a shown count of exactly 2, and its sprite alone is begun with
        // alpha blending.
        if (m_shownCount == 2 && m_positions[1].texture) DrawPosition(*sprite, 2, kSpriteAlphaBlend);
    }
    EndFrame();
}

void CMultiImageDisplay::DrawFourUp() {
    if (!m_device) return;
    BeginFrame();
    SpritePtr sprite;
    if (SUCCEEDED(m_device->CreateSprite(sprite))) {
        // m_shownCount limits how many positions appear: with 3, positions 1 to 3 are drawn and
        // the fourth stays empty even if it has a texture. If no sprite can be made, the frame is
        // still begun and ended.
        for (int k = 1; k <= 4; ++k)
            if (m_shownCount > k - 1 && m_positions[size_t(k - 1)].texture) DrawPosition(*sprite, k, 0);
    }
    EndFrame();
}

// ---- collage

HRESULT CCollageDisplay::Animate(double elapsedSeconds) { return RenderStillAndPresent(elapsedSeconds); }

// Old tiles are dropped first, so a tile without an entry stays empty and is skipped when drawing.
// The frame quad is rebuilt each time because the background-dependent colour is stored in its
// vertices.
void CCollageDisplay::Prepare(const std::vector<TextureEntry>& entries, unsigned) {
    m_frameQuad.reset();
    for (TexturePtr& t : m_tiles) t.reset();
    const CollageTiles tiles = CollageTileEntries(entries.size(), m_tileCount);
    for (int j = 0; j < 4; ++j) {
        const int entry = tiles.entries[size_t(j)];
        if (entry < 0) continue;
        m_tiles[size_t(j)] = entries[size_t(entry)].texture;
        LayoutTile(j);
    }
    if (tiles.textEntry >= 0) m_texts.Take(entries[size_t(tiles.textEntry)]);
    CreateCollageFrameQuad(m_device, m_backgroundColor, m_frameQuad);
}

void CCollageDisplay::LayoutTile(int tile) {
    const TexturePtr& texture = m_tiles[size_t(tile)];
    // Without a texture or quadrants the tile's transforms stay as they were.
    if (!texture || !m_quadrants) return;
    const TextureDesc desc = texture->GetLevelDesc();
    const CollageQuadrant& r = m_quadrants[tile];
    const CollageTile placed = LayoutCollageTile(float(m_right - m_left), float(m_bottom - m_top), tile, r[1], r[3],
                                                 desc.width, desc.height);
    m_photoTransforms[size_t(tile)] = PlacementMatrix(placed.photo);
    m_frameTransforms[size_t(tile)] = PlacementMatrix(placed.frame);
}

// The quad is handed over only after everything has succeeded; on any failure it is null, and
// RenderStill then returns 0.
HRESULT CreateCollageFrameQuad(CRenderDevice* device, COLORREF background, VertexBufferPtr& quad) {
    quad.reset();
    if (!device) return E_FAIL;
    VertexBufferPtr buffer;
    if (FAILED(device->CreateVertexBuffer(6 * sizeof(Vertex), kFvfXyz | kFvfDiffuse | kFvfTex1, buffer)))
        return E_FAIL;
    // The square runs from -0.5 to 127.5 on both axes: Direct3D 9 puts pixel centres at whole
    // coordinates, so the half pixel lines texels up with pixels. Each tile's frame transform then
    // gives it size and place.
    constexpr float a = 128, b = 128, c = -0.5f;
    const D3DCOLOR color = CollageFrameColor(background);
    // Two triangles of three vertices each, which share the diagonal, match the count of 2 in
    // DrawPrimitive.
    const Vertex vertices[6] = {
        {c, c, c, color, 0, 0},         {c, b + c, c, color, 0, 1},     {a + c, b + c, c, color, 1, 1},
        {a + c, b + c, c, color, 1, 1}, {a + c, c, c, color, 1, 0},     {c, c, c, color, 0, 0},
    };
    void* data = nullptr;
    if (FAILED(buffer->Lock(&data))) return E_FAIL;
    std::memcpy(data, vertices, sizeof vertices);
    buffer->Unlock();
    quad = std::move(buffer);
    return S_OK;
}

int CCollageDisplay::RenderStill(double) {
    if (!m_device || !m_frameQuad) return 0;
    BeginFrame();
    // Set for the frame quads and put back to counter-clockwise, the Direct3D default, after
    // EndFrame, so other drawing on this device finds the usual state.
    m_device->SetRenderState(RenderState::CullMode, kCullCW);
    SpritePtr sprite;
    m_device->CreateSprite(sprite);
    m_device->SetStreamSource(m_frameQuad);
    for (int i = 0; i < 4; ++i) {
        if (i >= m_tileCount || !m_tiles[size_t(i)]) continue;
        // The frame is the vertex colour alone, whatever a sprite left bound.
        m_device->SetTexture(0, nullptr);
        m_device->SetTransform(TransformState::World, m_frameTransforms[size_t(i)]);
        m_device->DrawPrimitive(PrimitiveType::TriangleList, 0, 2);
        // The frame's transform must not stay in force for the photo, which is placed by the
        // sprite's own transform.
        m_device->SetTransform(TransformState::World, m_identity);
        // If the sprite could not be made, the frames are still drawn, just without photos.
        // Otherwise each photo is drawn after its frame and so lies on top of it.
        if (!sprite) continue;
        sprite->Begin(0);
        sprite->SetTransform(m_photoTransforms[size_t(i)]);
        sprite->Draw(m_tiles[size_t(i)], nullptr, nullptr, nullptr, kOpaqueWhite);
        sprite->End();
    }
    m_texts.Draw(*this);
    sprite.reset();
    EndFrame();
    m_device->SetRenderState(RenderState::CullMode, kCullCCW);
    return 1;
}
