// The steps of develop mode's geometry: the four pixel formats the develop pipeline takes, the
// transform of the main and unprocessed renditions and the output size under a settings record.
// They read only what they are given, so the geometry thread runs them on its job's copies.
#pragma once


#include <cstdint>

#include "DevelopProcessor/DevelopRunState.h"
#include "ImageLib/DevelopParams.h"
#include "ImageLib/DIB.h"

// What a geometry run takes of develop mode's state, copied when the run is made.
struct DevelopGeometryContext {
    CDevelopRunState runState;  // the RAW decode data and curves; used when the working image is RAW
    int32_t rawWorkingImage = 0;
    int32_t rawImage = 0;
};

// The image in the nearest of RGB 48, RGB 24, grey 16 and grey 8; a grey 8 image whose colour
// table is not the identity ramp is converted too. 1 when there is an image afterwards; on
// failure the image is left as it was.
int NormalizeForDevelop(CDIBPtr& image);

// The main rendition (the geometry of `params` over `source`) and the unprocessed one (the main
// one developed with default settings for a RAW image, else the main one itself, at 24 bits).
// 1 when both were made; the images are left alone otherwise.
int TransformBoth(const DevelopGeometryContext& context, const CDevelopParams& params, const CDIBPtr& source,
                  CDIBPtr& main, CDIBPtr& unprocessed);
int TransformMain(const DevelopGeometryContext& context, const CDevelopParams& params, const CDIBPtr& source,
                  CDIBPtr& main);
// The source developed with default settings for the unprocessed tab: RAW images only; others
// are their own unprocessed picture.
CDIBPtr MakeUnprocessedTabImage(const DevelopGeometryContext& context, const CDIBPtr& source);
// The size the geometry of `params` gives a source of `size`.
SIZE DevelopOutputSize(const DevelopGeometryContext& context, const CDevelopParams& params, SIZE size);
