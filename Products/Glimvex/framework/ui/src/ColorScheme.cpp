#include "GlimvexFramework/ColorScheme.h"

#include <cstdlib>
#include <map>
#include <vector>

#include <wx/dc.h>
#include <wx/fontenum.h>
#include <wx/graphics.h>
#include <wx/settings.h>

namespace {

CColorScheme* g_instance = nullptr;
bool g_created = false;

}  // namespace

CColorScheme* CColorScheme::GetInstance() {
    if (!g_instance && !g_created) {
        g_instance = new CColorScheme();
        g_created = true;
    }
    return g_instance;
}

CColorScheme::CColorScheme() {
    CreateMenuFont();
    for (int i = 0; i < glimvex::kSchemeColorCount; ++i) palette_[i] = glimvex::SchemePaletteColor(glimvex::SchemeColor(i));
}

CColorScheme::~CColorScheme() {
    if (g_instance == this) Cleanup();
}

void CColorScheme::Cleanup() {
    menuFont_.reset();
    if (g_instance == this || !g_instance) {
        g_instance = nullptr;
        g_created = false;
    }
}

void CColorScheme::CreateMenuFont() {
    menuFont_.reset();
    const wxFont menu = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    if (!menu.IsOk()) return;
    // The desktop's fonts are sized in points; the rule is written for pixels.
    const int height = glimvex::SchemeFontHeight(menu.GetPixelSize().GetHeight());
    const std::wstring face = glimvex::SchemeFontFace(menu.GetFaceName().ToStdWstring(), [](const std::wstring& name) {
        return wxFontEnumerator::IsValidFacename(name);
    });
    auto font = std::make_unique<wxFont>(menu);
    font->SetPixelSize(wxSize(0, std::abs(height)));
    font->SetFaceName(face);
    if (font->IsOk()) menuFont_ = std::move(font);
}

wxFont SchemeFont() {
    if (const CColorScheme* scheme = CColorScheme::GetInstance(); scheme && scheme->GetMenuFont())
        return *scheme->GetMenuFont();
    return wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
}

BOOL GradientRect(wxDC& dc, const RECT& rect, COLORREF first, COLORREF second, int horizontal) {
    if (rect.right <= rect.left || rect.bottom <= rect.top) return FALSE;
    dc.GradientFillLinear(wxRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top),
                          SchemeColour(first), SchemeColour(second), horizontal ? wxRIGHT : wxDOWN);
    return TRUE;
}

CrispDrawing::CrispDrawing(wxDC& dc) : dc_(dc) {
    if (wxGraphicsContext* gc = dc_.GetGraphicsContext()) gc->SetAntialiasMode(wxANTIALIAS_NONE);
}

CrispDrawing::~CrispDrawing() {
    if (wxGraphicsContext* gc = dc_.GetGraphicsContext()) gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
}

namespace {

// Where each character of a text ends, its height and the font's ascent. Menus and bars paint the
// same few texts again and again, and measuring costs more than drawing, so measures are kept
// per font and text.
struct TextMeasure {
    wxFont font;  // held, so that its shared data (the key) cannot be reused for another font
    std::vector<int> ends;
    int height = 0;
    int ascent = 0;
};

const TextMeasure& MeasureText(wxDC& dc, const std::wstring& text) {
    // Keyed by the font object's shared data: asking a font for its size costs a layout.
    using Key = std::pair<const wxRefCounter*, std::wstring>;
    static std::map<Key, TextMeasure> kept;
    Key key{dc.GetFont().GetRefData(), text};
    if (const auto it = kept.find(key); it != kept.end()) return it->second;
    if (kept.size() > 1024) kept.clear();
    TextMeasure measure;
    measure.font = dc.GetFont();
    wxArrayInt ends;
    if (dc.GetPartialTextExtents(text, ends)) measure.ends.assign(ends.begin(), ends.end());
    const wxFontMetrics metrics = dc.GetFontMetrics();
    measure.height = metrics.height;
    measure.ascent = metrics.ascent;
    return kept.emplace(std::move(key), std::move(measure)).first->second;
}

}  // namespace

wxSize SchemeTextExtent(wxDC& dc, const std::wstring& text) {
    if (text.empty()) return wxSize(0, MeasureText(dc, L" ").height);
    const TextMeasure& measure = MeasureText(dc, text);
    return wxSize(measure.ends.empty() ? 0 : measure.ends.back(), measure.height);
}

void DrawMnemonicText(wxDC& dc, const std::wstring& text, const RECT& rect, int alignment) {
    std::wstring shown;
    shown.reserve(text.size());
    size_t underlined = std::wstring::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != L'&' && underlined == std::wstring::npos) underlined = shown.size();
        }
        shown += text[i];
    }
    if (shown.empty()) return;
    const TextMeasure& measure = MeasureText(dc, shown);
    const std::vector<int>& ends = measure.ends;
    if (ends.size() != shown.size()) return;
    const int width = ends.back(), height = measure.height;
    int x = rect.left;
    if (alignment == 1) x = rect.left + (rect.right - rect.left - width) / 2;
    else if (alignment == 2) x = rect.right - width;
    const int y = rect.top + (rect.bottom - rect.top - height) / 2;
    // The DC's DrawText lays the text out a second time only to widen a bounding box that no one
    // here reads; its graphics context draws the same text with the DC's font and colour once.
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    if (gc && dc.GetBackgroundMode() == wxBRUSHSTYLE_TRANSPARENT) gc->DrawText(shown, x, y);
    else dc.DrawText(shown, x, y);
    if (underlined == std::wstring::npos) return;
    const int before = underlined ? ends[underlined - 1] : 0, through = ends[underlined];
    const int line = y + measure.ascent + 1;
    dc.SetPen(wxPen(dc.GetTextForeground()));
    dc.DrawLine(x + before, line, x + through, line);
}
