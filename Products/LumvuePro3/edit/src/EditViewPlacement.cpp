#include "Edit/EditViewPlacement.h"

#include <cmath>

namespace {

// Only the fraction of a source pixel that the scroll cuts off, in zoomed pixels.
int CutOff(int scroll, double zoom) {
    const double m = scroll / zoom;
    return int(std::trunc((m - std::trunc(m)) * zoom + 0.5));
}

}  // namespace

PreviewDrawing PreviewPlacement(const PreviewPlacementInput& in) {
    PreviewDrawing d;
    if (in.num < 1 || in.den < 1) return d;
    const double z = double(in.num) / in.den;
    d.x0 = in.spansFullWidth ? in.scroll.x : CutOff(in.scroll.x, z);
    d.y0 = in.spansFullHeight ? in.scroll.y : CutOff(in.scroll.y, z);
    if (in.atCurrentZoom || in.previewNum < 1 || in.previewDen < 1) {
        d.num = in.num;
        d.den = in.den;
    } else {
        d.num = int(std::trunc(1000.0 * in.num / in.previewNum));
        d.den = int(std::trunc(1000.0 * in.den / in.previewDen));
        // Zoomed out since the preview was set: the quick preview shrinks with the view until
        // the new one comes.
        const double w = z, r = in.ratioAtPreview;
        if (r != 0 && w <= r) d.num -= int(std::trunc((r - w) / r * d.den + 0.5));
    }
    if (in.rescale) {
        const int a = int(std::trunc(in.baseWidth * z + 0.5)), b = int(std::trunc(in.baseHeight * z + 0.5));
        const int a2 = int(std::trunc(a * in.rescaleX + 0.5)), b2 = int(std::trunc(b * in.rescaleY + 0.5));
        d.x0 += (a2 - a) / 2;
        d.y0 += (b2 - b) / 2;
    }
    return d;
}

bool FitPlacement(int clientWidth, int clientHeight, int previewWidth, int previewHeight, PreviewDrawing* out) {
    if (!out || clientWidth <= 0 || clientHeight <= 0 || previewWidth <= 0 || previewHeight <= 0) return false;
    const double fx = double(clientWidth - 2 * kFitMargin) / previewWidth;
    const double fy = double(clientHeight - 2 * kFitMargin) / previewHeight;
    PreviewDrawing d;
    d.den = kFitDenominator;
    if (fx > 1 && fy > 1) {
        d.num = kFitDenominator;
        d.x0 = -((clientWidth - previewWidth) / 2);
        d.y0 = -((clientHeight - previewHeight) / 2);
    } else {
        if (fy < fx) {
            d.num = int(std::trunc(fy * kFitDenominator));
            d.x0 = int(std::trunc((clientWidth - previewWidth * fy) * -0.5));
            d.y0 = 0;
        } else {
            d.num = int(std::trunc(fx * kFitDenominator));
            d.y0 = int(std::trunc((clientHeight - previewHeight * fx) * -0.5));
            d.x0 = 0;
        }
        d.x0 -= kFitMargin;
        d.y0 -= kFitMargin;
    }
    if (d.num < 1) return false;  // a client narrower than the margins
    *out = d;
    return true;
}
