// The image overlay batch filter: lays the operation's picture (a logo or watermark) onto every
// image at the place its settings give, blended with their mode and opacity.
#pragma once

#include <string>

#include "BatchOperations/BatchBaseFilter.h"
#include "BatchOperations/BatchImageOverlay.h"
#include "Edit/PreparedWatermark.h"

// Where a width × height overlay lands on a W × H image by the placement settings (right and
// bottom excluded): centred, or so many pixels or percent from one edge, then moved back inside
// the image; an overlay larger than the image is cut to it. Options outside the table centre.
RECT PlaceImageOverlay(const CBatchImageOverlayMisc& misc, int32_t width, int32_t height, int32_t imageWidth,
                       int32_t imageHeight);

// A rectangle laid out on the reference size carried to the same place on the source's size,
// `MulDiv` per coordinate; false when a coordinate overflows or the result is empty.
bool MapOverlayRect(const RECT& onReference, int32_t referenceWidth, int32_t referenceHeight, int32_t sourceWidth,
                    int32_t sourceHeight, RECT& onSource);

class CBatchFilterImageOverlay : public CBatchBaseFilter {
public:
    CBatchFilterImageOverlay() = default;
    ~CBatchFilterImageOverlay() override = default;

    // Uses the source, the target, the reference size (against which the placement is laid
    // out) and `settings` (a CBatchImageOverlay). Without a picture the target is a plain copy
    // and the answer 1, for the preview; a batch run checks `PictureProblem` first. 0 when the
    // placed size is not a workable image or blending fails.
    int32_t Apply(const CDIBPtr& source, CDIBPtr& target, int32_t scaleNumerator, int32_t scaleDenominator,
                  int32_t unused, int32_t referenceWidth, int32_t referenceHeight, const SIZE* boundingSize,
                  PixelProgressFunc progress, void* progressContext, CBatchProOperation* settings,
                  DirEntryRefCountPtr fileItem, const CBrowserOptions* options) override;
    std::unique_ptr<CBatchBaseFilter> Clone() const override { return std::make_unique<CBatchFilterImageOverlay>(); }

    // Whether the settings hold a picture to lay: without one the filter passes images on.
    static bool HasOverlayPicture(const CBatchImageOverlay& settings);
    // Why the settings' picture cannot be laid, naming its file: nothing could be loaded from it,
    // or its file is gone since. Empty when the picture is there (the built-in logo has no file).
    static std::wstring PictureProblem(const CBatchImageOverlay& settings);
    // The watermark the settings describe, placed at `placement` on the image.
    static WatermarkDescription DescriptionOf(const CBatchImageOverlay& settings, const RECT& placement);

private:
    // The picture and mask at their placed size, kept while the settings and the place stay
    // the same (the images of one run share them).
    PreparedWatermark m_prepared;
};
