/*
 * Draws the change from one slide to the next, one class for each effect. Prepare runs once and
 * turns the slides into textures and vertex buffers; Animate then runs for each frame, draws the
 * mix for the current progress and presents it. The device, client rectangle, colours, stored
 * matrices and quadrant table must be set before Prepare, which reads them. Where Prepare could
 * not make what an effect needs, Animate draws nothing and only presents. Device states outlive a
 * frame, so each effect puts back those that would disturb the next draw.
 */
#include "SlideShowUI/SlideTransitions.h"

#include <cmath>
#include <cstring>

#include "Shell/Folders.h"
#include "SlideShow/DdsImage.h"
#include "SlideShow/SlideShowTransitions.h"

using namespace render;
using namespace slidegeom;
using namespace slidetrans;

namespace {

// Sprite colours multiply the texture's, so white leaves the slide unchanged.
constexpr D3DCOLOR kOpaqueWhite = 0xFFFFFFFFu;

Matrix4 TranslationMatrix(float x, float y) {
    const Vector2 t{x, y};
    return Transformation2D(nullptr, 0, nullptr, nullptr, 0, &t);
}

// Opens and closes its own sprite batch. Draws that need special blend states can't go through
// here, because those states must be set between Begin and Draw.
void DrawWith(CSprite& sprite, DWORD flags, const TexturePtr& texture, const Matrix4& transform) {
    sprite.Begin(flags);
    sprite.SetTransform(transform);
    sprite.Draw(texture, nullptr, nullptr, nullptr, kOpaqueWhite);
    sprite.End();
}

}  // namespace

// ---- the base

CImageTransition::~CImageTransition() {
    m_outgoing.reset();
    m_incoming.reset();
}

// Entry 0 is the slide that leaves, entry 1 the one that arrives. Each becomes a client-size
// picture with its texts drawn in, so an effect can move or blend slide and texts as one. With
// fewer than two entries both stay null, which turns the drawing in Animate off.
void CImageTransition::Prepare(const std::vector<TextureEntry>& entries, unsigned) {
    m_outgoing.reset();
    m_incoming.reset();
    if (entries.size() < 2) return;
    RenderEntryToTexture(entries[0], m_outgoing, 0, true);
    RenderEntryToTexture(entries[1], m_incoming, 1, true);
}

// Hands over the new texture only once it has been drawn. The old one is released first, so on a
// missing device or a failed creation the caller is left with null, never with a stale picture.
// The draw callback runs inside the device's Run and may use m_device without a check.
void CImageTransition::RenderToTexture(TexturePtr& texture, const std::function<void()>& draw, bool pooled) {
    texture.reset();
    if (!m_device) return;
    // One hop to the render thread for the whole pass.
    m_device->Run([&] {
        TexturePtr target;
        const int W = m_right - m_left, H = m_bottom - m_top;
        if (FAILED(pooled ? m_device->CreatePooledRenderTarget(W, H, target)
                          : m_device->CreateTexture(W, H, TextureUsage::RenderTarget, TextureFormat::X8R8G8B8, target)))
            return;
        // The device may be drawing elsewhere when this starts, so its target is remembered and
        // put back; otherwise later frames would go into the texture.
        const TexturePtr previous = m_device->GetRenderTarget();
        m_device->SetRenderTarget(target);
        draw();
        m_device->SetRenderTarget(previous);
        texture = std::move(target);
    });
}

void CImageTransition::RenderEntryToTexture(const TextureEntry& entry, TexturePtr& texture, int matrixIndex,
                                            bool drawTexts) {
    RenderToTexture(texture, [&] {
        BeginFrame();
        if (entry.texture) {
            m_device->Clear(kClearTarget | kClearZBuffer | kClearStencil, OpaqueColor(m_backgroundColor), 0.0f, 0);
            SpritePtr sprite;
            if (SUCCEEDED(m_device->CreateSprite(sprite))) {
                const TextureDesc desc = entry.texture->GetLevelDesc();
                Matrix4 transform = PlacementMatrix(SingleImagePlacement(
                    float(m_right - m_left), float(m_bottom - m_top), desc.width, desc.height, m_fitToScreen != 0));
                // Stored matrices take the place of the computed placement, so that the picture
                // starts or ends exactly where the display had it: index 0 for the outgoing slide,
                // 1 for the incoming. Any other index keeps the fitted placement.
                if (m_useStoredMatrices && (matrixIndex == 0 || matrixIndex == 1))
                    transform = m_storedMatrices[matrixIndex];
                DrawWith(*sprite, 0, entry.texture, transform);
            }
            if (drawTexts) {
                SlideTexts texts;
                texts.Take(entry);
                texts.Draw(*this);
            }
        }
        EndFrame();
    });
}

