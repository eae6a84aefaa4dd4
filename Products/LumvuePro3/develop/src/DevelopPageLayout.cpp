/*
 * Splits a page into three rectangles along the top and a tab area starting five units below them,
 * whose height never goes negative.
 */
#include "DevelopMode/DevelopPageLayout.h"

#include <algorithm>

DevelopPageLayout PlaceDevelopPage(int width, int height, int buttonHeight) {
    DevelopPageLayout layout;
    const int half = width / 2;
    layout.caption = {0, 0, half - 30, buttonHeight};
    layout.menu = {half - 31, 0, half, buttonHeight};
    layout.extra = {half, 0, width, buttonHeight};
    layout.tabs = {0, buttonHeight + 5, width, std::max(height, buttonHeight + 5)};
    return layout;
}
