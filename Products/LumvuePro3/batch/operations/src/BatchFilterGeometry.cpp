#include "BatchOperations/BatchFilterGeometry.h"

#include <algorithm>
#include <cmath>

#include "BatchOperations/BatchCrop.h"
#include "BatchOperations/BatchProResize.h"
#include "BatchOperations/BatchProRotate.h"
#include "Develop/FreeAngleRotate.h"
#include "Develop/Resample.h"
#include "ImageLib/DIBManager.h"
#include "ImageOps/CanvasOps.h"
#include "ImageOps/GeometryOps.h"
#include "Win/MulDiv.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct PointD {
    double x, y;
};

// Half away from zero, as every corner and turn of the rotation is rounded.
LONG RoundAway(double value) { return LONG(value < 0 ? value - 0.5 : value + 0.5); }

// Where the line from the centre through `corner` crosses the edge a → b, truncated toward zero;
// nothing when they run parallel or meet only at the centre or at the corner itself.
std::optional<POINT> CrossDiagonal(const POINT& corner, const POINT& a, const POINT& b) {
    const double dx1 = corner.x, dy1 = corner.y;
    const double dx2 = b.x - a.x, dy2 = b.y - a.y;
    const double denominator = dy1 * dx2 - dx1 * dy2;
    if (denominator == 0) return std::nullopt;
    const double t = (a.y * dx2 - a.x * dy2) / denominator;
    if (t == 0 || t == 1) return std::nullopt;
    return POINT{LONG(t * dx1), LONG(t * dy1)};
}

// The turn of a record: its angle reduced to one turn, and the same angle counted the other way
// round, which is the one the inner rectangle and the quarter test use.
struct Turn {
    double rotation;  // degrees handed to the rotation, 0 ≤ rotation < 360
    double counter;   // 360 − angle, 0 ≤ counter < 360
    bool quarter;     // a whole number of quarter turns, within a hundredth of a degree
    int32_t quarterAngle() const { return int32_t(RoundAway(rotation)) % 360; }
    // A turn between 45° and 135° (or 225° and 315°) is measured as a quarter turn less of the
    // picture with its sides swapped, so the inner rectangle comes from an angle below 45°.
    bool measuredSwapped() const {
        return (counter > 45 && counter < 135) || (counter > 225 && counter < 315);
    }
};

Turn TurnOf(const CBatchProRotate& rotate) {
    const double angle = rotate.GetAngleInTurn();
    Turn turn;
    turn.rotation = std::fmod(angle + 360, 360);
    turn.counter = std::fmod(360 - angle, 360);
    turn.quarter = std::fabs(std::fmod(turn.counter, 90)) < 0.01;
    return turn;
}

// The crop of a free turn of a width × height picture into a W × H canvas, when it is worth
// making: more than 2 × 2 pixels and wholly inside the canvas.
std::optional<RECT> AutomaticCrop(int32_t width, int32_t height, SIZE canvas, const Turn& turn) {
    double angle = turn.counter;
    if (turn.measuredSwapped()) {
        std::swap(width, height);
        angle -= 90;
    }
    const std::optional<RECT> rect = InnerRectOfRotation(width, height, canvas.cx, canvas.cy, angle);
    if (!rect || rect->right - rect->left <= 2 || rect->bottom - rect->top <= 2 || rect->left < 0 || rect->top < 0 ||
        rect->right > canvas.cx || rect->bottom > canvas.cy)
        return std::nullopt;
    return rect;
}

}  // namespace

bool IsWorkableImageSize(int64_t width, int64_t height) {
    constexpr int64_t kMaxSide = 65535;
    return width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide &&
           uint64_t(width) * uint64_t(height) * 8 <= kMaxDibImageBytes;
}

