// The fast viewer's dark look: one process-wide object with the user-interface font (derived from
// the desktop's menu font) and the fixed palette that the menu bar, tool bars, status bar and
// popup menus draw with; GradientRect is their two-colour fill.
#pragma once

#include <memory>
#include <string>

#include <wx/colour.h>
#include <wx/font.h>

#include "GlimvexFramework/SchemeRules.h"
#include "Win/WinTypes.h"

class wxDC;

class CColorScheme {
public:
    // Made on first use; after Cleanup the next call makes a new one.
    static CColorScheme* GetInstance();

    CColorScheme();
    virtual ~CColorScheme();
    CColorScheme(const CColorScheme&) = delete;
    CColorScheme& operator=(const CColorScheme&) = delete;

    // Drops the font and forgets the process-wide instance; the caller then deletes the object.
    void Cleanup();

    // The font; null when it could not be made (users then draw with SchemeFont's fallback).
    const wxFont* GetMenuFont() const { return menuFont_.get(); }
    void CreateMenuFont();

    COLORREF GetViewerBackColor() const { return Color(glimvex::SchemeColor::ViewerBack); }
    COLORREF GetMenuBarBottomColor() const { return Color(glimvex::SchemeColor::MenuBarBottom); }
    COLORREF GetMenuBarTopColor() const { return Color(glimvex::SchemeColor::MenuBarTop); }
    COLORREF GetMenuHotBottomColor() const { return Color(glimvex::SchemeColor::MenuHotBottom); }
    COLORREF GetMenuHotTopColor() const { return Color(glimvex::SchemeColor::MenuHotTop); }
    COLORREF GetMenuHotFrameColor() const { return Color(glimvex::SchemeColor::MenuHotFrame); }
    COLORREF GetMenuBarTextColor() const { return Color(glimvex::SchemeColor::MenuBarText); }
    COLORREF GetMenuOpenLineColor() const { return Color(glimvex::SchemeColor::MenuOpenLine); }
    COLORREF GetMenuBandRightColor() const { return Color(glimvex::SchemeColor::MenuBandRight); }
    COLORREF GetMenuBandLeftColor() const { return Color(glimvex::SchemeColor::MenuBandLeft); }
    COLORREF GetMenuSeparatorColor() const { return Color(glimvex::SchemeColor::MenuSeparator); }
    COLORREF GetMenuHighlightFrameColor() const { return Color(glimvex::SchemeColor::MenuHighlightFrame); }
    COLORREF GetMenuHighlightColor() const { return Color(glimvex::SchemeColor::MenuHighlight); }
    COLORREF GetMenuBackColor() const { return Color(glimvex::SchemeColor::MenuBack); }
    COLORREF GetMenuBorderColor() const { return Color(glimvex::SchemeColor::MenuBorder); }
    COLORREF GetMenuTextColor() const { return Color(glimvex::SchemeColor::MenuText); }
    COLORREF GetMenuHighlightTextColor() const { return Color(glimvex::SchemeColor::MenuHighlightText); }
    COLORREF GetMenuDisabledTextColor() const { return Color(glimvex::SchemeColor::MenuDisabledText); }
    COLORREF GetToolBarTopColor() const { return Color(glimvex::SchemeColor::ToolBarTop); }
    COLORREF GetToolBarBottomColor() const { return Color(glimvex::SchemeColor::ToolBarBottom); }
    COLORREF GetButtonHotTopColor() const { return Color(glimvex::SchemeColor::ButtonHotTop); }
    COLORREF GetButtonHotBottomColor() const { return Color(glimvex::SchemeColor::ButtonHotBottom); }
    COLORREF GetButtonHotFrameColor() const { return Color(glimvex::SchemeColor::ButtonHotFrame); }
    COLORREF GetButtonHotTextColor() const { return Color(glimvex::SchemeColor::ButtonHotText); }
    COLORREF GetButtonDisabledTextColor() const { return Color(glimvex::SchemeColor::ButtonDisabledText); }
    COLORREF GetButtonTextColor() const { return Color(glimvex::SchemeColor::ButtonText); }
    COLORREF GetStatusBackColor() const { return Color(glimvex::SchemeColor::StatusBack); }
    COLORREF GetStatusSeparatorLightColor() const { return Color(glimvex::SchemeColor::StatusSeparatorLight); }
    COLORREF GetStatusSeparatorDarkColor() const { return Color(glimvex::SchemeColor::StatusSeparatorDark); }
    COLORREF GetStatusTextColor() const { return Color(glimvex::SchemeColor::StatusText); }
    COLORREF GetStatusGripColor() const { return Color(glimvex::SchemeColor::StatusGrip); }

private:
    COLORREF Color(glimvex::SchemeColor entry) const { return palette_[int(entry)]; }

    std::unique_ptr<wxFont> menuFont_;
    COLORREF palette_[glimvex::kSchemeColorCount] = {};
};

// The toolkit colour of a COLORREF.
inline wxColour SchemeColour(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }
// The scheme's font, or the toolkit's normal GUI font when the scheme has none.
wxFont SchemeFont();

// While it lives, lines and frames on `dc` are drawn on whole pixels without smoothing, as the
// bars and menus are drawn pixel by pixel.
class CrispDrawing {
public:
    explicit CrispDrawing(wxDC& dc);
    ~CrispDrawing();
    CrispDrawing(const CrispDrawing&) = delete;
    CrispDrawing& operator=(const CrispDrawing&) = delete;

private:
    wxDC& dc_;
};

// The extent of one line of `text` in the dc's font, kept per font and text (menus and bars
// measure the same texts again and again).
wxSize SchemeTextExtent(wxDC& dc, const std::wstring& text);
// One line of `text` in `rect` (left 0, centred 1, right 2; centred vertically) in the dc's font
// and colour, the character after "&" underlined and "&&" shown as one "&".
void DrawMnemonicText(wxDC& dc, const std::wstring& text, const RECT& rect, int alignment);

// A two-colour linear fill of `rect` (right and bottom edges excluded): `first` at the top, or at
// the left when `horizontal`, `second` at the opposite edge. TRUE when drawn.
BOOL GradientRect(wxDC& dc, const RECT& rect, COLORREF first, COLORREF second, int horizontal);
