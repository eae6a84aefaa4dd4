/*
 * Fills the style with fixed defaults; the values are positional, so they depend on the member
 * order of BoxStyle.
 */
#include "Edit/BoxStyle.h"

void InitBoxStyle(BoxStyle* style) {
    *style = BoxStyle{0, 0, RGB(128, 128, 128), RGB(0, 0, 0), 50, 100, 1, 0, 315, 20, 4, 10, 0, 10, 27, 99, 0, 0, 10, 10};
}