std::optional<RECT> InnerRectOfRotation(int32_t width, int32_t height, int32_t canvasWidth, int32_t canvasHeight,
                                        double angle) {
    if (width < 1 || height < 1 || canvasWidth < 1 || canvasHeight < 1 || !std::isfinite(angle))
        return std::nullopt;
    // Corners relative to the centre pixel, as the rotation places them.
    const LONG f = -((width + 1) / 2), r = width + f - 1;
    const LONG g = -((height + 1) / 2), s = height + g - 1;
    const POINT corners[4] = {{f, g}, {r, g}, {f, s}, {r, s}};

    if (angle < 0) angle += 360;
    if (angle > 360) angle = std::fmod(angle, 360);
    if (angle > 180 && angle < 270)
        angle -= 180;
    else if (angle > 90 && angle < 180)
        angle += 180;
    const bool clockwise = angle > 0 && angle < 90;
    if (!clockwise && !(angle > 270)) return RECT{0, 0, canvasWidth, canvasHeight};
    if (!clockwise) angle -= 360;

    const double radians = angle * kPi / 180;
    POINT turned[4];
    for (int i = 0; i < 4; ++i) {
        const double x = corners[i].x, y = corners[i].y;
        const double radius = std::sqrt(x * x + y * y), direction = std::atan2(y, x) + radians;
        turned[i] = POINT{RoundAway(radius * std::cos(direction)), RoundAway(radius * std::sin(direction))};
    }
    // The turned edge each diagonal leaves the turned picture through: corners 1 to 4 are
    // top left, top right, bottom left, bottom right.
    static constexpr int kClockwiseEdges[4][2] = {{2, 0}, {0, 1}, {2, 3}, {1, 3}};
    static constexpr int kCounterEdges[4][2] = {{0, 1}, {1, 3}, {0, 2}, {2, 3}};
    const auto& edges = clockwise ? kClockwiseEdges : kCounterEdges;
    POINT cut[4];
    for (int i = 0; i < 4; ++i) {
        const std::optional<POINT> point = CrossDiagonal(corners[i], turned[edges[i][0]], turned[edges[i][1]]);
        if (!point) return std::nullopt;
        cut[i] = *point;
    }
    const LONG dx = (canvasWidth + 1) / 2, dy = (canvasHeight + 1) / 2;
    const RECT rect{std::max(cut[0].x, cut[2].x) + dx, std::max(cut[0].y, cut[1].y) + dy,
                    std::min(cut[1].x, cut[3].x) + dx, std::min(cut[2].y, cut[3].y) + dy};
    if (rect.right <= rect.left || rect.bottom <= rect.top) return std::nullopt;
    return rect;
}

int32_t CBatchFilterRotate::Apply(const CDIBPtr& source, CDIBPtr& target, int32_t, int32_t, int32_t, int32_t,
                                  int32_t, const SIZE*, PixelProgressFunc progress, void* progressContext,
                                  CBatchProOperation* settings, DirEntryRefCountPtr, const CBrowserOptions*) {
    const auto* rotate = dynamic_cast<const CBatchProRotate*>(settings);
    if (source.IsNull() || !source->GetBits() || !rotate) return 0;
    const CDIBManagerPtr manager = GetDIBManager();
    if (!manager) return 0;
    if (rotate->GetOption() == CBatchProRotate::kNoRotation) {
        target = manager->CopyDIB(source);
        return target.IsNull() ? 0 : 1;
    }
    const Turn turn = TurnOf(*rotate);
    if (turn.quarter) {
        CImagePtr turned;
        RotateDIB(turned, source, turn.quarterAngle(), progress, progressContext);
        target = turned.GetDIB();
        return target.IsNull() ? 0 : 1;
    }

    const SIZE canvas = GetRotatedSize(source->GetWidth(), source->GetHeight(), turn.rotation);
    if (!IsWorkableImageSize(canvas.cx, canvas.cy)) return 0;
    // The rotation works on RGB only: 16-bit grey turns as 48-bit RGB, any other format as
    // 24-bit, and the result goes back to the source's format.
    const int32_t format = source->GetPixelFormat();
    CImagePtr working;
    ToWorkingFormat(working, source, progress, progressContext);
    if (working.IsNull()) return 0;
    CFreeAngleRotateParams params;
    params.angle = turn.rotation;
    params.background = rotate->GetBackgroundColor();
    params.progressFunc = progress;
    params.progressData = progressContext;
    CFreeAngleRotate filter;
    CDIBPtr turned = filter.Run(working.GetDIB(), params);
    if (turned.IsNull()) return 0;
    if (turned->GetPixelFormat() != format) {
        CImagePtr converted;
        ConvertDIBFormat(converted, turned, format, progress, progressContext, source->GetPalette(),
                         source->GetNumColors());
        turned = converted.GetDIB();
        if (turned.IsNull() || turned->GetPixelFormat() != format) return 0;
    }
    if (rotate->GetAutomaticCropping()) {
        if (const std::optional<RECT> rect =
                AutomaticCrop(source->GetWidth(), source->GetHeight(), turned->GetSize(), turn)) {
            CImagePtr cropped;
            CropDIB(cropped, turned, *rect);
            turned = cropped.GetDIB();
        }
    }
    target = turned;
    return target.IsNull() ? 0 : 1;
}

SIZE CBatchFilterRotate::GetOutputSize(int32_t width, int32_t height, const CBatchProOperation* settings) const {
    const auto* rotate = dynamic_cast<const CBatchProRotate*>(settings);
    if (!rotate || rotate->GetOption() == CBatchProRotate::kNoRotation || width < 1 || height < 1)
        return SIZE{width, height};
    const Turn turn = TurnOf(*rotate);
    if (turn.quarter) {
        const int32_t quarter = turn.quarterAngle();
        return quarter == 90 || quarter == 270 ? SIZE{height, width} : SIZE{width, height};
    }
    const SIZE canvas = GetRotatedSize(width, height, turn.rotation);
    if (rotate->GetAutomaticCropping()) {
        if (const std::optional<RECT> rect = AutomaticCrop(width, height, canvas, turn))
            return SIZE{rect->right - rect->left, rect->bottom - rect->top};
    }
    return canvas;
}

