// The base of every display and transition of the GL engine: what each needs (the device, the
// client rectangle, the background colour, the fit flag, the duration, the three text styles with
// their fonts) and the drawing of a slide's three texts over its picture. The engine creates,
// configures, prepares, animates and deletes an animation under its render lock; the frames run
// on the device's render thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Render/RenderDevice.h"
#include "SlideShow/TextProperties.h"
#include "Win/WinTypes.h"

// An element of the engine's slide list. The texture is the engine's (null when the item gave
// none); the multi-image display reads the slot as its grid position.
struct TextureEntry {
    render::TexturePtr texture;
    int32_t slot = 0;
    std::wstring headerText;
    std::wstring footerText;
    std::wstring subHeaderText;
    int32_t item = -1;  // the show's item whose picture the texture holds; -1 for none
};

// A COLORREF (0x00BBGGRR) as the opaque colour the device draws with (0xFFRRGGBB).
constexpr render::D3DCOLOR OpaqueColor(COLORREF color) {
    return 0xFF000000u | uint32_t(GetRValue(color)) << 16 | uint32_t(GetGValue(color)) << 8 | GetBValue(color);
}

class CImageAnimation {
public:
    CImageAnimation();
    // Releases the three fonts and the box texture.
    virtual ~CImageAnimation();
    CImageAnimation(const CImageAnimation&) = delete;
    CImageAnimation& operator=(const CImageAnimation&) = delete;

    // Advances by the seconds since the previous frame, draws one frame and presents it; the
    // answer is Present's, so that the engine notices a lost device.
    virtual HRESULT Animate(double elapsedSeconds) = 0;
    // Takes what the animation shows from the slide list.
    virtual void Prepare(const std::vector<TextureEntry>& entries, unsigned index) = 0;
    // Draws one frame into the current render target without presenting; non-zero when it drew.
    virtual int RenderStill(double elapsedSeconds);

    void SetDevice(render::CRenderDevice* device);
    void SetBackgroundColor(COLORREF color);
    void SetClientRect(int left, int top, int right, int bottom);
    RECT GetClientRect() const;
    void SetFitToScreen(int fit);
    int GetFitToScreen() const;
    void SetDuration(double seconds);
    // Releases the previous fonts and box texture, copies the styles (footer, header, sub-header),
    // creates the three fonts and the box texture. A font that cannot be made stays null.
    void SetTextProperties(const CTextProperties& header, const CTextProperties& footer,
                           const CTextProperties& subHeader);
    void ReleaseTextResources();
    // A 16 × 16 white texture; null when it cannot be made.
    void CreateBoxTexture();
    // The box behind a text at (left, top)-(right, bottom): a one-pixel frame from
    // (left − 2, top − 2) to (right + 3, bottom + 2) around the fill. Nothing without the texture.
    void DrawBox(int left, int top, int right, int bottom, render::D3DCOLOR frameColor, render::D3DCOLOR fillColor);
    // The slide's texts for the picture in the area (left, top)-(right, bottom), measured in the
    // client rectangle (docs/render-device.md). A text without its font, or empty, is not drawn.
    void DrawSlideTexts(std::wstring headerText, std::wstring footerText, std::wstring subHeaderText, int left,
                        int top, int right, int bottom);

protected:
    // The frame pattern of every display and transition: clear target, depth and stencil to the
    // background colour (depth 0, stencil 0) and begin the scene; end it.
    void BeginFrame();
    void EndFrame();
    // What every display's Animate does: RenderStill, then Present with its answer.
    HRESULT RenderStillAndPresent(double elapsedSeconds);

    render::CRenderDevice* m_device = nullptr;  // not owned
    int32_t m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
    int32_t m_fitToScreen = 0;
    COLORREF m_backgroundColor = 0;
    double m_duration = 0.5;
    float m_cx = 0, m_cy = 0;
    render::FontPtr m_headerFont, m_footerFont, m_subHeaderFont;
    CTextProperties m_footerProperties, m_headerProperties, m_subHeaderProperties;
    render::TexturePtr m_boxTexture;
};
