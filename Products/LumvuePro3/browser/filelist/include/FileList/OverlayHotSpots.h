// The status icons drawn over a thumbnail's picture and the spots of them that take clicks:
// where each sits for a picture of W x H pixels, which icons an item shows and how opaque, which
// spot a click hits, whether a double click lands on the tag box, and whether an item's hover tip
// carries a picture. Rectangles are relative to the picture's top-left corner; the callers move
// them by the picture's origin in the list.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Win/WinTypes.h"

// The overlay switches of the thumbnail options, by number.
enum OverlaySwitch : int {
    kOverlayMetadata = 0,
    kOverlayCategory = 1,
    kOverlayAudio = 2,
    kOverlayRatings = 3,
    kOverlayIcon = 4,
    kOverlayOffline = 5,
    kOverlayExcluded = 6,
    kOverlayShortcut = 7,
    kOverlayTagged = 8,
    kOverlayUnTagged = 9,
    kOverlayAutoRotate = 10,
    kOverlayDeveloped = 11,
    kOverlayEdited = 12,
    kOverlaySwitchCount = 13,
};
using OverlaySwitches = std::array<bool, kOverlaySwitchCount>;
bool AnyOverlayOn(const OverlaySwitches& switches);

// The overlay pictures by number (0 to 16), in the order they are loaded, and their icon groups.
enum OverlayIcon : int {
    kIconRating1 = 0,  // to 4: ratings 1 to 5
    kIconMetadata = 5,
    kIconCategory = 6,
    kIconAudio = 7,
    kIconAudioPlaying = 8,
    kIconOffline = 9,
    kIconExcluded = 10,
    kIconTagged = 11,
    kIconUnTagged = 12,
    kIconRotateShown = 13,
    kIconRotateWritten = 14,
    kIconDeveloped = 15,
    kIconEdited = 16,
    kOverlayIconCount = 17,
};
inline constexpr unsigned kOverlayIconIds[kOverlayIconCount] = {2115, 2116, 2117,  2118,  2119,  2134,  2133,  2132, 2192,
                                                                4,    2427, 10658, 10657, 11025, 11014, 22021, 22022};
// The item's own small icon is drawn from the icon table, not from these.
inline constexpr int kOwnIcon = -1;

struct OverlayHotSpot {
    int overlaySwitch;
    RECT rect;
};
inline constexpr int kHotSpotCount = 11;
using OverlayHotSpots = std::array<OverlayHotSpot, kHotSpotCount>;
// The records in their fixed order (switches 6, 5, 1, 2, 3, 4, 0, 8, 10, 11, 12).
OverlayHotSpots LayoutHotSpots(int width, int height);
// The record of a switch; null for the shortcut and untagged switches, which have none.
const OverlayHotSpot* FindHotSpot(const OverlayHotSpots& spots, int overlaySwitch);

// What the overlays ask of one item.
struct OverlayItemState {
    bool offline = false;
    bool excluded = false;
    bool hasCategories = false;
    bool hasAudio = false;
    bool playingAudio = false;  // the frame plays this item's annotation
    int rating = 0;
    bool hasOwnIcon = false;  // the item's icon query answers
    bool hasMetadata = false;
    bool isFile = false;
    bool tagged = false;
    bool developed = false;
    bool edited = false;
    bool rotationPending = false;
    // RAW, offline, no parent folder or on a CD-ROM: the turn is only shown, never written.
    bool rotationShownOnly = false;
};

// The alpha of the status icons of an item that is not drawn at full opacity.
inline constexpr uint8_t kDimmedOverlayAlpha = 150;

struct OverlayStamp {
    int icon;  // OverlayIcon, or kOwnIcon
    int x, y;  // relative to the picture
    uint8_t alpha;
};
// The icons of an item in drawing order; empty when every switch is off.
std::vector<OverlayStamp> PlanOverlays(const OverlayHotSpots& spots, const OverlaySwitches& switches,
                                       const OverlayItemState& item, bool fullOpacity);

// The switch of the hot spot a click at `point` hits (records 0 to 8, first hit wins), or -1.
// `pictureStyle`: the list shows thumbnails, tiles or thumbnails with details.
int HitOverlay(const OverlayHotSpots& spots, const OverlaySwitches& switches, POINT origin, POINT point,
               bool pictureStyle, bool tagged);
// Whether a hit on `overlaySwitch` goes to the frame: the tag and turn spots always, any spot of
// a selected row.
bool IsOverlayHitForwarded(int overlaySwitch, bool rowSelected);
// Whether a double click at `point` is the tag box's (the list then does not open the item).
bool IsTagBoxDoubleClick(const OverlayHotSpots& spots, const OverlaySwitches& switches, POINT origin, POINT point,
                         bool pictureStyle, bool tagged);

// Which hover tip an item gets.
struct InfoTipChoice {
    bool show = false;
    bool picture = false;
};
// Pictures are kept off in the thumbnail styles from this width on: the cell shows enough.
inline constexpr int kTipPictureMaxThumbWidth = 240;
InfoTipChoice ChooseInfoTip(bool itemExists, bool isFolder, bool showTextTips, bool showTipThumbs,
                            bool thumbnailStyle, int thumbWidth);
// The box the tip's picture is decoded for.
inline constexpr int kTipPictureBox = 320;