// Takes 16 floats for the outgoing slide followed by 16 for the incoming one, in the element order
// of Matrix4. They have an effect only while m_useStoredMatrices is set.
void CImageTransition::SetStoredMatrices(const float (&values)[32]) {
    std::memcpy(m_storedMatrices[0].m, values, sizeof m_storedMatrices[0].m);
    std::memcpy(m_storedMatrices[1].m, values + 16, sizeof m_storedMatrices[1].m);
}

// The first four values are the rectangle the pan starts from, the last four the one it ends at.
// The current rectangle goes back to the start as well, so a call during a transition begins the
// pan again.
void CImageTransition::SetPanZoomRects(float top0, float left0, float bottom0, float right0, float top1, float left1,
                                       float bottom1, float right1) {
    m_panStart = m_panCurrent = PanRect{top0, left0, bottom0, right0};
    m_panEnd = PanRect{top1, left1, bottom1, right1};
}

Matrix4 CImageTransition::Centred(const TexturePtr& texture) const {
    const TextureDesc desc = texture->GetLevelDesc();
    const PointF at = CentredOrigin(float(m_right - m_left), float(m_bottom - m_top), desc.width, desc.height);
    return TranslationMatrix(at.x, at.y);
}

// Alpha blending is switched off after the present because the fades leave it on, and the next
// frame's first slide must cover the target completely. Without a device the answer is E_FAIL, and
// callers may still advance their progress.
HRESULT CImageTransition::PresentFrame() {
    const HRESULT answer = m_device ? m_device->Present() : E_FAIL;
    if (m_device) m_device->SetRenderState(RenderState::AlphaBlendEnable, 0);
    return answer;
}

// Set after the sprite began, so that they take the place of the sprite's own blend states.
void CImageTransition::SetBlendStates(int weight, bool outgoingOver) {
    m_device->SetRenderState(RenderState::AlphaBlendEnable, 1);
    // The weight is the incoming slide's share whichever slide is on top; outgoingOver only swaps
    // the two factors. With a factor of 0.25 and the incoming slide on top, the result is 0.25 ×
    // incoming + 0.75 × outgoing. With the outgoing slide on top it is 0.75 × outgoing + 0.25 ×
    // incoming, the same mix.
    m_device->SetRenderState(RenderState::BlendFactor, BlendFactorColor(weight));
    m_device->SetRenderState(RenderState::SrcBlend, outgoingOver ? kBlendInvBlendFactor : kBlendBlendFactor);
    m_device->SetRenderState(RenderState::DestBlend, outgoingOver ? kBlendBlendFactor : kBlendInvBlendFactor);
}

// ---- fades

HRESULT CFadeTransition::Animate(double elapsedSeconds) {
    if (m_outgoing && m_incoming && m_device) {
        BeginFrame();
        SpritePtr sprite;
        if (SUCCEEDED(m_device->CreateSprite(sprite))) {
            DrawWith(*sprite, 0, m_outgoing, Centred(m_outgoing));
            sprite->Begin(kSpriteAlphaBlend);
            SetBlendStates(m_progress.Weight(), false);
            sprite->SetTransform(Centred(m_incoming));
            sprite->Draw(m_incoming, nullptr, nullptr, nullptr, kOpaqueWhite);
            sprite->End();
        }
        EndFrame();
    }
    const HRESULT answer = PresentFrame();
    // Advanced after the present, so the first frame shows the starting weight. It also runs when
    // nothing could be drawn, so the transition's time still passes.
    m_progress.Advance(elapsedSeconds, m_duration);
    return answer;
}

// The display's layout is set once from the maximum, not from the current count, so it is not set
// again as images are added.
CMultiImageTransition::CMultiImageTransition(int imageCount, int maximumCount)
    : m_imageCount(imageCount), m_display(std::make_unique<CMultiImageDisplay>()), m_maximumCount(maximumCount) {
    m_display->SetLayout(maximumCount);
}

CMultiImageTransition::~CMultiImageTransition() { m_display.reset(); }

// Takes two stills of one display: the page as it is, then the page with the next image. The order
// matters, since both stills draw the display's current state; each must be rendered before the
// display is changed again.
void CMultiImageTransition::Prepare(const std::vector<TextureEntry>& entries, unsigned) {
    m_outgoing.reset();
    m_incoming.reset();
    if (!m_display) return;
    m_display->SetBackgroundColor(m_backgroundColor);
    m_display->SetDevice(m_device);
    m_display->SetClientRect(m_left, m_top, m_right, m_bottom);
    m_display->SetShownCount(m_imageCount);
    m_display->SetTextProperties(m_headerProperties, m_footerProperties, m_subHeaderProperties);
    const auto still = [this] { m_display->RenderStill(0.0); };
    m_display->Prepare(entries, 0);
    RenderToTexture(m_outgoing, still);
    // With 2 of at most 4 images the outgoing still is made with 2 and the incoming with 3. At 4
    // of 4 the count stays, and only the index given to Prepare differs. The raised count is kept,
    // so a second Prepare would start from 3.
    if (m_imageCount < m_maximumCount) m_display->SetShownCount(++m_imageCount);
    m_display->Prepare(entries, 1);
    RenderToTexture(m_incoming, still);
}

