// Where a text overlay goes on an image and how large its parts are: the relative font size, the
// box that the settings' edge offsets make (automatic edges follow the measured text), and the
// scaling of a drawing record's sizes to the image. The batch filter lays out every image with
// them; the overlay tabs use them for their preview.
#pragma once

#include <cstdint>

#include "BatchOperations/OverlayDrawParams.h"

class CBatchTextOverlay;

// The size per 1024 pixels of the width × height diagonal (rounded to whole pixels), at least 1.
int32_t RelativeFontSize(int32_t width, int32_t height, int32_t size);
// The relative size that gives `pixels` on that diagonal, at least 1.
int32_t RelativeFontSizeFromPixels(int32_t width, int32_t height, int32_t pixels);

// The box of the settings' text on a width × height image, by the four edges' offset types; an
// automatic edge follows the text measured in the room the other edges leave.
RECT ComputeTextBox(const TextOverlayDrawParams& record, const CBatchTextOverlay& settings, int32_t width,
                    int32_t height);

// The record's effect sizes scaled to what it draws: the box's to its shorter side, the text's to
// its size × ratio; then the text's size and margins by the ratio.
void ScaleDrawParams(TextOverlayDrawParams& record, double ratio);
