// The rich-text layout's surface on a wxDC: fonts from the style (faces go to fontconfig, which
// substitutes), text placed word by word where a justified line stretches its spaces, rules,
// solid backgrounds and two-colour frames.
#pragma once

#include "Controls/richtext/RichTextLayout.h"

#include <wx/dc.h>

class CRichTextDcSurface : public IRichSurface {
public:
    explicit CRichTextDcSurface(wxDC& dc) : m_dc(&dc) {}
    // The device of the next pass.
    void Attach(wxDC& dc) { m_dc = &dc; }

    void SelectFont(const RichTextStyle& style) override;
    RichFontMetrics FontMetrics() override;
    int TextWidth(std::wstring_view text) override;
    int PixelsPerInchY() override;
    void DrawText(int x, int y, std::wstring_view text, int extra, const RichTextStyle& style) override;
    void DrawRule(int x, int y, int width, int thickness, COLORREF colour) override;
    void FillBackground(const RichRect& rect, const RichTextStyle& style) override;
    void DrawFrame(const RichRect& rect, COLORREF topLeft, COLORREF bottomRight, int style, int width) override;

private:
    wxDC* m_dc;
};
