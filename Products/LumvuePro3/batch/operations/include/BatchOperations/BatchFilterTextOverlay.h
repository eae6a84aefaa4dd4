// The text overlay batch filter: lays a text overlay operation's settings out for the image at
// hand and draws them onto it with a renderer of its own for every image.
#pragma once

#include "BatchOperations/BatchBaseFilter.h"
#include "BatchOperations/OverlayDrawParams.h"

class CBatchTextOverlay;

class CBatchFilterTextOverlay : public CBatchBaseFilter {
public:
    CBatchFilterTextOverlay() = default;
    ~CBatchFilterTextOverlay() override = default;

    // Uses the source, the target, the reference size (against which the settings are laid out),
    // `settings` (a CBatchTextOverlay), the file item for the text's metadata fields and the
    // browser options for their date and time formats. 1 when the overlay was drawn (or the box
    // is empty and the target a plain copy), 0 otherwise.
    int32_t Apply(const CDIBPtr& source, CDIBPtr& target, int32_t scaleNumerator, int32_t scaleDenominator,
                  int32_t unused, int32_t referenceWidth, int32_t referenceHeight, const SIZE* boundingSize,
                  PixelProgressFunc progress, void* progressContext, CBatchProOperation* settings,
                  DirEntryRefCountPtr fileItem, const CBrowserOptions* options) override;
    std::unique_ptr<CBatchBaseFilter> Clone() const override { return std::make_unique<CBatchFilterTextOverlay>(); }

    // The drawing record of the settings laid out on a layoutWidth × layoutHeight image and scaled
    // to the imageWidth × imageHeight one it is drawn on. Returns 1.
    static int32_t FillDrawParams(const CBatchTextOverlay& settings, TextOverlayDrawParams& record, int32_t layoutWidth,
                                  int32_t layoutHeight, int32_t imageWidth, int32_t imageHeight,
                                  const DirEntryRefCountPtr& fileItem, const CBrowserOptions* options);
};

// A shadow's offsets from its light angle and distance (degrees, pixels), rounded half away
// from zero: the shadow falls away from the light.
POINT OverlayShadowOffset(int32_t angle, int32_t distance);
