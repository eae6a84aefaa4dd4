#include "GlimvexFramework/BarRules.h"

#include <algorithm>

namespace glimvex {

std::vector<ToolBarItem> BuildToolBarItems(std::span<const ToolBarButton> table,
                                           const std::function<std::wstring(uint32_t)>& loadString) {
    std::vector<ToolBarItem> items;
    items.reserve(table.size());
    uint32_t counter = 0;
    for (const ToolBarButton& record : table) {
        ToolBarItem item;
        if (record.style == kButtonSeparator) {
            item.separator = true;
            item.style = kButtonSeparator;
            item.image = 0;
            item.itemData = uint32_t(table.size());
            items.push_back(std::move(item));
            continue;
        }
        const bool hasImage = (record.flags & kButtonHasImage) != 0;
        item.image = hasImage ? int(counter) : kNoImage;
        item.command = record.command;
        item.state = (record.flags & kButtonLabel) ? 0 : record.state;
        item.style = record.style;
        if ((record.flags & kButtonHasText) && loadString) {
            item.text = loadString(record.stringId);
            if (item.text.size() > 259) item.text.resize(259);
        }
        item.itemData = (record.flags << 16) | (hasImage ? (counter & 0xFFFF) : 0xFFFFu);
        ++counter;
        items.push_back(std::move(item));
    }
    return items;
}

bool NeedsTextPadding(std::span<const ToolBarButton> table) {
    return std::any_of(table.begin(), table.end(), [](const ToolBarButton& record) {
        return record.style != kButtonSeparator && !(record.flags & kButtonHasImage);
    });
}

int ToolBarButtonWidth(bool hasImage, int textWidth, int paddingX) {
    int content = hasImage ? kButtonImageSize : 0;
    if (textWidth > 0) content += (hasImage ? 4 : 0) + textWidth;
    return content + paddingX;
}

int MakeGrayBitmap(CDIB* bitmap) {
    if (!bitmap || !bitmap->GetBits()) return 0;
    const int bits = bitmap->GetBitCount();
    if (bits != 24 && bits != 32) return 0;
    const int step = bits / 8;
    const int width = bitmap->GetWidth(), height = std::abs(bitmap->GetHeight());
    // Row by row: rows of 24-bit pictures are padded to four bytes, and the padding is no pixel.
    for (int row = 0; row < height; ++row) {
        uint8_t* p = bitmap->GetBits() + size_t(row) * bitmap->GetBytesPerLine();
        for (int x = 0; x < width; ++x, p += step) {
            const int b = p[0], g = p[1], r = p[2];
            if (r == 255 && g == 0 && b == 255) continue;
            // Integer weights: the exact truncation, free of floating-point rounding.
            const auto grey = uint8_t((30 * r + 59 * g + 11 * b) / 100);
            p[0] = p[1] = p[2] = grey;
        }
    }
    return 1;
}

StatusLayout LayoutStatusBar(const RECT& client, int paneCount, std::span<const int> textWidths, bool parentSized) {
    StatusLayout layout;
    paneCount = std::clamp(paneCount, 0, kStatusPaneCount);
    if (paneCount == 0) return layout;
    RECT r = client;
    if (!parentSized) {
        layout.grip = true;
        r.right -= 10;
    }
    r.left += 3;
    r.right -= 3;
    auto widthOf = [&](int i) { return (size_t(i) < textWidths.size() ? textWidths[i] : 0) + 10; };
    LONG left = r.left, right = r.left + widthOf(0);
    for (int i = 0; i < paneCount && left <= r.right; ++i) {
        right = std::min(right, r.right);
        StatusPane pane;
        if (i != paneCount - 1) {
            pane.separator = true;
            pane.darkX = right - 2;
        }
        right -= 2;
        pane.text = {left + 2, r.top, right, r.bottom};
        layout.panes.push_back(pane);
        left = right + 6;
        right = i == paneCount - 2 ? r.right : left + widthOf(i + 1);
    }
    return layout;
}

}  // namespace glimvex