// Only the outgoing slide becomes a still. The incoming image keeps its own texture because it is
// placed anew in every frame, and its texts are kept apart so that they don't pan and zoom with
// it. Either slide missing is enough to stop Animate from drawing.
void CFadePanAndZoomTransition::Prepare(const std::vector<TextureEntry>& entries, unsigned) {
    m_outgoing.reset();
    if (entries.size() < 2) return;
    RenderEntryToTexture(entries[0], m_outgoing, 0, true);
    m_incomingImage = entries[1].texture;
    m_incomingTexts.Take(entries[1]);
    if (!m_incomingImage) return;
    const TextureDesc desc = m_incomingImage->GetLevelDesc();
    m_base = PlacementMatrix(PanZoomBase(float(m_right - m_left), float(m_bottom - m_top), desc.width, desc.height));
}

HRESULT CFadePanAndZoomTransition::Animate(double elapsedSeconds) {
    if (m_outgoing && m_incomingImage && m_device) {
        BeginFrame();
        SpritePtr sprite;
        if (SUCCEEDED(m_device->CreateSprite(sprite))) {
            m_panCurrent = AdvanceTransitionPanRect(m_panCurrent, m_panStart, m_panEnd, elapsedSeconds, m_duration);
            const float m = PanZoomScale(float(m_right - m_left), float(m_bottom - m_top), m_panCurrent);
            // Factors apply from left to right: fit, zoom, then shift. The pan rectangle's left
            // and top are therefore in zoomed pixels. With a zoom of 2 and a left of 100, a fitted
            // x of 50 goes to 100 and then to 0, the left edge of the window.
            m_current = m_base * Scaling(m, m, 0) * Translation(-m_panCurrent.left, -m_panCurrent.top, 0);
            DrawWith(*sprite, 0, m_incomingImage, m_current);
            m_incomingTexts.Draw(*this);
            // The moving slide lies underneath here, and the outgoing still fades away above it,
            // hence the true passed to SetBlendStates.
            sprite->Begin(kSpriteAlphaBlend);
            SetBlendStates(m_progress.Weight(), true);
            sprite->SetTransform(Centred(m_outgoing));
            sprite->Draw(m_outgoing, nullptr, nullptr, nullptr, kOpaqueWhite);
            sprite->End();
        }
        EndFrame();
    }
    const HRESULT answer = PresentFrame();
    m_progress.Advance(elapsedSeconds, m_duration);
    return answer;
}

// ---- sprite transitions

HRESULT CSlideTransition::Animate(double elapsedSeconds) {
    // The width of the outgoing slide is the distance it has to travel. It stays 0 in a frame that
    // draws nothing, and Advance is called with that 0.
    int w = 0;
    if (m_outgoing && m_incoming && m_device) {
        BeginFrame();
        SpritePtr sprite;
        if (SUCCEEDED(m_device->CreateSprite(sprite))) {
            DrawWith(*sprite, 0, m_incoming, Centred(m_incoming));
            const TextureDesc desc = m_outgoing->GetLevelDesc();
            w = desc.width;
            const PointF at = CentredOrigin(float(m_right - m_left), float(m_bottom - m_top), desc.width, desc.height);
            // The outgoing slide moves left and uncovers the incoming one beneath it. With an
            // origin of 0 and 300 pixels drawn so far, a slide 1024 wide covers -300 to 724, and
            // the incoming one shows from 724 to the right edge.
            DrawWith(*sprite, 0, m_outgoing, TranslationMatrix(at.x - float(m_progress.Drawn()), at.y));
        }
        EndFrame();
    }
    const HRESULT answer = PresentFrame();
    m_progress.Advance(w, elapsedSeconds, m_duration);
    return answer;
}

HRESULT CStretchTransition::Animate(double elapsedSeconds) {
    if (m_outgoing && m_incoming && m_device) {
        BeginFrame();
        SpritePtr sprite;
        if (SUCCEEDED(m_device->CreateSprite(sprite))) {
            DrawWith(*sprite, 0, m_outgoing, Centred(m_outgoing));
            const TextureDesc desc = m_incoming->GetLevelDesc();
            // Advanced before the draw, unlike the fades, so even the first frame shows the
            // incoming slide at the width reached by then.
            m_progress.Advance(desc.width, elapsedSeconds, m_duration);
            // The incoming slide widens from its vertical middle line at full height. Rounding
            // down keeps that line on a whole pixel: a width of 801 gives 400.
            const Vector2 centre{std::floor(float(desc.width) / 2), std::floor(float(desc.height) / 2)};
            const Vector2 scale{m_progress.ScaleX(desc.width), 1.0f};
            const PointF at = CentredOrigin(float(m_right - m_left), float(m_bottom - m_top), desc.width, desc.height);
            const Vector2 translation{at.x, at.y};
            DrawWith(*sprite, 0, m_incoming, Transformation2D(&centre, 0, &scale, nullptr, 0, &translation));
        }
        EndFrame();
    }
    return PresentFrame();
}

