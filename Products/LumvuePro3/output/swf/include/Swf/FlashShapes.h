// What the images, transitions and buttons share: the fit and flip matrices that centre an image
// in the movie, the background rectangle, the image shapes and the placements.
#pragma once

#include <cstdint>
#include <memory>

#include "Swf/FlashMovie.h"
#include "SwfKit/SwfTags.h"

// trunc() toward zero, saturated to int32_t (NaN gives 0): the builder's sizes come from callers
// and a huge one must not make a conversion undefined. The kit refuses what its fields cannot hold.
int32_t FlashTrunc(double value);

// The matrix that shows image `info` centred in the movie, shrunk to fit (aspect kept) or
// stretched to fill, moved by (dx, dy) pixels.
SwfMatrix FlashFitMatrix(const FlashMovie& movie, const FlashImageInfo& info, int dx = 0, int dy = 0);
// The fit matrix with its width scaled by `factor`, still centred.
SwfMatrix FlashFlipMatrix(const FlashMovie& movie, const FlashImageInfo& info, double factor);

// A w × h rectangle at the origin in the background colour; returns its id.
uint16_t AddBackgroundRect(FlashMovie* movie, int width, int height);
// A shape with the bounds of the whole image that shows its rectangle (x, y, w, h) in pixels of
// the image, so that with the image's fit matrix it lands where that part of the image is.
uint16_t AddImagePartShape(FlashMovie* movie, const FlashImageInfo& info, int x, int y, int width, int height);

// Place(d, id [, C]): a new character at a depth, without a matrix.
std::unique_ptr<SwfPlaceObject2> FlashPlace(uint16_t depth, uint16_t id);
// Move(d, M [, C]): a new matrix for what stands at a depth.
std::unique_ptr<SwfPlaceObject2> FlashMove(uint16_t depth, const SwfMatrix& matrix);
// Multiplication terms 255, 255, 255 and `alpha`.
SwfColorTransform FlashAlpha(int alpha);
