// The arithmetic of the small picker tools: the angle of a drawn line, a point as fractions of
// the image, and the colour under the eyedropper (averaged over its neighbourhood while the view
// does not magnify). Points are client pixels for the line and image pixels for the rest.
#pragma once

#include <cstdint>
#include <optional>

#include "ImageLib/DIB.h"
#include "Win/WinTypes.h"

// Degrees in -90..90 (client y grows downwards; 90 for a vertical line), the same whichever end
// the line starts at. Nothing for a line shorter than the drag distance on both axes: a click
// that did not move is no line (read as vertical it would turn the picture by 90 degrees).
std::optional<double> LineAngle(POINT start, POINT end, int dragX, int dragY);

// {px / w, 1 - py / h}, y measured upwards; nothing outside the image.
std::optional<std::pair<double, double>> PointFraction(int px, int py, int width, int height);

// Whether the view at zoom num / den shows less than two screen pixels per image pixel, where
// the pickers average a neighbourhood instead of taking the one pixel.
inline bool SamplesNeighbourhood(int zoomNum, int zoomDen) { return 2 * int64_t(zoomDen) > int64_t(zoomNum); }

// Blue, green, red of (px, py): the integer mean of the 3 x 3 pixels inside the image when the
// view samples a neighbourhood, else the pixel. False outside the image or for an image whose
// pixels cannot be read (the output is then untouched).
bool SampleColourRGB(const CDIBPtr& image, int px, int py, int zoomNum, int zoomDen, uint8_t* bgr);

// The four 16-bit channels of a 64-bit image at (px, py), in the image's order: with a
// neighbourhood the 7 x 7 pixels inside, each weighted 1 - d / sqrt(18) by its distance d from
// the centre, rounded; else the pixel. False (output untouched) for other depths or outside.
bool SampleColour16(const CDIBPtr& image, int px, int py, int zoomNum, int zoomDen, uint16_t* out);
