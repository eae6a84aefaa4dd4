// The fixed palette of the fast viewer's dark look and the rule that derives its user-interface
// font from the desktop's menu font. The scheme object itself (with the font) is in the ui library.
#pragma once

#include <functional>
#include <string>

#include "Win/WinTypes.h"

namespace glimvex {

// The 31 colours by entry; each has its accessor in CColorScheme.
enum class SchemeColor {
    ViewerBack, MenuBarBottom, MenuBarTop, MenuHotBottom, MenuHotTop, MenuHotFrame, MenuBarText, MenuOpenLine,
    MenuBandRight, MenuBandLeft, MenuSeparator, MenuHighlightFrame, MenuHighlight, MenuBack, MenuBorder, MenuText,
    MenuHighlightText, MenuDisabledText, ToolBarTop, ToolBarBottom, ButtonHotTop, ButtonHotBottom, ButtonHotFrame,
    ButtonHotText, ButtonDisabledText, ButtonText, StatusBack, StatusSeparatorLight, StatusSeparatorDark, StatusText,
    StatusGrip,
};
inline constexpr int kSchemeColorCount = 31;

COLORREF SchemePaletteColor(SchemeColor entry);

// The scheme font's height from the menu font's (pixels, the sign kept): one less above 12, else 11.
int SchemeFontHeight(int menuFontHeight);

// The scheme font's face: "Segoe UI" when such a family exists, else "Tahoma", else the menu font's
// own face (no other face is known to stand in everywhere).
std::wstring SchemeFontFace(const std::wstring& menuFace, const std::function<bool(const std::wstring&)>& exists);

}  // namespace glimvex
