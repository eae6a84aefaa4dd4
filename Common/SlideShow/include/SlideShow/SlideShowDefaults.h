// What a slide item or the options take from the desktop where a value is missing: the window
// and window-text colours and the default GUI font. The ui library installs the toolkit's at
// start-up; without it a plain 9-point sans face, black on white.
#pragma once

#include "Foundation/IniSettings.h"
#include "Win/WinTypes.h"

struct SlideShowDefaults {
    COLORREF windowColor = RGB(255, 255, 255);
    COLORREF windowTextColor = RGB(0, 0, 0);
    LOGFONTW guiFont;
};
SlideShowDefaults BuiltinSlideShowDefaults();
void SetSlideShowDefaults(const SlideShowDefaults& defaults);
SlideShowDefaults GetSlideShowDefaults();