HRESULT CRotateSpinTransition::Animate(double elapsedSeconds) {
    // Chosen before the update: the frame that switches the phase still shows the outgoing slide.
    const TexturePtr& image = m_progress.phase == 1 ? m_outgoing : m_incoming;
    if (image && m_device) {
        BeginFrame();
        SpritePtr sprite;
        if (SUCCEEDED(m_device->CreateSprite(sprite))) {
            m_progress.Advance(elapsedSeconds, m_duration);
            const TextureDesc desc = image->GetLevelDesc();
            const float W = float(m_right - m_left), H = float(m_bottom - m_top);
            // Scaling and turning share this centre, the middle of the client area. That is also
            // the slide's own middle, because Prepare made both pictures at client size.
            const Vector2 centre{std::floor(W / 2), std::floor(H / 2)};
            const Vector2 scale{float(m_progress.scale), float(m_progress.scale)};
            const PointF at = CentredOrigin(W, H, desc.width, desc.height);
            const Vector2 translation{at.x, at.y};
            DrawWith(*sprite, 0, image,
                     Transformation2D(&centre, 0, &scale, &centre, float(m_progress.angle), &translation));
        }
        EndFrame();
    }
    return PresentFrame();
}

// ---- flips and cube

namespace {

// Copies a fixed triangle list into a new vertex buffer. TexturedVertex has to match the format
// flags given here: a position followed by one pair of texture coordinates.
HRESULT CreateTexturedTriangles(CRenderDevice* device, const TexturedVertex* vertices, size_t count,
                                VertexBufferPtr& buffer) {
    buffer.reset();
    if (!device || FAILED(device->CreateVertexBuffer(count * sizeof(TexturedVertex), kFvfXyz | kFvfTex1, buffer)))
        return E_FAIL;
    void* data = nullptr;
    // A buffer whose lock failed stays, and goes with its transition.
    if (FAILED(buffer->Lock(&data))) return E_FAIL;
    std::memcpy(data, vertices, count * sizeof(TexturedVertex));
    buffer->Unlock();
    return S_OK;
}

// The translation (left − right) + (right − left) × 0.5, (bottom − top) × 0.5 + (top − bottom):
// (−W/2, −H/2), which centres a client-size quad on the origin.
Vector2 CentringShift(float W, float H) { return {-W + W * 0.5f, H * 0.5f - H}; }

// Draws one rectangle, which is two triangles or six vertices, beginning at vertex first. The cube
// passes 6 to reach its second face.
void DrawTriangles(CRenderDevice& device, const VertexBufferPtr& buffer, const TexturePtr& texture, unsigned first) {
    device.SetTexture(0, texture);
    device.SetStreamSource(buffer);
    device.DrawPrimitive(PrimitiveType::TriangleList, first, 2);
}

}  // namespace

std::filesystem::path ProgramSuiteFolder() {
    return SlideShowSuiteFolder(std::filesystem::path(shell::ProgramPath()).parent_path());
}

// c shifts the whole rectangle. The transitions pass -0.5, which in Direct3D 9 lines texel centres
// up with pixel centres and keeps the slide sharp when it is not turned.
HRESULT CreateClientQuad(CRenderDevice* device, float w, float h, float c, VertexBufferPtr& quad) {
    const TexturedVertex vertices[6] = {{c, c, 0, 0, 0},         {w + c, c, 0, 1, 0}, {w + c, h + c, 0, 1, 1},
                                        {w + c, h + c, 0, 1, 1}, {c, h + c, 0, 0, 1}, {c, c, 0, 0, 0}};
    return CreateTexturedTriangles(device, vertices, 6, quad);
}

// Holds only the two faces that are seen. Vertices 0 to 5 are the front; 6 to 11 are the right
// side, which goes back in depth by w, so that it is as wide as the front. For w = 800 and c =
// -0.5 the side runs from z = -0.5 to 799.5, with the texture's left edge at the front. The
// winding is the opposite of CreateClientQuad's.
HRESULT CreateCubeBox(CRenderDevice* device, float w, float h, float c, VertexBufferPtr& box) {
    const TexturedVertex vertices[12] = {
        {c, c, c, 0, 0},         {c, h + c, c, 0, 1},         {w + c, h + c, c, 1, 1},
        {w + c, h + c, c, 1, 1}, {w + c, c, c, 1, 0},         {c, c, c, 0, 0},
        {w + c, c, c, 0, 0},     {w + c, h + c, c, 0, 1},     {w + c, h + c, w + c, 1, 1},
        {w + c, h + c, w + c, 1, 1}, {w + c, c, w + c, 1, 0}, {w + c, c, c, 0, 0},
    };
    return CreateTexturedTriangles(device, vertices, 12, box);
}

