/*
 * Takes the red out of one pupil inside a rectangle of a 24- or 64-bit image. The entry points
 * pack strength, eye colour and pixel test into a Correction; Correct then has FindPupil choose a
 * component and blends the pixels in and around it while copying row by row. The two header-based
 * routines write into the caller's result buffer, whereas CorrectRedEyeDIB edits its own copy in
 * place. RedEyeRoutineHSL differs in its hue-based test and fixed eye colour.
 */
#include "Effects/RedEyeCorrection.h"

#include "Effects/RedEye.h"
#include "ImageLib/ColorSpace.h"
#include "ImageLib/DIBManager.h"
#include "RedEyePupil.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

struct Correction {
    double strength = 0;
    COLORREF eye = 0;
    // Decides which pixels FindPupil may take as pupil; the blending itself does not ask it.
    RedEyeTest test;
};

// An amount out of range counts as 50 rather than being clamped. The root lifts low amounts: 25
// gives 0.5.
double Strength(int amount) {
    if (amount < 0 || amount > 100)
        amount = 50;
    return std::sqrt(amount / 100.0);
}

// The share of the strength a window pixel gets: all of it in the pupil; for red-dominant pixels
// one and two pixels (Chebyshev) from it, two and one thirds scaled by their red-eye
// probability, so the pupil's blurred edge follows it and skin or iris barely moves; none
// elsewhere.
double Weight(const PupilSearch& search, const int rgb8[3], int u, int v) {
    if (search.InPupil(u, v))
        return 1;
    if (!IsRedDominant(rgb8[0], rgb8[1], rgb8[2]))
        return 0;
    const int w = search.Width(), h = search.window.bottom - search.window.top;
    // 3 means no pupil pixel within two pixels, and makes the factor below 0.
    int nearest = 3;
    for (int dv = -2; dv <= 2; ++dv)
        for (int du = -2; du <= 2; ++du) {
            const int a = u + du, b = v + dv;
            if (a >= 0 && a < w && b >= 0 && b < h && search.InPupil(a, b))
                nearest = std::min(nearest, std::max(std::abs(du), std::abs(dv)));
        }
    return (3 - nearest) / 3.0 * RedEyeProbability(rgb8[0] / 255.0, rgb8[1] / 255.0, rgb8[2] / 255.0);
}

// Red is first drawn towards the smaller of its half and the mean of green and blue, then all
// channels towards the eye colour. With t = 0.5 and eye (16, 16, 16), (200, 60, 40) first gets red
// 125 and ends as (71, 38, 28).
void Recolour(int rgb[3], double t, const int eye[3], int max) {
    double c[3] = {double(rgb[0]), double(rgb[1]), double(rgb[2])};
    c[0] += t * (std::min(c[0] / 2, (c[1] + c[2]) / 2) - c[0]);
    for (int k = 0; k < 3; ++k)
        rgb[k] = std::clamp(int(std::lround(c[k] + t * (eye[k] - c[k]))), 0, max);
}

// Copies `source` into `result` (unless they are one buffer) and corrects the rectangle.
bool Correct(const RawImage& source, const RawImage& result, RECT rect, const Correction& how,
             PixelProgressFunc progress, void* context) {
    const bool deep = source.bits == 64;
    rect.left = std::max<LONG>(rect.left, 0), rect.top = std::max<LONG>(rect.top, 0);
    rect.right = std::min<LONG>(rect.right, source.width), rect.bottom = std::min<LONG>(rect.bottom, source.height);
    PupilSearch search;
    // A rectangle that is empty after clipping leaves pupil at 0, and the image is only copied.
    if (rect.left < rect.right && rect.top < rect.bottom) {
        // The centre is relative to the window's corner, as FindPupil takes window pixels.
        const int cx = int((int64_t(rect.right) - rect.left) / 2), cy = int((int64_t(rect.bottom) - rect.top) / 2);
        if (!FindPupil(source, rect, cx, cy, false, how.test, &search))
            search.pupil = 0;
    }
    // 257 spreads 8 bits over 16 exactly: 255 * 257 = 65535, and an eye value of 16 becomes 4112.
    const int scale = deep ? 257 : 1, max = deep ? 65535 : 255;
    const int eye[3] = {GetRValue(how.eye) * scale, GetGValue(how.eye) * scale, GetBValue(how.eye) * scale};
    for (int y = 0; y < source.height; ++y) {
        const uint8_t* in = source.TopRow(y);
        uint8_t* out = result.TopRow(y);
        // The buffers are one when correcting in place, and memcpy must not be given overlapping
        // memory.
        if (in != out)
            std::memcpy(out, in, size_t(source.stride));
        if (search.pupil && y >= rect.top && y < rect.bottom && how.strength > 0)
            for (int x = rect.left; x < rect.right; ++x) {
                int rgb[3], rgb8[3];
                // `out` already holds the copied row. The weight depends on this pixel's own
                // colour and the finished component labels, so neighbours corrected earlier do not
                // affect it.
                ReadRgb8(out, x, deep, rgb8);
                const double w = Weight(search, rgb8, x - rect.left, y - rect.top);
                if (w == 0)
                    continue;
                ReadRgb(out, x, deep, rgb);
                Recolour(rgb, how.strength * w, eye, max);
                WriteRgb(out, out, x, deep, rgb);
            }
        // A zero from the callback stops the work; the rows done so far stay in the result.
        if (progress && !progress(context, y + 1, source.height))
            return false;
    }
    return true;
}

