// The edit mode's panel colours and the helpers that give its sliders and buttons (edit panel,
// filter dialogs, effect, develop and batch dialogs) those colours: the editor's colour record
// (Chrome/UiColorScheme.h) with two colours mixed from it, read again whenever the record counts a
// change. The button helpers colour a CVykButtonST in one of five ways (docs/ui-names.md maps the
// other names these go by).
#pragma once

#include "Win/WinTypes.h"

class CFancySlider;
class CVykButtonST;

// The edit-mode and develop pages' colour names map here: PageBack is panelBack, PanelBack
// panelAccent, CurrentGroupBack entry145, GroupBack groupBack, Border panelShadow, Text panelText
// and HotText panelLight.
struct EditPanelColors {
    COLORREF panelBack = 0, panelAccent = 0, panelShadow = 0, panelText = 0, panelLight = 0;
    COLORREF editBack = 0, editText = 0;
    COLORREF entry145 = 0;       // the zoom slider's fourth colour
    COLORREF groupBack = 0;      // scheme entry 146
    COLORREF buttonFace = 0;     // BlendColors(panelBack, panelText, 0.8)
    COLORREF buttonShadow = 0;   // BlendColors(panelShadow, panelBack, 0.7)
};
// The colours of the present scheme.
const EditPanelColors& GetEditPanelColors();

// A placeholder slider that a dialog already holds becomes a themed one: its window text is the
// caption (none when empty), the range and default are set with no decimals, and its children are
// made in `layout` (33 wide, 34 narrow). It then sends 1074 to its parent on each change.
void InitFancySlider(CFancySlider* slider, int minimum, int maximum, int defaultValue, int layout);

// Face, text, shadow and highlight of the scheme, a square border, per-state derived colours as
// asked, and the tool tip of string `tooltip` (0: none).
void ApplyThemeToButton(CVykButtonST* button, unsigned tooltip, bool derivedColors);
// The same with one icon.
void ApplyThemeToPlainButton(CVykButtonST* button, int icon, unsigned tooltip, int iconWidth, int iconHeight);
// An icon without text: the light look shows only a rounded border while hot or pressed.
void ApplyThemeToIconButton(CVykButtonST* button, int icon, unsigned tooltip, bool light, int iconWidth, int iconHeight);
// A check button with a pressed and a released icon.
void ApplyThemeToTwoIconButton(CVykButtonST* button, int pressedIcon, int releasedIcon, unsigned tooltip, int pressedWidth,
                               int pressedHeight, int releasedWidth, int releasedHeight);
// A text toggle that sends `message` to its parent when pressed and released (0: none), in the
// accent colour.
void ApplyThemeToToggleButton(CVykButtonST* button, int message, unsigned tooltip);
