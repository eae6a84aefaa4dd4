// Colour measures of the red-eye search and correction, so that both agree on what is red.
#pragma once

void RGBToYIQ(double red, double green, double blue, double* y, double* i, double* q);
int IsInsideEllipse(double x, double y, double halfWidth, double halfHeight);
// Whether the pixel's centre lies in the ellipse inscribed in a width x height box.
int IsPixelInEllipseBox(int column, int row, int width, int height);
// Red above green, above blue and above 60.
int IsRedDominant(int red, int green, int blue);
// 0 for grey, 1 for pure red; 0 for black.
double RedMetric(int red, int green, int blue);
// Channels 0..1; 0 for black.
double RedEyeProbability(double red, double green, double blue);

// What the red-eye search and correction count as a red-eye pixel (8-bit channels): red
// dominant, then a red-eye probability of at least kRedEyeThreshold. Skin stays near 0.4-0.5,
// a lit red pupil saturates at 1.
inline constexpr double kRedEyeThreshold = 0.75;
int IsRedEyePixel(int red, int green, int blue);

// The search window around a click: half its side is the longer image side / 16, kept within
// 16..256 pixels. When red within reach of the click runs out of the window, the half side
// doubles, up to kRedEyeWindowGrowth times the largest, so an eye is always seen whole.
inline constexpr int kRedEyeWindowDivisor = 16;
inline constexpr int kRedEyeWindowMin = 16;
inline constexpr int kRedEyeWindowMax = 256;
inline constexpr int kRedEyeWindowGrowth = 4;

// A pupil is a red-eye component that is round enough: at least kPupilMinArea pixels, a box no
// longer than the longer image side / kPupilMaxDivisor (or kRedEyeWindowMin), filling
// kPupilMinFill of its box (a disc fills 0.785), with a shorter box side at least
// kPupilMinAspect of the longer.
inline constexpr int kPupilMinArea = 4;
inline constexpr int kPupilMaxDivisor = 4;
inline constexpr double kPupilMinFill = 0.5;
inline constexpr double kPupilMinAspect = 0.6;
// A click finds a pupil whose box lies within the box's longer side (at least kPupilReachMin
// pixels) of it.
inline constexpr int kPupilReachMin = 4;
// The eye rectangle is the pupil's box grown by its longer side / kPupilRimDivisor (at least one
// pixel) on each side for the rim of the iris.
inline constexpr int kPupilRimDivisor = 8;
