// What the red-eye tool decides without a window: whose a press is, when a move becomes a drag
// that draws a new box, when a release is a click, what a release does, and how a detected eye's
// rectangle is kept to the part of the image the user sees. Client points are window pixels,
// rectangles exclude right and bottom.
#pragma once

#include "Foundation/BitmapTypes.h"
#include "ImageLib/DIB.h"

// Presses this close to the box (client pixels) belong to the layer frame: its handles stand out
// that far.
inline constexpr int kRedEyeBoxReach = 8;
// A move this far from the press on either axis draws a new box.
inline constexpr int kRedEyeDragDistance = 4;
// A release at most this far from the press on both axes is a click.
inline constexpr int kRedEyeClickSlack = 3;

// Whether a press at `press` falls on the box (its client rectangle grown by kRedEyeBoxReach), so
// that the layer controller moves or resizes the box rather than the tool taking it.
bool IsRedEyeBoxPress(const RECT& boxClient, POINT press);
bool IsRedEyeDrag(POINT press, POINT now);
bool IsRedEyeClick(POINT press, POINT release);

// Each edge outside `visible` becomes that edge of `visible`.
RECT ClipToVisible(RECT rect, const RECT& visible);

// What a release does once a press outside the box was recorded.
struct RedEyeRelease {
    bool askLocator = false;  // ask for the eye under the press point
    bool moveBox = false;     // the box takes the detected eye's rectangle
    bool apply = false;       // the correction is applied
    bool nothingFound = false;  // the user is told that the click found no eye
    friend bool operator==(const RedEyeRelease&, const RedEyeRelease&) = default;
};
// Asked twice: first with `found` unknown (false) to learn whether to ask the locator, then with
// its answer. A click with detection on applies only where an eye was found, so that a click
// beside a corrected eye does not correct it again; a click with detection off, or the end of a
// drag that drew a new box, applies at the box.
RedEyeRelease DecideRedEyeRelease(bool click, bool autoDetect, bool insideVisible, bool found);

// The outline stands this far inside the box's edge, clear of the layer frame drawn on the edge.
inline constexpr int kRedEyeOutlineInset = 3;
// A box layer's pictures at the box's size (the red-eye box; the watermark before it has a
// picture): black and wholly transparent, or with `outline` a
// one-pixel ring of `colour` (0x00BBGGRR), kRedEyeOutlineInset inside the edge (less in a small
// box), that the mask lets through. False without a positive size or memory.
bool MakeBoxLayerImages(int width, int height, bool outline, COLORREF colour, CDIBPtr& image, CDIBPtr& mask);