// Axis 1 turns about the horizontal axis, any other value about the vertical one. The shift comes
// first so that the slide turns about its middle; after the rotation it would swing about its
// corner.
Matrix4 FlipWorld(float W, float H, float angle, int axis) {
    const Vector2 t = CentringShift(W, H);
    return Translation(t.x, t.y, 0) * (axis == 1 ? RotationX(angle) : RotationY(angle));
}

// The box is as deep as it is wide, so half the width centres it in z too: for 800 × 600 the first
// shift is (-400, -300, -400). The push follows the rotation so that it acts along the depth axis
// itself, not along the turned box.
Matrix4 CubeWorld(float W, float H, const CubeProgress& cube) {
    const Vector2 t = CentringShift(W, H);
    return Translation(t.x, t.y, t.x) * RotationY(cube.angle) * Translation(0, 0, cube.Push(W));
}

CTurnTransition::~CTurnTransition() { m_vertices.reset(); }

// Flip and cube share this step and differ in the function behind m_makeVertices. Its result isn't
// looked at here, since Animate tests the buffer: without a device it stays null and nothing is
// drawn.
void CTurnTransition::Prepare(const std::vector<TextureEntry>& entries, unsigned index) {
    m_vertices.reset();
    CImageTransition::Prepare(entries, index);
    m_makeVertices(m_device, float(m_right - m_left), float(m_bottom - m_top), -0.5f, m_vertices);
}

HRESULT CFlipTransition::Animate(double elapsedSeconds) {
    if (m_outgoing && m_incoming && m_device && m_vertices) {
        BeginFrame();
        // Advance moves the angle and also tells which slide faces the viewer, so one rectangle
        // serves for both and only its texture changes.
        const bool incoming = m_progress.Advance(elapsedSeconds, m_duration);
        m_device->SetTransform(TransformState::World, FlipWorld(float(m_right - m_left), float(m_bottom - m_top),
                                                                m_progress.angle, m_axis));
        DrawTriangles(*m_device, m_vertices, incoming ? m_incoming : m_outgoing, 0);
        // The world matrix stays on the device, so it goes back to identity before anything else
        // is drawn.
        m_device->SetTransform(TransformState::World, Matrix4::Identity());
        EndFrame();
    }
    return PresentFrame();
}


HRESULT CCubeTransition::Animate(double elapsedSeconds) {
    if (m_outgoing && m_incoming && m_device && m_vertices) {
        BeginFrame();
        // The box's faces are wound counter-clockwise on the screen.
        m_device->SetRenderState(RenderState::CullMode, kCullCW);
        m_progress.Advance(elapsedSeconds, m_duration);
        m_device->SetTransform(TransformState::World,
                               CubeWorld(float(m_right - m_left), float(m_bottom - m_top), m_progress));
        DrawTriangles(*m_device, m_vertices, m_outgoing, 0);
        DrawTriangles(*m_device, m_vertices, m_incoming, 6);
        m_device->SetTransform(TransformState::World, Matrix4::Identity());
        EndFrame();
    }
    const HRESULT answer = PresentFrame();
    // Put back outside the drawing branch, and only after the present, so that the next draws cull
    // as usual.
    if (m_device) m_device->SetRenderState(RenderState::CullMode, kCullCCW);
    return answer;
}

// ---- venetian blinds and pixelate

namespace {

// The mask as an A8R8G8B8 texture of its own size; null when it is missing or malformed.
TexturePtr LoadMask(CRenderDevice& device, const std::filesystem::path& path) {
    DdsImage image;
    if (DdsImage::Read(path, image) != DdsStatus::Ok) return nullptr;
    TexturePtr mask;
    LockedRect locked;
    if (FAILED(device.CreateTexture(image.width, image.height, TextureUsage::Dynamic, TextureFormat::A8R8G8B8, mask)) ||
        FAILED(mask->LockRect(locked)))
        return nullptr;
    // The image's rows are packed at 4 bytes a pixel, while the texture's may be padded. A mask
    // 100 wide has rows of 400 bytes, but a pitch could be 512, so each row is copied to its own
    // start.
    const size_t row = size_t(image.width) * 4;
    for (int y = 0; y < image.height; ++y)
        std::memcpy(locked.bits + size_t(y) * size_t(locked.pitch), image.bgra.get() + size_t(y) * row, row);
    mask->UnlockRect();
    return mask;
}

}  // namespace

CVenetianBlindsTransition::~CVenetianBlindsTransition() {
    m_mask.reset();
    m_quad.reset();
}

