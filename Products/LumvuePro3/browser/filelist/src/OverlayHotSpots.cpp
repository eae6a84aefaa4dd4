/*
 * Places the overlay icons on a list item, decides which of them to draw and finds the one under a
 * click. LayoutHotSpots builds one table relative to the item's corner; PlanOverlays draws from
 * it, and HitOverlay and IsTagBoxDoubleClick test the pointer against it, so picture and click
 * area stay together. The switches say which overlays the user sees, and the item's state then
 * narrows the choice. ChooseInfoTip is independent of the table.
 */
#include "FileList/OverlayHotSpots.h"

#include <algorithm>

#include "FileList/ThumbnailGeometry.h"

namespace {

constexpr int kIconSize = 16;

RECT Spot(int left, int top) { return {left, top, left + kIconSize, top + kIconSize}; }

// The records 0 to 8 are the ones that take clicks.
constexpr int kClickableSpots = 9;

// An untagged item has a box to click only when empty boxes are switched on too.
bool TagSpotVisible(const OverlaySwitches& switches, bool tagged) {
    return switches[kOverlayUnTagged] || tagged;
}

}  // namespace

bool AnyOverlayOn(const OverlaySwitches& switches) {
    return std::any_of(switches.begin(), switches.end(), [](bool on) { return on; });
}

OverlayHotSpots LayoutHotSpots(int width, int height) {
    const int b = width / 5;
    // Centres an icon in the first of five columns, with a floor for columns narrower than the
    // icon. Width 120 gives b = 24 and x = 6; width 60 gives b = 12, where the negative half
    // counts as 0 and x is 2.
    const int x = std::max((b - kIconSize) / 2, 0) + 2;
    const int w = width, h = height;
    // The order matters: HitOverlay looks at the leading entries only and takes the first match,
    // so the developed and edited spots must stay last. Excluded and offline share one place, and
    // excluded, standing first, wins the click when both are switched on.
    return {{
        {kOverlayExcluded, Spot(x, 3)},
        {kOverlayOffline, Spot(x, 3)},
        {kOverlayCategory, Spot(x + b, 3)},
        {kOverlayAudio, Spot(x + 2 * b, 3)},
        {kOverlayRatings, Spot(x + 3 * b, 3)},
        {kOverlayIcon, Spot(x + 4 * b, 3)},
        {kOverlayMetadata, Spot(x + 3 * b, h - 20)},
        {kOverlayTagged, Spot(w - 20, h - 20)},
        {kOverlayAutoRotate, Spot(4, h - 20)},
        {kOverlayDeveloped, Spot(x + b, h - 20)},
        {kOverlayEdited, Spot(x + 2 * b, h - 20)},
    }};
}

// Returns null for a switch without an entry. PlanOverlays uses the result unchecked, so the table
// must hold a spot for every switch it passes to add. The untagged switch has none; its picture
// goes to the tagged spot.
const OverlayHotSpot* FindHotSpot(const OverlayHotSpots& spots, int overlaySwitch) {
    for (const OverlayHotSpot& spot : spots)
        if (spot.overlaySwitch == overlaySwitch) return &spot;
    return nullptr;
}

