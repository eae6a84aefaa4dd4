// The geometry batch filters: rotate, crop and resize. Each works out the size of its result from
// the settings and the image first, and refuses a size no image can have before it allocates.
#pragma once

#include <optional>

#include "BatchOperations/BatchBaseFilter.h"

class CBatchProResize;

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

// Crops each image to the centred rectangle of the crop settings' proportion and orientation.
class CBatchFilterCrop : public CBatchBaseFilter {
public:
    CBatchFilterCrop() = default;
    ~CBatchFilterCrop() override = default;

    // Uses the source, the target and `settings`, which must be a CBatchCrop. Settings that give
    // no rectangle (an undefined orientation, a proportion of no size) give no result: 0.
    int32_t Apply(const CDIBPtr& source, CDIBPtr& target, int32_t scaleNumerator, int32_t scaleDenominator,
                  int32_t unused, int32_t referenceWidth, int32_t referenceHeight, const SIZE* boundingSize,
                  PixelProgressFunc progress, void* progressContext, CBatchProOperation* settings,
                  DirEntryRefCountPtr fileItem, const CBrowserOptions* options) override;
    // The rectangle's size, or the input size when the settings give none.
    SIZE GetOutputSize(int32_t width, int32_t height, const CBatchProOperation* settings) const override;
    std::unique_ptr<CBatchBaseFilter> Clone() const override { return std::make_unique<CBatchFilterCrop>(); }
};

// Resamples each image to the size the resize settings work out for the full-size image, or
// into a larger canvas of the bar colour with the picture centred.
class CBatchFilterResize : public CBatchBaseFilter {
public:
    CBatchFilterResize() = default;
    ~CBatchFilterResize() override = default;

    // The resampler's method (0 box to 7) for a settings value (18 box to 25); Lanczos, 5, for
    // any other value.
    static int32_t ResampleMethodOf(int32_t resampling);
    // The canvas and the picture in it for the reference size, the canvas fitted into the
    // bounding size (when given and smaller) and the picture scaled with it; false when a size
    // cannot be worked out or no image can have it.
    static bool ResultSizes(const CBatchProResize& resize, int32_t referenceWidth, int32_t referenceHeight,
                            const SIZE* boundingSize, SIZE& canvas, SIZE& picture);

    // Uses the source, the target, the reference size, the bounding size, the progress function
    // and `settings`, which must be a CBatchProResize.
    int32_t Apply(const CDIBPtr& source, CDIBPtr& target, int32_t scaleNumerator, int32_t scaleDenominator,
                  int32_t unused, int32_t referenceWidth, int32_t referenceHeight, const SIZE* boundingSize,
                  PixelProgressFunc progress, void* progressContext, CBatchProOperation* settings,
                  DirEntryRefCountPtr fileItem, const CBrowserOptions* options) override;
    // The canvas size for this input, or the input size when the settings cannot work one out.
    SIZE GetOutputSize(int32_t width, int32_t height, const CBatchProOperation* settings) const override;
    std::unique_ptr<CBatchBaseFilter> Clone() const override { return std::make_unique<CBatchFilterResize>(); }
};
