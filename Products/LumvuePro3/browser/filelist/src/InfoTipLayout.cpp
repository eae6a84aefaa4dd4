/*
 * Computes the geometry of info tips from sizes the caller has already measured, and draws nothing
 * itself. LayoutTextTip places text beside a picture or icon, the group functions share a width
 * out among boxes, and PlaceTip puts the finished size on the monitor. Sizes include the shadow,
 * which is taken off again where content is centred.
 */
#include "FileList/InfoTipLayout.h"

#include <algorithm>

namespace info_tip {

// Keeps the proportions by using the smaller of the two scales: 4000 by 3000 in 400 by 400 gives
// 400 by 300. A very thin picture keeps at least one pixel per side, and an empty one gives 0 by
// 0, which LayoutTextTip takes as no picture.
SIZE FitPicture(SIZE picture, int maxW, int maxH, bool enlarge) {
    if (picture.cx <= 0 || picture.cy <= 0) return {0, 0};
    float scale = std::min(float(maxH) / float(picture.cy), float(maxW) / float(picture.cx));
    if (!enlarge) scale = std::min(scale, 1.0f);
    return {std::max<LONG>(1, LONG(float(picture.cx) * scale + 0.5f)),
            std::max<LONG>(1, LONG(float(picture.cy) * scale + 0.5f))};
}

TextTipLayout LayoutTextTip(const TextTipInput& in) {
    TextTipLayout out;
    const bool pictureTip = in.kind == kPictureTip;
    // A picture larger than the tip's largest is laid out at the size it is drawn.
    const SIZE picture = pictureTip ? FitPicture(in.picture, kPictureMax, kPictureMax) : SIZE{0, 0};
    const bool hasPicture = picture.cx > 0;
    const bool icon = pictureTip && !hasPicture && in.hasIcon;
    if (!in.hasText && !hasPicture && !icon) return out;
    out.shown = true;
    LONG w = kTextMargin, h = kTextMargin;
    if (in.hasText) {
        w = in.text.cx + kTextMargin;
        h = in.text.cy + kTextMargin;
    }
    // Applies to a picture tip with text alone as well, not just to one with an icon.
    if (pictureTip && !hasPicture) {
        w += kNoPictureExtra;
        h = std::max<LONG>(h, kNoPictureMinHeight);
    } else if (hasPicture) {
        h = std::max<LONG>(h, picture.cy + kTextMargin);
        w += picture.cx;
    }
    out.size = {w, h};
    const LONG w4 = w - kShadow, h4 = h - kShadow;
    LONG textLeft = kTextLeft;
    if (hasPicture) {
        const LONG top = LONG(float(h4 - picture.cy) * 0.5f + 0.5f);
        out.pictureBox = {kPictureLeft, top, kPictureLeft + picture.cx, top + picture.cy};
        textLeft = out.pictureBox.right + 2;
    } else if (icon) {
        out.iconShown = true;
        // Next to text the icon sits at the left edge; alone it is centred on the body without the
        // shadow.
        out.icon = {in.hasText ? 2 : w4 / 2 - kIconSize / 2, h4 / 2 - kIconSize / 2};
        textLeft = out.icon.x + kIconSize;
    }
    out.text = {textLeft, (h - in.text.cy) / 2};
    return out;
}

int GroupBoxCount(int itemCount) { return std::clamp(itemCount, 0, kMaxBoxes); }

SIZE GroupTipSize(int itemCount) {
    // The tip is never narrower than two boxes, so an empty or single-item group still has room
    // for its title.
    return {std::max(GroupBoxCount(itemCount), 2) * (kBox + 6) + 6, kGroupHeight};
}

SIZE ItemTipSize() { return {kItemWidth, kGroupHeight}; }

// The boxes have a gap on both sides, hence one more gap than boxes. For three boxes in a tip
// sized by GroupTipSize, that is (24 - kShadow) / 4.
int BoxGap(int width, int boxes) { return boxes <= 0 ? 0 : (width - kShadow - kBox * boxes) / (boxes + 1); }

int BoxLeft(int width, int boxes, int index) {
    const int gap = BoxGap(width, boxes);
    return gap + index * (gap + kBox);
}

GroupTitleLayout LayoutGroupTitle(int tipWidth, const std::wstring& title, int titleWidth, int secondWidth,
                                  wchar_t separator) {
    GroupTitleLayout out;
    const int w4 = tipWidth - kShadow;
    out.titleWidth = titleWidth + 6;
    if (out.titleWidth + secondWidth - 12 > w4) {
        out.titleWidth = w4 - secondWidth - 12;
        out.trim = title.find(separator) != std::wstring::npos ? TitleTrim::kPath : TitleTrim::kWord;
    }
    out.secondLeft = out.titleWidth + 6;
    return out;
}

// Prefers the place below the anchor, then above it. On a monitor from 0 to 1000, a tip 300 high
// with its anchor at 900 goes to 600. If neither fits, it is pushed up from the bottom edge, but
// not beyond the top.
POINT PlaceTip(SIZE size, POINT anchor, const RECT& monitor) {
    POINT at{anchor.x, anchor.y + kAnchorOffset};
    if (at.y + size.cy > monitor.bottom) {
        if (anchor.y - size.cy < monitor.top)
            at.y = std::max(monitor.bottom - size.cy, monitor.top);
        else
            at.y = anchor.y - size.cy;
    }
    if (at.x + size.cx > monitor.right) at.x = std::max(monitor.right - size.cx, monitor.left);
    return at;
}

// `percent` sizes the whole box of each corner's ellipse, so the radius is half of that: 20 on a
// width of 200 gives boxes 40 wide and a radius of 20. Swapped edges are put in order first, as
// the arc sizes would otherwise be negative.
RoundedOutline RoundedRectangle(RECT r, int percent) {
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    const LONG aw = percent * (r.right - r.left) / 100, ah = percent * (r.bottom - r.top) / 100;
    RoundedOutline out;
    out.arcs = {
        {{r.right - aw, r.top, r.right, r.top + ah}, 270},
        {{r.right - aw, r.bottom - ah, r.right, r.bottom}, 0},
        {{r.left, r.bottom - ah, r.left + aw, r.bottom}, 90},
        {{r.left, r.top, r.left + aw, r.top + ah}, 180},
    };
    out.closeFrom = {r.left + aw, r.top};
    out.closeTo = {r.right - percent * (r.right - r.left) / 200, r.top};
    return out;
}

}  // namespace info_tip
