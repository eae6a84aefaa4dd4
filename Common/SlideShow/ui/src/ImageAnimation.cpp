#include "SlideShowUI/ImageAnimation.h"

#include "SlideShow/SlideFonts.h"
#include "SlideShow/SlideShowItem.h"

using namespace render;

namespace {

render::FontPtr MakeFont(CRenderDevice* device, const CTextProperties& style) {
    FontPtr font;
    if (device) device->CreateFont(LogFontToFontDescription(style.font).get(), font);
    return font;
}

}  // namespace

CImageAnimation::CImageAnimation() = default;

CImageAnimation::~CImageAnimation() { ReleaseTextResources(); }

int CImageAnimation::RenderStill(double) { return 0; }

void CImageAnimation::SetDevice(CRenderDevice* device) { m_device = device; }

void CImageAnimation::SetBackgroundColor(COLORREF color) { m_backgroundColor = color; }

void CImageAnimation::SetClientRect(int left, int top, int right, int bottom) {
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
    m_cx = float(right - left) * 0.5f;
    m_cy = float(bottom - top) * 0.5f;
}

RECT CImageAnimation::GetClientRect() const { return RECT{m_left, m_top, m_right, m_bottom}; }

void CImageAnimation::SetFitToScreen(int fit) { m_fitToScreen = fit; }

int CImageAnimation::GetFitToScreen() const { return m_fitToScreen; }

void CImageAnimation::SetDuration(double seconds) { m_duration = seconds; }

void CImageAnimation::SetTextProperties(const CTextProperties& header, const CTextProperties& footer,
                                        const CTextProperties& subHeader) {
    ReleaseTextResources();
    m_footerProperties = footer;
    m_headerProperties = header;
    m_subHeaderProperties = subHeader;
    m_headerFont = MakeFont(m_device, m_headerProperties);
    m_footerFont = MakeFont(m_device, m_footerProperties);
    m_subHeaderFont = MakeFont(m_device, m_subHeaderProperties);
    CreateBoxTexture();
}

void CImageAnimation::ReleaseTextResources() {
    m_headerFont.reset();
    m_footerFont.reset();
    m_subHeaderFont.reset();
    m_boxTexture.reset();
}

void CImageAnimation::CreateBoxTexture() {
    if (!m_device) return;
    TexturePtr texture;
    if (FAILED(m_device->CreateTexture(16, 16, TextureUsage::Dynamic, TextureFormat::X8R8G8B8, texture))) return;
    LockedRect locked;
    if (SUCCEEDED(texture->LockRect(locked))) {
        for (int y = 0; y < 16; ++y) {
            uint8_t* row = locked.bits + y * locked.pitch;
            for (int x = 0; x < 16; ++x) {
                row[x * 4 + 0] = 255;
                row[x * 4 + 1] = 255;
                row[x * 4 + 2] = 255;
                row[x * 4 + 3] = 0;
            }
        }
        texture->UnlockRect();
    }
    m_boxTexture = std::move(texture);
}

void CImageAnimation::DrawBox(int left, int top, int right, int bottom, D3DCOLOR frameColor, D3DCOLOR fillColor) {
    if (!m_boxTexture || !m_device) return;
    SpritePtr sprite;
    if (FAILED(m_device->CreateSprite(sprite))) return;
    sprite->Begin(0);
    const Vector2 outer{float(right - left + 5) / 16.0f, float(bottom - top + 4) / 16.0f};
    const Vector2 outerAt{float(left - 2), float(top - 2)};
    sprite->SetTransform(Transformation2D(nullptr, 0, &outer, nullptr, 0, &outerAt));
    sprite->Draw(m_boxTexture, nullptr, nullptr, nullptr, frameColor);
    const Vector2 inner{float(right - left + 3) / 16.0f, float(bottom - top + 2) / 16.0f};
    const Vector2 innerAt{float(left - 1), float(top - 1)};
    sprite->SetTransform(Transformation2D(nullptr, 0, &inner, nullptr, 0, &innerAt));
    sprite->Draw(m_boxTexture, nullptr, nullptr, nullptr, fillColor);
    sprite->End();
}

void CImageAnimation::DrawSlideTexts(std::wstring headerText, std::wstring footerText, std::wstring subHeaderText,
                                     int left, int top, int right, int bottom) {
    const RECT client = GetClientRect();
    struct Text {
        const FontPtr& font;
        const CTextProperties& style;
        const std::wstring& text;
        int margin;        // of the measuring rectangle, each side
        DWORD bottomFlag;  // the footer's DT_BOTTOM
    };
    const Text texts[3] = {
        {m_headerFont, m_headerProperties, headerText, kSlideHeaderMeasureMargin, 0},
        {m_subHeaderFont, m_subHeaderProperties, subHeaderText, kSlideHeaderMeasureMargin, 0},
        {m_footerFont, m_footerProperties, footerText, kSlideFooterMeasureMargin, DT_BOTTOM},
    };
    SlideTextBlock blocks[3];
    for (int i = 0; i < 3; ++i) {
        const Text& t = texts[i];
        if (!t.font || t.text.empty()) continue;
        RECT measured{client.left + t.margin, client.top, client.right - t.margin, client.bottom};
        const DWORD format = DWORD(t.style.align) | DT_CALCRECT | DT_NOCLIP | DT_WORDBREAK | t.bottomFlag;
        t.font->DrawText(t.text.c_str(), -1, &measured, format, OpaqueColor(t.style.fontColor));
        blocks[i] = {true, SIZE{measured.right - measured.left, measured.bottom - measured.top}, t.style.align,
                     t.style.useBG};
    }
    const RECT area{left, top, right, bottom};
    const SlideTextLayout layout = LayoutAnimationTexts(client, area, blocks[0], blocks[1], blocks[2]);
    const RECT placed[3] = {layout.header, layout.subHeader, layout.footer};
    for (int i = 0; i < 3; ++i) {
        if (!blocks[i].present) continue;
        const Text& t = texts[i];
        RECT r = placed[i];
        const D3DCOLOR color = OpaqueColor(t.style.fontColor);
        if (t.style.useBG) DrawBox(r.left, r.top, r.right, r.bottom, color, OpaqueColor(t.style.bgColor));
        t.font->DrawText(t.text.c_str(), -1, &r, DWORD(t.style.align) | DT_NOCLIP | DT_WORDBREAK | t.bottomFlag, color);
    }
}

void CImageAnimation::BeginFrame() {
    if (!m_device) return;
    m_device->Clear(kClearTarget | kClearZBuffer | kClearStencil, OpaqueColor(m_backgroundColor), 0.0f, 0);
    m_device->BeginScene();
}

void CImageAnimation::EndFrame() {
    if (m_device) m_device->EndScene();
}

HRESULT CImageAnimation::RenderStillAndPresent(double elapsedSeconds) {
    RenderStill(elapsedSeconds);
    return m_device ? m_device->Present() : E_FAIL;
}