void CVenetianBlindsTransition::Prepare(const std::vector<TextureEntry>& entries, unsigned index) {
    m_mask.reset();
    m_quad.reset();
    CImageTransition::Prepare(entries, index);
    if (!m_device) return;
    m_mask = LoadMask(*m_device, ProgramSuiteFolder() / kVenetianBlindsMaskFile);
    // The rectangle is made only for a loaded mask. Without one, Animate draws no slide, but its
    // progress still advances.
    if (m_mask) CreateClientQuad(m_device, float(m_right - m_left), float(m_bottom - m_top), -0.5f, m_quad);
}

HRESULT CVenetianBlindsTransition::Animate(double elapsedSeconds) {
    if (m_outgoing && m_incoming && m_device && m_mask && m_quad) {
        BeginFrame();
        SpritePtr sprite;
        if (SUCCEEDED(m_device->CreateSprite(sprite))) {
            DrawWith(*sprite, 0, m_outgoing, Centred(m_outgoing));
            // The mask pass keeps the colours and raises the stencil where the alpha is below the
            // progress: the alpha test is the shader's compare.
            m_device->SetRenderState(RenderState::AlphaTestEnable, 1);
            // At a weight of 100 a mask pixel with alpha 40 passes and one with alpha 180 does
            // not. As the weight grows more of the mask passes, and the incoming slide shows
            // through more of the window.
            m_device->SetRenderState(RenderState::AlphaRef, DWORD(m_progress.Weight()));
            m_device->SetRenderState(RenderState::AlphaFunc, kCmpLess);
            m_device->SetRenderState(RenderState::AlphaBlendEnable, 1);
            // Zero times the mask plus one times the target: the outgoing slide stays as drawn and
            // only the stencil changes. Increasing gives the 1 tested below only where the stencil
            // was 0 before.
            m_device->SetRenderState(RenderState::SrcBlend, kBlendZero);
            m_device->SetRenderState(RenderState::DestBlend, kBlendOne);
            m_device->SetRenderState(RenderState::StencilEnable, 1);
            m_device->SetRenderState(RenderState::StencilFunc, kCmpAlways);
            m_device->SetRenderState(RenderState::StencilPass, kStencilIncr);
            m_device->SetRenderState(RenderState::StencilRef, 1);
            const float W = float(m_right - m_left), H = float(m_bottom - m_top);
            // Rounding down leaves just the half pixel built into the vertices: a width of 801
            // shifts by 400, not 400.5.
            m_device->SetTransform(TransformState::World, Translation(-std::floor(W / 2), -std::floor(H / 2), 0));
            DrawTriangles(*m_device, m_quad, m_mask, 0);
            m_device->SetTransform(TransformState::World, Matrix4::Identity());
            // The incoming slide only where the stencil is 1.
            sprite->Begin(kSpriteAlphaBlend);
            // Set again after Begin, which may bring the sprite's own states, and before the draw
            // that depends on them.
            m_device->SetRenderState(RenderState::AlphaBlendEnable, 1);
            m_device->SetRenderState(RenderState::StencilEnable, 1);
            m_device->SetRenderState(RenderState::StencilRef, 1);
            m_device->SetRenderState(RenderState::StencilFunc, kCmpEqual);
            m_device->SetRenderState(RenderState::StencilPass, kStencilKeep);
            m_device->SetRenderState(RenderState::StencilFail, kStencilZero);
            m_device->SetRenderState(RenderState::SrcBlend, kBlendSrcAlpha);
            m_device->SetRenderState(RenderState::DestBlend, kBlendInvSrcAlpha);
            sprite->SetTransform(Centred(m_incoming));
            sprite->Draw(m_incoming, nullptr, nullptr, nullptr, kOpaqueWhite);
            sprite->End();
        }
        EndFrame();
    }
    const HRESULT answer = PresentFrame();
    if (m_device) {
        // Left on, these tests would also cut holes in the outgoing slide at the start of the next
        // frame.
        m_device->SetRenderState(RenderState::StencilEnable, 0);
        m_device->SetRenderState(RenderState::AlphaTestEnable, 0);
    }
    m_progress.Advance(elapsedSeconds, m_duration);
    return answer;
}

CPixelateTransition::~CPixelateTransition() {
    m_outgoingMosaic.reset();
    m_incomingMosaic.reset();
    m_outgoing.reset();
    m_incoming.reset();
}

