// The rich-text layout's surface on a wxDC: fonts from the style (faces go to fontconfig, which
// substitutes), text placed word by word where a justified line stretches its spaces, rules,
// background effects, two-colour frames, and the pictures of image tags with their effects and
// drop shadows (a shadow is a black picture whose alpha is the darkening, so the device is never
// read back).
#pragma once

#include "Controls/richtext/RichTextLayout.h"

#include <map>
#include <unordered_map>
#include <wx/dc.h>
#include <wx/font.h>

class ResourceModule;

// Fills `rect` with a draw-manager effect (solid below the gradients) in the three colours.
void DrawFillEffect(wxDC& dc, const wxRect& rect, int effect, COLORREF begin, COLORREF middle, COLORREF end);

class CRichTextDcSurface : public IRichSurface {
public:
    explicit CRichTextDcSurface(wxDC& dc) : m_dc(&dc) {}
    // The device of the next pass.
    void Attach(wxDC& dc) {
        m_dc = &dc;
        m_fontKey.clear();
    }

    void SelectFont(const RichTextStyle& style) override;
    RichFontMetrics FontMetrics() override;
    int TextWidth(std::wstring_view text) override;
    std::vector<int> PrefixWidths(std::wstring_view text) override;
    int PixelsPerInchY() override;
    void DrawText(int x, int y, std::wstring_view text, int extra, const RichTextStyle& style) override;
    void DrawRule(int x, int y, int width, int thickness, COLORREF colour) override;
    void FillBackground(const RichRect& rect, const RichTextStyle& style) override;
    void DrawFrame(const RichRect& rect, COLORREF topLeft, COLORREF bottomRight, int style, int width) override;
    RichPicture LoadPicture(int kind, const RichImageRequest& request, int width, int height) override;
    int SystemIconSize() override;
    std::wstring LoadString(int id) override;
    void DrawPicture(const RichImageDraw& image) override;
    void TilePicture(const RichRect& rect, const PixelView& picture) override;

    // The bundle "iddll" images come from when no "srcdll" names one (null: none).
    void SetResourceModule(const ResourceModule* module) {
        m_module = module;
        m_pictures.clear();
    }

private:
    wxDC* m_dc;
    const ResourceModule* m_module = nullptr;
    std::wstring m_fontKey;
    std::map<std::wstring, wxFont> m_fonts;
    std::map<std::wstring, RichFontMetrics> m_metrics;
    std::unordered_map<std::wstring, int> m_widths;
    std::map<std::wstring, RichPicture> m_pictures;
};