std::vector<OverlayStamp> PlanOverlays(const OverlayHotSpots& spots, const OverlaySwitches& switches,
                                       const OverlayItemState& item, bool fullOpacity) {
    std::vector<OverlayStamp> out;
    if (!AnyOverlayOn(switches)) return out;
    // Applies to the status pictures only. The item's own icon, the tag boxes, the developed and
    // edited marks and the rotation mark are passed 255 whatever the caller asks.
    const uint8_t dim = fullOpacity ? 255 : kDimmedOverlayAlpha;
    auto add = [&](int overlaySwitch, int icon, uint8_t alpha) {
        const RECT& r = FindHotSpot(spots, overlaySwitch)->rect;
        out.push_back({icon, int(r.left), int(r.top), alpha});
    };
    if (switches[kOverlayOffline] && item.offline) add(kOverlayOffline, kIconOffline, dim);
    // Comes after the offline stamp because both use the same place: painted in list order, the
    // excluded picture ends up on top.
    if (switches[kOverlayExcluded] && item.excluded) add(kOverlayExcluded, kIconExcluded, dim);
    if (switches[kOverlayCategory] && item.hasCategories) add(kOverlayCategory, kIconCategory, dim);
    if (switches[kOverlayAudio] && item.hasAudio)
        add(kOverlayAudio, item.playingAudio ? kIconAudioPlaying : kIconAudio, dim);
    // A rating outside 1 to 5 has no picture.
    if (switches[kOverlayRatings] && item.rating >= 1 && item.rating <= 5)
        add(kOverlayRatings, kIconRating1 + item.rating - 1, dim);
    if (switches[kOverlayIcon] && item.hasOwnIcon) add(kOverlayIcon, kOwnIcon, 255);
    if (switches[kOverlayMetadata] && item.hasMetadata) add(kOverlayMetadata, kIconMetadata, dim);
    // The tagged switch governs both boxes; the untagged switch merely adds the empty one.
    // Excluded files get neither.
    if (switches[kOverlayTagged] && item.isFile && !item.excluded) {
        if (item.tagged)
            add(kOverlayTagged, kIconTagged, 255);
        else if (switches[kOverlayUnTagged])
            add(kOverlayTagged, kIconUnTagged, 255);
    }
    if (switches[kOverlayDeveloped] && item.developed) add(kOverlayDeveloped, kIconDeveloped, 255);
    if (switches[kOverlayEdited] && item.edited) add(kOverlayEdited, kIconEdited, 255);
    if (switches[kOverlayAutoRotate] && item.isFile && item.rotationPending)
        add(kOverlayAutoRotate, item.rotationShownOnly ? kIconRotateShown : kIconRotateWritten, 255);
    return out;
}

// Returns the switch number of the first matching spot, or -1. Apart from the tag, the item's
// state plays no part: a category spot is hit even where the item has no category picture.
int HitOverlay(const OverlayHotSpots& spots, const OverlaySwitches& switches, POINT origin, POINT point,
               bool pictureStyle, bool tagged) {
    if (!AnyOverlayOn(switches) || !pictureStyle) return -1;
    for (int i = 0; i < kClickableSpots; ++i) {
        const OverlayHotSpot& spot = spots[size_t(i)];
        if (!switches[size_t(spot.overlaySwitch)]) continue;
        if (!RectContains(RectOffset(spot.rect, origin.x, origin.y), point)) continue;
        // The tag spot takes clicks only while its box is shown.
        if (spot.overlaySwitch == kOverlayTagged && !TagSpotVisible(switches, tagged)) continue;
        return spot.overlaySwitch;
    }
    return -1;
}

// Tagging and rotating work on a row that is not selected; a click on another overlay is forwarded
// only for a selected row.
bool IsOverlayHitForwarded(int overlaySwitch, bool rowSelected) {
    if (overlaySwitch < 0) return false;
    return overlaySwitch == kOverlayTagged || overlaySwitch == kOverlayAutoRotate || rowSelected;
}

bool IsTagBoxDoubleClick(const OverlayHotSpots& spots, const OverlaySwitches& switches, POINT origin, POINT point,
                         bool pictureStyle, bool tagged) {
    if (!AnyOverlayOn(switches)) return false;
    const OverlayHotSpot* spot = FindHotSpot(spots, kOverlayTagged);
    if (!RectContains(RectOffset(spot->rect, origin.x, origin.y), point)) return false;
    // The item's state picks the switch to ask: a tagged item needs the tagged one, an untagged
    // item the untagged one.
    return pictureStyle && switches[tagged ? kOverlayTagged : kOverlayUnTagged];
}

InfoTipChoice ChooseInfoTip(bool itemExists, bool isFolder, bool showTextTips, bool showTipThumbs,
                            bool thumbnailStyle, int thumbWidth) {
    InfoTipChoice choice;
    if (!itemExists) return choice;
    // With thumbnails in the list, a picture in the tip is worthwhile only while those are
    // narrower than the limit.
    const bool pictureWanted = showTipThumbs && (!thumbnailStyle || thumbWidth < kTipPictureMaxThumbWidth);
    // A folder has no picture of its own to show.
    if (isFolder) {
        choice.show = showTextTips;
        return choice;
    }
    choice.picture = pictureWanted;
    choice.show = showTextTips || pictureWanted;
    return choice;
}
