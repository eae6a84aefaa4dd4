// The small image viewer's rules without its windows: its own 20 zoom steps and the steps from a
// zoom, the zoom that fits a picture into the work area, the frame's rectangle around a picture,
// its caption, and which of its commands are enabled.
#pragma once

#include <array>
#include <string>

#include "Win/WinTypes.h"

// The frame's zoom steps, in percent (the viewer's and the comparison window's 23 steps are
// another table).
inline constexpr std::array<int, 20> kImageViewZoomSteps = {5,   10,   15,   20,   30,   50,   70,
                                                            100, 150,  200,  300,  500,  700,  1000,
                                                            1500, 2000, 3000, 5000, 7000, 10000};
inline constexpr int kImageViewMaxZoom = 10000;
// The tool bar's height above the picture.
inline constexpr int kImageViewToolBarHeight = 30;
inline constexpr int kImageViewMinFrameWidth = 200;
inline constexpr int kImageViewMaxSide = 32000;
inline constexpr size_t kImageViewCaptionLimit = 300;

// The first step above `percent`, 10000 at the top.
int ImageViewZoomIn(int percent);
// The search from the top for a step below `percent` stops at 15: 15 % and below go to 5 %.
int ImageViewZoomOut(int percent);

// What the fit reads of the screen: the work area's size, the frame's border and caption sizes.
struct ImageViewScreen {
    int workWidth = 0, workHeight = 0;
    int frameX = 0, frameY = 0, caption = 0;
};
// The zoom in percent that fits a picture of the file's size into the work area, from 1 to
// 10000, held at 100 where shrinking or enlarging is not allowed; 0 for a picture without a side.
int ImageViewFitZoom(int fileWidth, int fileHeight, const ImageViewScreen& screen, bool shrink, bool enlarge);

// The frame's rectangle around a picture of the file's size at `zoom` (1.0 = 100 %): the picture
// and the tool bar with the frame's decoration (`decoration`: the window's size less its client
// area's), at least 200 wide, centred where the frame stood (`placement`, relative to the work
// area's corner as a window placement is) and kept inside `work` (in screen coordinates).
RECT ImageViewFrameRect(int fileWidth, int fileHeight, double zoom, const RECT& work, const RECT& placement,
                        SIZE decoration);

// "<title> - <description>[ [page/pages]] @ <zoom>%", at most 300 characters; the page part for
// a picture of several pages that is no animation, and "<title> - " alone without a picture.
std::wstring ImageViewCaption(const std::wstring& title, bool hasImage, const std::wstring& description, int pages,
                              int currentPage, bool animated, int zoomPercent);

struct ImageViewCommands {
    bool previousImage = false, nextImage = false, previousPage = false, nextPage = false;
};
ImageViewCommands ImageViewCommandsEnabled(int index, int count, int pages, int currentPage, bool animated);
