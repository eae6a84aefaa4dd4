// The geometry batch filters: rotate, crop and resize. Each works out the size of its result from
// the settings and the image first, and refuses a size no image can have before it allocates.
#pragma once

#include <optional>

#include "BatchOperations/BatchBaseFilter.h"

// 1 ≤ side ≤ 65535 each way and the pixels of a 64-bit image of that size within the image
// library's limit: a profile can ask for anything, and a size from one is checked before use.
bool IsWorkableImageSize(int64_t width, int64_t height);

// The largest rectangle of the unrotated picture's proportions that a w × h picture turned by
// `angle` degrees into a W × H canvas covers wholly, in canvas coordinates (right and bottom
// exclusive): its corners lie on the picture's diagonals. A turn by whole quarters covers the
// whole canvas. Nothing when a diagonal meets no edge of the turned picture (a picture too thin
// to have two distinct diagonals, for one), so the caller keeps the canvas uncropped.
std::optional<RECT> InnerRectOfRotation(int32_t width, int32_t height, int32_t canvasWidth, int32_t canvasHeight,
                                        double angle);

// Turns each image by a half or quarter turn losslessly, or by any angle with the uncovered
// corners in the background colour, and crops a free turn to its inner rectangle when asked.
class CBatchFilterRotate : public CBatchBaseFilter {
public:
    CBatchFilterRotate() = default;
    ~CBatchFilterRotate() override = default;

    // Uses the source, the target, the progress function and `settings`, which must be a
    // CBatchProRotate. Images that are neither 24- nor 48-bit RGB are turned as their RGB working
    // copy and come back in their own format.
    int32_t Apply(const CDIBPtr& source, CDIBPtr& target, int32_t scaleNumerator, int32_t scaleDenominator,
                  int32_t unused, int32_t referenceWidth, int32_t referenceHeight, const SIZE* boundingSize,
                  PixelProgressFunc progress, void* progressContext, CBatchProOperation* settings,
                  DirEntryRefCountPtr fileItem, const CBrowserOptions* options) override;
    // The size Apply makes, the automatic crop included; like Apply, an angle sizes the result
    // only with a rotating option.
    SIZE GetOutputSize(int32_t width, int32_t height, const CBatchProOperation* settings) const override;
    std::unique_ptr<CBatchBaseFilter> Clone() const override { return std::make_unique<CBatchFilterRotate>(); }
};