bool RedEyeDepth(const RawImage& image) { return image.bits == 24 || image.bits == 64; }

int CorrectInto(const BITMAPINFOHEADER* sourceHeader, const void* sourceBits, const BITMAPINFOHEADER* resultHeader,
                void* resultBits, const RECT* rect, const Correction& how, PixelProgressFunc progress,
                void* context) {
    RawImage source, result;
    if (!source.Set(sourceHeader, sourceBits) || !result.Set(resultHeader, resultBits) || !RedEyeDepth(source) ||
        result.bits != source.bits || !result.SameSize(source))
        return 0;
    // A null rectangle becomes an empty one, so the result is an uncorrected copy and still counts
    // as success.
    return Correct(source, result, rect ? *rect : RECT{}, how, progress, context) ? 1 : 0;
}

bool RedEyeMeasure(int r, int g, int b) { return IsRedEyePixel(r, g, b) != 0; }

}  // namespace

COLORREF RedEyeColor(int index, COLORREF custom) {
    static const COLORREF colours[5] = {RGB(16, 16, 16), RGB(16, 32, 48), RGB(32, 32, 0), RGB(16, 48, 32),
                                        RGB(32, 32, 32)};
    // 5 selects the caller's colour; other indices outside the table fall back to the first entry.
    if (index == 5)
        return custom;
    return colours[index >= 0 && index < 5 ? index : 0];
}

CDIBPtr CorrectRedEyeDIB(const CDIBPtr& image, int amount, const RECT& rect, int colorIndex, COLORREF customColor,
                         PixelProgressFunc progress, void* context) {
    if (image.IsNull() || (image->GetBitCount() != 24 && image->GetBitCount() != 64))
        return {};
    CDIBPtr copy = GetDIBManager()->CopyDIB(image);
    RawImage pixels;
    if (copy.IsNull() || !pixels.Set(&copy->GetBitmapInfo()->bmiHeader, copy->GetBits()))
        return {};
    const Correction how{Strength(amount), RedEyeColor(colorIndex, customColor), RedEyeMeasure};
    // Source and result are the same pixels here. Cancelling discards the copy, and the caller's
    // image is not written.
    return Correct(pixels, pixels, rect, how, progress, context) ? copy : CDIBPtr();
}

int RedEyeRoutine(const BITMAPINFOHEADER* sourceHeader, const void* sourceBits, const BITMAPINFOHEADER* resultHeader,
                  void* resultBits, int amount, const RECT* rect, int, const RedEyeSettings* settings,
                  PixelProgressFunc progress, void* context) {
    const RedEyeSettings chosen = settings ? *settings : RedEyeSettings{};
    const Correction how{Strength(amount), RedEyeColor(chosen.colorIndex, chosen.customColor), RedEyeMeasure};
    return CorrectInto(sourceHeader, sourceBits, resultHeader, resultBits, rect, how, progress, context);
}

int RedEyeRoutineHSL(const BITMAPINFOHEADER* sourceHeader, const void* sourceBits,
                     const BITMAPINFOHEADER* resultHeader, void* resultBits, int amount, const RECT* rect,
                     int hueTolerance, int minSaturation, PixelProgressFunc progress, void* context) {
    // Values out of range are replaced by the defaults, not clamped to the nearest limit.
    if (hueTolerance < 1 || hueTolerance > 90)
        hueTolerance = kRedEyeHueTolerance;
    if (minSaturation < 1 || minSaturation > 100)
        minSaturation = kRedEyeMinSaturation;
    const float reach = float(hueTolerance) / 360, saturation = float(minSaturation) / 100;
    const RedEyeTest test = [=](int r, int g, int b) {
        float h, s, l;
        RGBToHSL(r, g, b, &h, &s, &l);
        // Red lies at both ends of the hue scale: a tolerance of 36 degrees accepts hues up to 0.1
        // and from 0.9. Negative hues, which stand for grey, are refused.
        return h >= 0 && (h <= reach || h >= 1 - reach) && s >= saturation && l >= kRedEyeLightness[0] &&
               l <= kRedEyeLightness[1];
    };
    const Correction how{Strength(amount), RedEyeColor(0, 0), test};
    return CorrectInto(sourceHeader, sourceBits, resultHeader, resultBits, rect, how, progress, context);
}