void CPixelateTransition::Prepare(const std::vector<TextureEntry>& entries, unsigned) {
    m_outgoing.reset();
    m_incoming.reset();
    m_outgoingMosaic.reset();
    m_incomingMosaic.reset();
    if (entries.size() < 2) return;
    // The images themselves are kept for the ordinary case, in which Animate makes its mosaics
    // straight from them and no still is needed.
    m_outgoingImage = entries[0].texture;
    m_incomingImage = entries[1].texture;
    m_outgoingTexts.Take(entries[0]);
    // In pan and zoom the slides as the display left and will take them, whole.
    if (m_useStoredMatrices) {
        // A block size of 1 means no reduction, so these are full pictures with the stored
        // matrices already applied.
        RenderPixelated(m_outgoingImage, m_outgoing, 0, 1.0f, true);
        RenderPixelated(m_incomingImage, m_incoming, 1, 1.0f, true);
    }
}

// First half of the mosaic: draws the source reduced by the block size about its centre,
// unfiltered, so that one pixel stands for each block. Animate later enlarges the result by the
// same number.
void CPixelateTransition::RenderPixelated(const TexturePtr& source, TexturePtr& target, int matrixIndex,
                                          float blockSize, bool allowStored) {
    RenderToTexture(
        target,
        [&] {
            BeginFrame();
            SpritePtr sprite;
            if (source && SUCCEEDED(m_device->CreateSprite(sprite))) {
                sprite->Begin(0);
                m_device->SetSamplerState(0, SamplerState::MagFilter, kFilterNone);
                m_device->SetSamplerState(0, SamplerState::MinFilter, kFilterNone);
                const TextureDesc desc = source->GetLevelDesc();
                const float W = float(m_right - m_left), H = float(m_bottom - m_top);
                const float w = float(desc.width), h = float(desc.height);
                // A 400 × 300 image fitted to 800 × 600 has a ratio of 2; with blocks of 8 the
                // scale is 0.25, which gives a picture 100 wide that Animate brings back to 800.
                // The block size must be at least 1, since anything less is cut to 0 and divided
                // by.
                float s = 1.0f / float(int(blockSize));
                if (m_fitToScreen) s *= std::min(H / h, W / w);
                const Vector2 centre{w / 2, h / 2}, scale{s, s};
                const Vector2 translation{std::fabs(W / 2 - w / 2), std::fabs(H / 2 - h / 2)};
                Matrix4 transform = Transformation2D(&centre, 0, &scale, nullptr, 0, &translation);
                if (m_useStoredMatrices && allowStored && (matrixIndex == 0 || matrixIndex == 1))
                    transform = m_storedMatrices[matrixIndex];
                sprite->SetTransform(transform);
                sprite->Draw(source, nullptr, nullptr, nullptr, kOpaqueWhite);
                sprite->End();
            }
            EndFrame();
        },
        true);
}

HRESULT CPixelateTransition::Animate(double elapsedSeconds) {
    // Back to the device's pool, from which this frame's come.
    m_outgoingMosaic.reset();
    m_incomingMosaic.reset();
    // Read once, because the reduction and the enlargement in this frame must use the same size.
    const float block = m_progress.blockSize;
    if (m_outgoing && m_incoming) {
        // The stills from Prepare already contain the stored matrices. Passing false keeps
        // RenderPixelated from applying them a second time.
        RenderPixelated(m_outgoing, m_outgoingMosaic, 0, block, false);
        RenderPixelated(m_incoming, m_incomingMosaic, 1, block, false);
    } else {
        RenderPixelated(m_outgoingImage, m_outgoingMosaic, 0, block, true);
        RenderPixelated(m_incomingImage, m_incomingMosaic, 1, block, true);
    }
    if (m_device && m_outgoingMosaic && m_incomingMosaic) {
        BeginFrame();
        SpritePtr sprite;
        if (SUCCEEDED(m_device->CreateSprite(sprite))) {
            // Cut to a whole number just as RenderPixelated does it: a size of 7.9 reduces by 7
            // and enlarges by 7. Were the two to differ, the slide would change its size.
            const float n = float(int(block));
            const Vector2 scale{n, n};
            const auto drawMosaic = [&](const TexturePtr& mosaic, const Vector2* translation) {
                const TextureDesc desc = mosaic->GetLevelDesc();
                const Vector2 centre{float(desc.width) / 2, float(desc.height) / 2};
                sprite->SetTransform(Transformation2D(&centre, 0, &scale, nullptr, 0, translation));
                m_device->SetSamplerState(0, SamplerState::MagFilter, kFilterNone);
                m_device->SetSamplerState(0, SamplerState::MinFilter, kFilterNone);
                sprite->Draw(mosaic, nullptr, nullptr, nullptr, kOpaqueWhite);
            };
            sprite->Begin(0);
            drawMosaic(m_outgoingMosaic, nullptr);
            sprite->End();
            sprite->Begin(kSpriteAlphaBlend);
            SetBlendStates(m_progress.Weight(), false);
            const TextureDesc out = m_outgoingMosaic->GetLevelDesc();
            const float W = float(m_right - m_left), H = float(m_bottom - m_top);
            // Mosaics are made at client size, so this comes to (0, 0) and both slides' blocks lie
            // on each other.
            const Vector2 at{std::floor(std::fabs(W / 2 - float(out.width) / 2)),
                             std::floor(std::fabs(H / 2 - float(out.height) / 2))};
            drawMosaic(m_incomingMosaic, &at);
            sprite->End();
            // The outgoing slide's texts stay sharp over the blocks.
            m_outgoingTexts.Draw(*this);
        }
        EndFrame();
    }
    const HRESULT answer = PresentFrame();
    if (m_device) {
        // The unfiltered sampling would otherwise remain on the device and make later scaled
        // pictures look blocky.
        m_device->SetSamplerState(0, SamplerState::MagFilter, kFilterLinear);
        m_device->SetSamplerState(0, SamplerState::MinFilter, kFilterLinear);
    }
    m_progress.Advance(elapsedSeconds, m_duration);
    return answer;
}