int32_t CBatchFilterCrop::Apply(const CDIBPtr& source, CDIBPtr& target, int32_t, int32_t, int32_t, int32_t, int32_t,
                                const SIZE*, PixelProgressFunc, void*, CBatchProOperation* settings,
                                DirEntryRefCountPtr, const CBrowserOptions*) {
    const auto* crop = dynamic_cast<const CBatchCrop*>(settings);
    RECT rect{};
    if (source.IsNull() || !source->GetBits() || !crop ||
        !crop->GetCropRect(source->GetWidth(), source->GetHeight(), rect))
        return 0;
    CImagePtr cropped;
    CropDIB(cropped, source, rect);
    target = cropped.GetDIB();
    return target.IsNull() ? 0 : 1;
}

SIZE CBatchFilterCrop::GetOutputSize(int32_t width, int32_t height, const CBatchProOperation* settings) const {
    const auto* crop = dynamic_cast<const CBatchCrop*>(settings);
    RECT rect{};
    if (!crop || !crop->GetCropRect(width, height, rect)) return SIZE{width, height};
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

int32_t CBatchFilterResize::ResampleMethodOf(int32_t resampling) {
    return resampling >= CBatchProResize::kBox && resampling <= CBatchProResize::kVavirire
               ? resampling - CBatchProResize::kBox
               : CBatchProResize::kLanczos - CBatchProResize::kBox;
}

bool CBatchFilterResize::ResultSizes(const CBatchProResize& resize, int32_t referenceWidth, int32_t referenceHeight,
                                     const SIZE* boundingSize, SIZE& canvas, SIZE& picture) {
    if (!resize.GetTargetSize(referenceWidth, referenceHeight, &canvas, &picture)) return false;
    if (boundingSize && (canvas.cx > boundingSize->cx || canvas.cy > boundingSize->cy)) {
        if (boundingSize->cx < 1 || boundingSize->cy < 1) return false;
        // The canvas keeps its proportions; the side that meets the box first decides.
        SIZE fitted = *boundingSize;
        if (int64_t(canvas.cx) * boundingSize->cy > int64_t(canvas.cy) * boundingSize->cx)
            fitted.cy = MulDiv(canvas.cy, boundingSize->cx, canvas.cx);
        else
            fitted.cx = MulDiv(canvas.cx, boundingSize->cy, canvas.cy);
        picture = SIZE{MulDiv(picture.cx, fitted.cx, canvas.cx), MulDiv(picture.cy, fitted.cy, canvas.cy)};
        canvas = fitted;
    }
    // MulDiv's -1 (an overflow) and a side of 0 fail here with every other size no image has.
    return IsWorkableImageSize(canvas.cx, canvas.cy) && IsWorkableImageSize(picture.cx, picture.cy) &&
           picture.cx <= canvas.cx && picture.cy <= canvas.cy;
}

int32_t CBatchFilterResize::Apply(const CDIBPtr& source, CDIBPtr& target, int32_t, int32_t, int32_t,
                                  int32_t referenceWidth, int32_t referenceHeight, const SIZE* boundingSize,
                                  PixelProgressFunc progress, void* progressContext, CBatchProOperation* settings,
                                  DirEntryRefCountPtr, const CBrowserOptions*) {
    const auto* resize = dynamic_cast<const CBatchProResize*>(settings);
    SIZE canvas{}, picture{};
    if (source.IsNull() || !source->GetBits() || !resize ||
        !ResultSizes(*resize, referenceWidth, referenceHeight, boundingSize, canvas, picture))
        return 0;
    const int32_t method = ResampleMethodOf(resize->GetResampling());
    if (canvas.cx == picture.cx && canvas.cy == picture.cy) {
        CResampleParams params;
        params.width = canvas.cx;
        params.height = canvas.cy;
        params.method = method;
        params.progressFunc = progress;
        params.progressData = progressContext;
        CResample filter;
        target = filter.Run(source, params);
        return target.IsNull() ? 0 : 1;
    }
    // The bars share the spare pixels, the odd one going to the left and top.
    const int32_t left = (canvas.cx - picture.cx + 1) / 2, top = (canvas.cy - picture.cy + 1) / 2;
    CImagePtr placed;
    ResizeOntoCanvas(placed, source, canvas.cx, canvas.cy, left, top, left + picture.cx - 1, top + picture.cy - 1,
                     resize->GetBarColor(), method, progress, progressContext);
    target = placed.GetDIB();
    return target.IsNull() ? 0 : 1;
}

SIZE CBatchFilterResize::GetOutputSize(int32_t width, int32_t height, const CBatchProOperation* settings) const {
    const auto* resize = dynamic_cast<const CBatchProResize*>(settings);
    SIZE canvas{}, picture{};
    if (!resize || !resize->GetTargetSize(width, height, &canvas, &picture)) return SIZE{width, height};
    return canvas;
}
