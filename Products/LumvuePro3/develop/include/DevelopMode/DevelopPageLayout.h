// The develop page's header row and tab control, placed from the page's client width: the caption
// button takes the left half less 30 pixels, the menu button 31 pixels ending one past the middle,
// the extra button the right half; the tab control starts 5 pixels below the buttons.
#pragma once

#include "Win/WinTypes.h"

struct DevelopPageLayout {
    RECT caption{}, menu{}, extra{}, tabs{};
};

DevelopPageLayout PlaceDevelopPage(int width, int height, int buttonHeight);
