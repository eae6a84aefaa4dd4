#include "Controls/xlist/ChoiceLayout.h"

#include <algorithm>

int ComboListPosition(ComboKey key, int s, int page, int maximum, int letterMatch) {
    int position = s;
    switch (key) {
    case ComboKey::PageUp: position = s - page + 1; break;
    case ComboKey::PageDown: position = page + s - 1; break;
    case ComboKey::Home: position = 0; break;
    case ComboKey::End: position = maximum; break;
    case ComboKey::Up: position = s - 1; break;
    case ComboKey::Down: position = s + 1; break;
    case ComboKey::Letter:
        if (letterMatch < 0) return -1;
        position = letterMatch;
        break;
    }
    return std::clamp(position, 0, std::max(0, maximum));
}

int ComboListWholeLines(int height, int itemHeight) { return itemHeight > 0 ? std::max(1, height / itemHeight) : 1; }

int ChoicePopupWidth(int buttonWidth, int textWidth, int border, int checkRoom) {
    return std::max(buttonWidth, textWidth + border + checkRoom);
}

POINT ChoicePopupOrigin(const RECT& button, int width, int height, const RECT& workArea, bool beside) {
    if (!beside) return {button.left, button.bottom};
    POINT corner{button.right, button.top};
    if (corner.x + width > workArea.right) corner.x -= corner.x + width - workArea.right;
    if (corner.y + height > workArea.bottom) corner.y -= corner.y + height - workArea.bottom;
    return corner;
}
