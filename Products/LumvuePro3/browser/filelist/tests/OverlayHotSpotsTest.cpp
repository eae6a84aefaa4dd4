// Where the status icons of a thumbnail sit, which of them an item shows, what a click or a
// double click on them hits, and which hover tip an item gets.
#include <gtest/gtest.h>

#include <algorithm>

#include "FileList/OverlayHotSpots.h"

namespace OverlayHotSpotsTest_cpp {
namespace {
namespace {

OverlaySwitches AllOn() {
    OverlaySwitches s{};
    s.fill(true);
    return s;
}

// Everything not listed stays off, because the braces start the array with false. The numbers
// index the array unchecked, so they have to be valid switch numbers.
OverlaySwitches Only(std::initializer_list<int> on) {
    OverlaySwitches s{};
    for (int i : on) s[size_t(i)] = true;
    return s;
}

// The centre of a record's rectangle moved by the picture's origin.
POINT CentreOf(const OverlayHotSpots& spots, int overlaySwitch, POINT origin) {
    // FindHotSpot returns null for a switch that has no record, and the result is dereferenced at
    // once. Pass only switches that own a spot, so not kOverlayShortcut.
    const RECT& r = FindHotSpot(spots, overlaySwitch)->rect;
    return {origin.x + (r.left + r.right) / 2, origin.y + (r.top + r.bottom) / 2};
}

TEST(OverlayHotSpots, TableFollowsThePictureWidth) {
    const OverlayHotSpots spots = LayoutHotSpots(100, 75);
    // The switch number of each record, in table order. The order matters beyond this test: where
    // two spots share a place, the earlier record takes the click. A new record needs an entry
    // here, since the loop reads up to kHotSpotCount.
    const int order[] = {6, 5, 1, 2, 3, 4, 0, 8, 10, 11, 12};
    for (int i = 0; i < kHotSpotCount; ++i) EXPECT_EQ(spots[size_t(i)].overlaySwitch, order[i]) << i;
    // B = 20 and X = 4: the top row at 4, 4, 24, 44, 64 and 84, 16 pixels square from y 3.
    const int lefts[] = {4, 4, 24, 44, 64, 84};
    // The first two records share the left edge 4, so they cover the same square. From there the
    // spots step by B: 4, 24, 44, 64, 84.
    for (int i = 0; i < 6; ++i) {
        const RECT& r = spots[size_t(i)].rect;
        EXPECT_EQ(r.left, lefts[i]) << i;
        EXPECT_EQ(r.right - r.left, 16);
        EXPECT_EQ(r.top, 3);
        EXPECT_EQ(r.bottom, 19);
    }
    // The bottom row sits at H - 20.
    for (int i = 6; i < kHotSpotCount; ++i) {
        // With a height of 75 this is 75 - 20 = 55, and 16 pixels further down is 71.
        EXPECT_EQ(spots[size_t(i)].rect.top, 55) << i;
        EXPECT_EQ(spots[size_t(i)].rect.bottom, 71) << i;
    }
    EXPECT_EQ(FindHotSpot(spots, kOverlayTagged)->rect.left, 80);
    EXPECT_EQ(FindHotSpot(spots, kOverlayAutoRotate)->rect.left, 4);
    EXPECT_EQ(FindHotSpot(spots, kOverlayMetadata)->rect.left, 64);
    // Not every switch has a place on the picture, so callers have to be ready for null.
    EXPECT_EQ(FindHotSpot(spots, kOverlayShortcut), nullptr);

    // Below 80 pixels B - 16 is negative or small and X is 2.
    for (int width : {79, 60, 10, 0}) EXPECT_EQ(LayoutHotSpots(width, 60)[0].rect.left, 2) << width;
    // The tested widths fit X = 2 + (B - 16) / 2 with B a fifth of the width and 2 as the least:
    // 100 gives 2 + 4 / 2 = 4, and 200 gives 2 + 24 / 2 = 14.
    EXPECT_EQ(LayoutHotSpots(200, 150)[0].rect.left, 14);
}

TEST(OverlayHotSpots, ClicksHitOnlyShownSpotsInPictureStyles) {
    const OverlayHotSpots spots = LayoutHotSpots(100, 100);
    // An origin away from 0, 0 makes a hit test that forgets to move the spots fail. The tag spot,
    // for example, spans y 80 to 96 in the picture, so its centre is clicked at 88 + 30 = 118.
    const POINT origin{40, 30};
    const POINT rating = CentreOf(spots, kOverlayRatings, origin);
    const POINT tag = CentreOf(spots, kOverlayTagged, origin);
    // A click needs a picture style, the spot's own switch and a point inside the moved rectangle.
    // The tag spot of an untagged item also needs kOverlayUnTagged, yet the answer is still
    // kOverlayTagged, so the caller gets one value for both states. A miss is -1.
    struct Case {
        const char* name;
        OverlaySwitches switches;
        POINT point;
        bool pictureStyle;
        bool tagged;
        int expected;
    } cases[] = {
        {"every switch off", OverlaySwitches{}, rating, true, false, -1},
        {"rating spot", AllOn(), rating, true, false, kOverlayRatings},
        {"rating spot, its switch off", Only({kOverlayTagged}), rating, true, false, -1},
        {"details style", AllOn(), rating, false, false, -1},
        {"untagged, switch 9 off", Only({kOverlayTagged}), tag, true, false, -1},
        {"untagged, switch 9 on", Only({kOverlayTagged, kOverlayUnTagged}), tag, true, false, kOverlayTagged},
        {"tagged, switch 9 off", Only({kOverlayTagged}), tag, true, true, kOverlayTagged},
        {"outside every spot", AllOn(), {origin.x + 50, origin.y + 50}, true, true, -1},
        {"spot without the origin", AllOn(), {rating.x - origin.x, rating.y - origin.y}, true, true, -1},
        // Excluded and offline share a place: the first record wins.
        {"shared place", AllOn(), CentreOf(spots, kOverlayOffline, origin), true, false, kOverlayExcluded},
        // Developed and edited (records 9, 10) draw but take no clicks.
        {"developed spot", Only({kOverlayDeveloped}), CentreOf(spots, kOverlayDeveloped, origin), true, false, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitOverlay(spots, c.switches, origin, c.point, c.pictureStyle, c.tagged), c.expected) << c.name;

    // The rating spot reaches the frame only on a selected row; tag and turn spots always.
    EXPECT_FALSE(IsOverlayHitForwarded(kOverlayRatings, false));
    EXPECT_TRUE(IsOverlayHitForwarded(kOverlayRatings, true));
    EXPECT_TRUE(IsOverlayHitForwarded(kOverlayTagged, false));
    EXPECT_TRUE(IsOverlayHitForwarded(kOverlayAutoRotate, false));
    // A miss can be handed on as it is: -1 is not forwarded, even on a selected row.
    EXPECT_FALSE(IsOverlayHitForwarded(-1, true));
}

TEST(OverlayHotSpots, TagBoxDoubleClick) {
    const OverlayHotSpots spots = LayoutHotSpots(120, 90);
    const POINT origin{7, 9};
    const POINT tag = CentreOf(spots, kOverlayTagged, origin);
    // The last argument decides which switch counts: with true it is kOverlayTagged, with false
    // kOverlayUnTagged. The lines below swap one of the two at a time to show that the other
    // switch does not stand in.
    EXPECT_TRUE(IsTagBoxDoubleClick(spots, Only({kOverlayTagged}), origin, tag, true, true));
    EXPECT_FALSE(IsTagBoxDoubleClick(spots, Only({kOverlayRatings}), origin, tag, true, true));
    EXPECT_FALSE(IsTagBoxDoubleClick(spots, Only({kOverlayTagged}), origin, tag, true, false));
    EXPECT_TRUE(IsTagBoxDoubleClick(spots, Only({kOverlayUnTagged}), origin, tag, true, false));
    EXPECT_FALSE(IsTagBoxDoubleClick(spots, AllOn(), origin, tag, false, true));
    // Even with every switch on the point has to be in the box; 20 pixels left of its centre is
    // already outside.
    EXPECT_FALSE(IsTagBoxDoubleClick(spots, AllOn(), origin, {tag.x - 20, tag.y}, true, true));
    EXPECT_FALSE(IsTagBoxDoubleClick(spots, OverlaySwitches{}, origin, tag, true, true));
}

TEST(OverlayHotSpots, PlanOrderOpacityAndTurnIcon) {
    const OverlayHotSpots spots = LayoutHotSpots(100, 100);
    OverlayItemState item;
    // Nearly every state is set at once, so the plan below shows both the drawing order and which
    // icon gives way to another.
    item.offline = item.excluded = item.hasCategories = item.hasAudio = item.hasOwnIcon = item.hasMetadata = true;
    item.rating = 4;
    item.isFile = true;
    item.developed = item.edited = item.rotationPending = true;
    // The switches gate everything: an item with all these states still plans no stamp when they
    // are off.
    EXPECT_TRUE(PlanOverlays(spots, OverlaySwitches{}, item, true).empty());

    const std::vector<OverlayStamp> dim = PlanOverlays(spots, AllOn(), item, false);
    // Comparing the icons as one sequence catches a changed order as well as a lost or extra
    // stamp. The rating of 4 appears as kIconRating1 + 3, because the rating icons follow each
    // other from 1.
    const std::vector<int> icons = [&] {
        std::vector<int> out;
        for (const OverlayStamp& s : dim) out.push_back(s.icon);
        return out;
    }();
    // Excluded hides the tag box; a JPEG's pending turn can be written (14).
    EXPECT_EQ(icons, (std::vector<int>{kIconOffline, kIconExcluded, kIconCategory, kIconAudio, kIconRating1 + 3,
                                        kOwnIcon, kIconMetadata, kIconDeveloped, kIconEdited, kIconRotateWritten}));
    for (const OverlayStamp& s : dim) {
        // The last argument of PlanOverlays dims only part of the icons. With false, these four
        // stay at 255 while the others drop to 150; with true, all of them are at 255.
        const bool alwaysOpaque = s.icon == kOwnIcon || s.icon == kIconDeveloped || s.icon == kIconEdited ||
                                  s.icon == kIconRotateWritten;
        EXPECT_EQ(s.alpha, alwaysOpaque ? 255 : 150) << s.icon;
    }
    for (const OverlayStamp& s : PlanOverlays(spots, AllOn(), item, true)) EXPECT_EQ(s.alpha, 255) << s.icon;

    // A RAW file (or offline, parentless, on a CD-ROM) only shows its turn.
    item.rotationShownOnly = true;
    // With one switch on, the turn icon is the only stamp. Using at() makes an empty plan throw
    // and fail the test, where plain indexing would read past the end.
    EXPECT_EQ(PlanOverlays(spots, Only({kOverlayAutoRotate}), item, true).at(0).icon, kIconRotateShown);
    // The stamp stands at its record's corner.
    const OverlayStamp turn = PlanOverlays(spots, Only({kOverlayAutoRotate}), item, true).at(0);
    // The corner follows from the 100 x 100 picture: X is 4 at this width, and the bottom row
    // starts at 100 - 20 = 80. The plan uses no origin, so the caller has to add the picture's
    // own.
    EXPECT_EQ(turn.x, 4);
    EXPECT_EQ(turn.y, 80);

    OverlayItemState file;
    file.isFile = true;
    // An untagged file gets the empty tag box only with both switches on. With kOverlayTagged
    // alone the next line expects no stamp, and once the file is tagged that switch is enough.
    EXPECT_EQ(PlanOverlays(spots, Only({kOverlayTagged, kOverlayUnTagged}), file, true).at(0).icon, kIconUnTagged);
    EXPECT_TRUE(PlanOverlays(spots, Only({kOverlayTagged}), file, true).empty());
    file.tagged = true;
    EXPECT_EQ(PlanOverlays(spots, Only({kOverlayTagged}), file, true).at(0).icon, kIconTagged);
    // Ratings outside 1 to 5 have no picture; audio being played has its own.
    file.rating = 9;
    file.hasAudio = file.playingAudio = true;
    const std::vector<OverlayStamp> audio = PlanOverlays(spots, Only({kOverlayRatings, kOverlayAudio}), file, true);
    // Both switches are on, but the rating of 9 adds nothing, so only the audio stamp is left. The
    // assert also protects the access to audio[0].
    ASSERT_EQ(audio.size(), 1u);
    EXPECT_EQ(audio[0].icon, kIconAudioPlaying);
}

TEST(OverlayHotSpots, TipChoice) {
    // The rows agree with two rules. A picture needs an existing item that is no folder, thumbs on
    // and, in a thumbnail style, a width below 240: 239 passes and 240 does not, while the details
    // style has no such limit. A tip is shown for an existing item when text is on or a picture is
    // allowed.
    struct Case {
        const char* name;
        bool exists, folder, text, thumbs, thumbnailStyle;
        int width;
        bool show, picture;
    } cases[] = {
        {"no item", false, false, true, true, true, 100, false, false},
        {"folder gives a text tip only", true, true, true, true, true, 100, true, false},
        {"folder without text tips", true, true, false, true, true, 100, false, false},
        {"width 240 in a thumbnail style", true, false, false, true, true, 240, false, false},
        {"width 239 in a thumbnail style", true, false, false, true, true, 239, true, true},
        {"width 240 in the details style", true, false, false, true, false, 240, true, true},
        {"text only", true, false, true, false, true, 100, true, false},
        {"neither", true, false, false, false, false, 100, false, false},
    };
    for (const Case& c : cases) {
        const InfoTipChoice choice = ChooseInfoTip(c.exists, c.folder, c.text, c.thumbs, c.thumbnailStyle, c.width);
        EXPECT_EQ(choice.show, c.show) << c.name;
        // Checked for hidden tips too, so a choice with show false must also report no picture.
        EXPECT_EQ(choice.picture, c.picture) << c.name;
    }
}

}  // namespace
}  // namespace
}  // namespace OverlayHotSpotsTest_cpp
