/*
 * Computes the geometry of a thumbnail item from the thumbnail size, border, line height and
 * number of text lines. An item's icon rectangle leads to the frame, the frame to the image area,
 * and ThumbPictureRect centres the picture in such an area. A labelBand other than 0 is the height
 * of a wrapped label and replaces the single name line wherever the label counts.
 */
#include "CompareStrip/ThumbListLayout.h"

#include <algorithm>
#include <cmath>

#include "Foundation/NumberFormat.h"

// Returns 1 only when one of the three values differs from before.
int ThumbListLayout::SetThumbnailSize(int width, int height, int newBorder, bool force) {
    const bool same = width == thumbWidth && height == thumbHeight && newBorder == border;
    if (same && !force) return 0;
    thumbWidth = width, thumbHeight = height, border = newBorder;
    return same ? 0 : 1;
}

SIZE ThumbListLayout::CellSize() const {
    return SIZE{thumbWidth + 2 * border, thumbHeight + 2 * border + settings.LineCount() * lineHeight};
}

SIZE ThumbListLayout::ItemSize() const {
    // A 100 x 80 thumbnail with border 4 and two lines of 16 gives 80 + 8 + 8 + 32 = 128; the name
    // makes it 148, and a band of 40 makes that 172.
    LONG height = thumbHeight + 2 * border + 8 + settings.LineCount() * lineHeight;
    if (settings.showName) height += lineHeight + 4;
    // A wrapped label takes the band in place of the name's line.
    if (labelBand) height += labelBand - (settings.showName ? lineHeight : 0);
    return SIZE{thumbWidth + 2 * border + 4, height};
}

RECT ThumbListLayout::FrameRect(const RECT& icon) const {
    const int width = thumbWidth + 2 * border;
    const int left = int(icon.left + (icon.right - icon.left - width) / 2);
    return RECT{left, icon.top + 1, left + width, icon.bottom - 2};
}

RECT ThumbListLayout::ImageRect(const RECT& frame) const {
    RECT image = frame;
    // Each text line takes 4 pixels less than the line height here, so two lines of 16 take 24.
    image.bottom -= settings.LineCount() * (lineHeight - 4);
    return image;
}

RECT ThumbListLayout::LabelRect(const RECT& label, const RECT& frame) const {
    return RECT{frame.left, label.top, frame.right, label.top + (labelBand ? labelBand : lineHeight + 2)};
}

RECT ThumbListLayout::PaintBounds(const RECT& bounds) const {
    RECT out = bounds;
    // The bounds already count one line of label, so only the rest of the band is added.
    if (labelBand) out.bottom += labelBand - lineHeight;
    return out;
}

int ThumbListLayout::StateIcons(const RECT& frame, const ThumbItemInfo& info, bool marksHidden,
                                ThumbStateIcon out[3]) const {
    // The icons sit inside the frame less its last column and row, 5 pixels in.
    const LONG right = frame.right - 1, bottom = frame.bottom - 1;
    const auto at = [](LONG x, LONG y) { return POINT{x + 5, y + 5}; };
    int count = 0;
    if (!marksHidden) {
        // The modified icon stands at the top left and replaces the mark at the bottom right.
        if (info.markState == 2)
            out[count++] = {kThumbModifiedIcon, at(frame.left, frame.top)};
        else
            out[count++] = {info.markState ? kThumbMarkedIcon : kThumbUnmarkedIcon,
                            at(right - border - kThumbStateIconSize, bottom - border - kThumbStateIconSize)};
    }
    // The tag is also at the top left, but moved in by the border.
    if (info.tagged) out[count++] = {kThumbTagIcon, at(frame.left + border, frame.top + border)};
    // Ratings outside 1 to 5 get no icon. Mark, tag and rating add at most one each, so three
    // places are enough.
    if (info.rating >= 1 && info.rating <= 5)
        out[count++] = {kThumbFirstRatingIcon + info.rating - 1,
                        at(right - border - kThumbStateIconSize, frame.top + border)};
    return count;
}

RECT ThumbPictureRect(const RECT& image, int width, int height, int thumbWidth, int thumbHeight) {
    if (width <= 0 || height <= 0) return RECT{};
    // The limit of 1.0 keeps small pictures at their own size; 400 x 200 in a 100 x 100 box gets
    // 0.25 and is drawn 100 x 50.
    const double scale = std::min({double(thumbWidth) / width, double(thumbHeight) / height, 1.0});
    const int drawnWidth = int(std::lround(width * scale)), drawnHeight = int(std::lround(height * scale));
    const int left = int(image.left + (image.right - image.left - drawnWidth) / 2);
    const int top = int(image.top + (image.bottom - image.top - drawnHeight) / 2);
    return RECT{left, top, left + drawnWidth, top + drawnHeight};
}

std::wstring ThumbSizeLine(uint32_t bytes, const std::wstring& kilobytes) {
    // Rounds up, so 1 byte shows 1 and 1025 show 2. The sum is made in 64 bits because adding 1023
    // could wrap a 32-bit size.
    return FormatNumber64((int64_t(bytes) + 1023) / 1024) + L" " + kilobytes;
}
