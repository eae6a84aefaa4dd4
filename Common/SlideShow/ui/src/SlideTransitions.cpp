#include "SlideShowUI/SlideTransitions.h"

#include <cmath>
#include <cstring>

using namespace render;
using namespace slidegeom;
using namespace slidetrans;

namespace {

constexpr D3DCOLOR kOpaqueWhite = 0xFFFFFFFFu;

Matrix4 TranslationMatrix(float x, float y) {
    const Vector2 t{x, y};
    return Transformation2D(nullptr, 0, nullptr, nullptr, 0, &t);
}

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

void CImageTransition::Prepare(const std::vector<TextureEntry>& entries, unsigned) {
    m_outgoing.reset();
    m_incoming.reset();
    if (entries.size() < 2) return;
    RenderEntryToTexture(entries[0], m_outgoing, 0, true);
    RenderEntryToTexture(entries[1], m_incoming, 1, true);
}

void CImageTransition::RenderToTexture(TexturePtr& texture, const std::function<void()>& draw) {
    texture.reset();
    if (!m_device) return;
    // One hop to the render thread for the whole pass.
    m_device->Run([&] {
        TexturePtr target;
        if (FAILED(m_device->CreateTexture(m_right - m_left, m_bottom - m_top, TextureUsage::RenderTarget,
                                           TextureFormat::X8R8G8B8, target)))
            return;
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

void CImageTransition::SetStoredMatrices(const float (&values)[32]) {
    std::memcpy(m_storedMatrices[0].m, values, sizeof m_storedMatrices[0].m);
    std::memcpy(m_storedMatrices[1].m, values + 16, sizeof m_storedMatrices[1].m);
}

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

HRESULT CImageTransition::PresentFrame() {
    const HRESULT answer = m_device ? m_device->Present() : E_FAIL;
    if (m_device) m_device->SetRenderState(RenderState::AlphaBlendEnable, 0);
    return answer;
}

// Set after the sprite began, so that they take the place of the sprite's own blend states.
void CImageTransition::SetBlendStates(int weight, bool outgoingOver) {
    m_device->SetRenderState(RenderState::AlphaBlendEnable, 1);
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
    m_progress.Advance(elapsedSeconds, m_duration);
    return answer;
}

CMultiImageTransition::CMultiImageTransition(int imageCount, int maximumCount)
    : m_imageCount(imageCount), m_display(std::make_unique<CMultiImageDisplay>()), m_maximumCount(maximumCount) {
    m_display->SetLayout(maximumCount);
}

CMultiImageTransition::~CMultiImageTransition() { m_display.reset(); }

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
    if (m_imageCount < m_maximumCount) m_display->SetShownCount(++m_imageCount);
    m_display->Prepare(entries, 1);
    RenderToTexture(m_incoming, still);
}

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
            m_current = m_base * Scaling(m, m, 0) * Translation(-m_panCurrent.left, -m_panCurrent.top, 0);
            DrawWith(*sprite, 0, m_incomingImage, m_current);
            m_incomingTexts.Draw(*this);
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
    int w = 0;
    if (m_outgoing && m_incoming && m_device) {
        BeginFrame();
        SpritePtr sprite;
        if (SUCCEEDED(m_device->CreateSprite(sprite))) {
            DrawWith(*sprite, 0, m_incoming, Centred(m_incoming));
            const TextureDesc desc = m_outgoing->GetLevelDesc();
            w = desc.width;
            const PointF at = CentredOrigin(float(m_right - m_left), float(m_bottom - m_top), desc.width, desc.height);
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
            m_progress.Advance(desc.width, elapsedSeconds, m_duration);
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