// ---- collage

CCollageTransition::CCollageTransition(int imageCount)
    : m_imageCount(imageCount), m_display(std::make_unique<CCollageDisplay>()) {}

CCollageTransition::~CCollageTransition() {
    m_display.reset();
    m_frameQuad.reset();
    m_outgoing.reset();
}

// Keeps the pointer, not a copy, so the table must outlive its use here. Call it before Prepare,
// which passes the table on to the display. Entries 2 and 0 of the quadrant's row start the
// motion; Advance later gets them paired with 3 and 1.
void CCollageTransition::SetQuadrantTable(const CollageQuadrant* table) {
    m_table = table;
    m_quadrant = CollageQuadrantOf(m_imageCount);
    if (m_table) m_motion.Start(m_table[m_quadrant][2], m_table[m_quadrant][0]);
}

void CCollageTransition::Prepare(const std::vector<TextureEntry>& entries, unsigned) {
    m_frameQuad.reset();
    m_outgoing.reset();
    m_incomingImage.reset();
    if (!m_display) return;
    m_display->SetBackgroundColor(m_backgroundColor);
    m_display->SetDevice(m_device);
    m_display->SetClientRect(m_left, m_top, m_right, m_bottom);
    m_display->SetTileCount(m_imageCount);
    m_display->SetTextProperties(m_headerProperties, m_footerProperties, m_subHeaderProperties);
    m_display->SetQuadrantTable(m_table);
    m_display->Prepare(entries, 0);
    // A full page starts the next one empty: no page picture.
    if (m_imageCount < 4) RenderToTexture(m_outgoing, [this] { m_display->RenderStill(0.0); });
    // The incoming photo is the entry just after those already counted: with 2 on the page it is
    // entries[2]. If the list ends there, it stays null and only the page is shown.
    if (m_imageCount >= 0 && entries.size() > size_t(m_imageCount))
        m_incomingImage = entries[size_t(m_imageCount)].texture;
    CreateCollageFrameQuad(m_device, m_backgroundColor, m_frameQuad);
}

HRESULT CCollageTransition::Animate(double elapsedSeconds) {
    // Either picture is enough, because a full page rightly has no outgoing one and the first
    // photo of the next page then comes in over the background.
    if ((m_outgoing || m_incomingImage) && m_device && m_frameQuad) {
        BeginFrame();
        SpritePtr sprite;
        if (SUCCEEDED(m_device->CreateSprite(sprite))) {
            if (m_outgoing) DrawWith(*sprite, 0, m_outgoing, Centred(m_outgoing));
            if (m_incomingImage && m_table) {
                const CollageQuadrant& r = m_table[m_quadrant];
                // Moves rotation and scale on before the layout, which uses both for the border
                // and the photo, so the two stay together.
                m_motion.Advance(r[2], r[3], r[0], r[1], elapsedSeconds, m_duration);
                const TextureDesc desc = m_incomingImage->GetLevelDesc();
                const CollageTile tile = LayoutCollageTile(float(m_right - m_left), float(m_bottom - m_top), m_quadrant,
                                                           m_motion.rotation, m_motion.scale, desc.width, desc.height);
                // The border is its vertex colour alone, whatever a sprite left bound.
                m_device->SetRenderState(RenderState::CullMode, kCullCW);
                m_device->SetTexture(0, nullptr);
                m_device->SetStreamSource(m_frameQuad);
                m_device->SetTransform(TransformState::World, PlacementMatrix(tile.frame));
                m_device->DrawPrimitive(PrimitiveType::TriangleList, 0, 2);
                // World matrix and culling are put back before the photo is drawn, so that the
                // sprite isn't moved by the border's placement. The photo comes last and lies on
                // top of its border.
                m_device->SetTransform(TransformState::World, m_rest);
                m_device->SetRenderState(RenderState::CullMode, kCullCCW);
                DrawWith(*sprite, 0, m_incomingImage, PlacementMatrix(tile.photo));
            }
        }
        EndFrame();
    }
    return PresentFrame();
}
