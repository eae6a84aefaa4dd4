#include "GlimvexFramework/ColorScheme.h"

#include <cstdlib>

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
