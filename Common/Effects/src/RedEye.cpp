/*
 * Judges how red a pixel is against its green and blue, and whether it counts as red-eye; ellipse
 * tests and a YIQ conversion stand beside this. RedShare is a ratio and works on any channel
 * scale, but RedEyeProbability needs channels from 0 to 1.
 */
#include "Effects/RedEye.h"

#include <algorithm>

namespace {

// The share of red in a weighted sum, rescaled so that grey is 0 and pure red 1. Black has no
// share at all (0 / 0) and measures 0.
double RedShare(double r, double g, double b) {
    const double sum = 0.1 * r + 0.8 * g + 0.1 * b;
    if (sum == 0)
        return 0;
    return std::max(0.0, 0.1 * r / sum - 0.1) * 1.1111111111111112;
}

}  // namespace

void RGBToYIQ(double red, double green, double blue, double* y, double* i, double* q) {
    *y = 0.299 * red + 0.587 * green + 0.114 * blue;
    *i = 0.596 * red - 0.275 * green - 0.321 * blue;
    *q = 0.212 * red - 0.528 * green + 0.311 * blue;
}

int IsInsideEllipse(double x, double y, double halfWidth, double halfHeight) {
    // A half axis of 0 gives infinity or NaN, which fails the comparison and counts as outside.
    const double u = x / halfWidth, v = y / halfHeight;
    return u * u + v * v <= 1 ? 1 : 0;
}

int IsPixelInEllipseBox(int column, int row, int width, int height) {
    const long double hw = (long double)width / 2, hh = (long double)height / 2;
    // The pixel's centre is tested, hence the 0.5.
    const long double v = (row + 0.5L - hh) / hh, u = (column + 0.5L - hw) / hw;
    return v * v + u * u <= 1 ? 1 : 0;
}

int IsRedDominant(int red, int green, int blue) { return red > green && red > blue && red > 60 ? 1 : 0; }

double RedMetric(int red, int green, int blue) { return RedShare(red, green, blue); }

double RedEyeProbability(double red, double green, double blue) {
    double m = RedShare(red, green, blue);
    const double l = 0.299 * red + 0.587 * green + 0.114 * blue;
    // Luminance above 0.33 raises the measure in proportion; this limit is why channels must be 0
    // to 1.
    if (l > 0.33)
        m *= l / 0.33;
    // A measure of 0.1 gives 0.7, and anything from 1/7 up gives 1.
    return std::clamp(7 * m, 0.0, 1.0);
}

int IsRedEyePixel(int red, int green, int blue) {
    return IsRedDominant(red, green, blue) && RedEyeProbability(red / 255.0, green / 255.0, blue / 255.0) >= kRedEyeThreshold
               ? 1
               : 0;
}
