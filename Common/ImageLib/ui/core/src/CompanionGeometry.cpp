/*
 * Stateless arithmetic for two companion displays of a view: a lens that magnifies the file around
 * a point, and a survey picture with a frame around the visible part. For the lens, FilePointUnder
 * turns a view point into a file point, ComputeLensPart cuts matching source and destination
 * rectangles around a centre, and ChooseLensDrawing picks a drawing from their sizes. For the
 * survey, ComputeVisiblePart gives fractions of the whole scrollable area, which SurveyFrame
 * scales to the survey client and SurveyPointToScroll turns back into a scroll position.
 */
#include "ImageViewCore/CompanionGeometry.h"

#include <algorithm>
#include <cstdint>

double LensScale(double magnification, double viewZoom, bool applyViewZoom) {
    return magnification * (applyViewZoom ? viewZoom : 1.0);
}

POINT FilePointUnder(POINT scroll, double zoom, int x, int y) {
    if (zoom <= 0)
        return POINT{};
    // The quotients are added before truncation: scroll 5 and x 5 at zoom 2 give 2.5 + 2.5 = 5,
    // where truncating each first would give 4.
    return POINT{static_cast<LONG>(scroll.x / zoom + x / zoom), static_cast<LONG>(scroll.y / zoom + y / zoom)};
}

namespace {

// One axis of the lens: source start and length in file pixels, destination start and length.
void LensAxis(LONG centre, LONG lens, double scale, LONG page, LONG& srcStart, LONG& srcLength, LONG& dstStart,
              LONG& dstLength) {
    // A very large scale would truncate to zero, so at least one file pixel is shown. With lens
    // 200, scale 2, page 1000 and centre 980, the length is 100 and the start 930, which is pulled
    // back to 900 to end at the page edge.
    srcLength = std::max<LONG>(1, static_cast<LONG>(lens / scale));
    srcStart = std::max<LONG>(0, centre - srcLength / 2);
    if (srcStart + srcLength > page)
        srcStart = std::max<LONG>(0, page - srcLength);
    dstStart = 0;
    dstLength = lens;
    // A page smaller than the lens is shown whole and centred: page 60 at scale 2 fills 120 of 200
    // lens pixels, starting at 40.
    if (srcLength > page) {
        srcLength = page;
        dstLength = static_cast<LONG>(page * scale + 0.5);
        dstStart = std::max<LONG>(0, (lens - dstLength) / 2);
    }
}

}  // namespace

LensPart ComputeLensPart(POINT centre, SIZE lens, double scale, SIZE page) {
    LensPart part;
    if (scale <= 0)
        return part;
    LONG sx, sw, dx, dw, sy, sh, dy, dh;
    LensAxis(centre.x, lens.cx, scale, page.cx, sx, sw, dx, dw);
    LensAxis(centre.y, lens.cy, scale, page.cy, sy, sh, dy, dh);
    part.source = RECT{sx, sy, sx + sw, sy + sh};
    part.dest = RECT{dx, dy, dx + dw, dy + dh};
    return part;
}

LensDrawing ChooseLensDrawing(const LensPart& part, double scale, int smoothing) {
    const LONG dw = part.dest.right - part.dest.left, dh = part.dest.bottom - part.dest.top;
    const LONG sw = part.source.right - part.source.left, sh = part.source.bottom - part.source.top;
    if (dw < sw || dh < sh)
        return LensDrawing::Stretch;
    if (scale > 1.2 && smoothing == 2)
        return LensDrawing::InterpolateA;
    if (scale > 1.2 && smoothing == 1)
        return LensDrawing::InterpolateB;
    return LensDrawing::Replicate;
}

VisiblePart ComputeVisiblePart(SIZE viewClient, POINT scroll, POINT scrollLimit) {
    // The scroll limit is the part of the picture that overflows the client, so the sum is its
    // full extent. Client 400, limit 400 and scroll 200 give the fractions 0.25 to 0.75.
    const double tw = viewClient.cx + scrollLimit.x, th = viewClient.cy + scrollLimit.y;
    if (tw <= 0 || th <= 0)
        return VisiblePart{};
    VisiblePart part;
    part.left = scroll.x / tw;
    part.top = scroll.y / th;
    part.right = part.left + viewClient.cx / tw;
    part.bottom = part.top + viewClient.cy / th;
    return part;
}

RECT SurveyFrame(const VisiblePart& part, SIZE client) {
    return RECT{static_cast<LONG>(client.cx * part.left), static_cast<LONG>(client.cy * part.top),
                static_cast<LONG>(client.cx * part.right), static_cast<LONG>(client.cy * part.bottom)};
}

POINT SurveyPointToScroll(const VisiblePart& part, SIZE client, SIZE viewClient, POINT scrollLimit, int x, int y) {
    if (client.cx <= 0 || client.cy <= 0)
        return POINT{};
    // The frame's top-left, never left of or above the picture (the view clamps the far side).
    const double fx = std::max<double>(0, x - static_cast<LONG>((part.right - part.left) * client.cx * 0.5));
    const double fy = std::max<double>(0, y - static_cast<LONG>((part.bottom - part.top) * client.cy * 0.5));
    const double tw = viewClient.cx + scrollLimit.x, th = viewClient.cy + scrollLimit.y;
    // The clicked point becomes the centre of the frame. With fractions 0.25 to 0.75, survey width
    // 200 and a full extent of 800, x = 100 gives a frame start of 50 and a scroll of 200.
    return POINT{static_cast<LONG>(fx / client.cx * tw), static_cast<LONG>(fy / client.cy * th)};
}

SIZE KeepSurveyAspect(SIZE picture, SIZE proposed) {
    if (picture.cx < 1 || picture.cy < 1 || proposed.cy < 1)
        return proposed;
    const double a = double(picture.cx) / picture.cy;
    // Only the side that is too long shrinks: for a 2:1 picture, 300 x 100 becomes 200 x 100 and
    // 100 x 100 becomes 100 x 50.
    if (double(proposed.cx) / proposed.cy > a)
        return SIZE{static_cast<LONG>(a * proposed.cy), proposed.cy};
    return SIZE{proposed.cx, static_cast<LONG>(proposed.cx / a)};
}

SIZE SurveySizeForPicture(SIZE picture, SIZE client) {
    if (picture.cx < 1 || picture.cy < 1)
        return client;
    // The picture's longer side takes the client's longer side, whichever axis that was: a 100 x
    // 200 picture in a 300 x 100 client gives 150 x 300.
    const LONG c = std::max(client.cx, client.cy);
    const double a = double(picture.cx) / picture.cy;
    return picture.cx > picture.cy ? SIZE{c, static_cast<LONG>(c / a)} : SIZE{static_cast<LONG>(a * c), c};
}
