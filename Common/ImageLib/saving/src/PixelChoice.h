// The pixel format an encoder takes for a page, and the page's pixels converted to it.
#pragma once

#include <cstdint>

#include "ImageLib/DIB.h"
#include "ImageSaving/ImageSaver.h"

class IE_PlugIn;

namespace saving {

// Converted header and bits; freed on destruction when they are not the page's own.
class ConvertedPixels {
public:
    ConvertedPixels() = default;
    ~ConvertedPixels();
    ConvertedPixels(const ConvertedPixels&) = delete;
    ConvertedPixels& operator=(const ConvertedPixels&) = delete;

    const BITMAPINFO* header = nullptr;
    const uint8_t* bits = nullptr;
    int pixelFormat = 0;

private:
    friend int ConvertForEncoder(IE_PlugIn*, uint32_t, const void*, const BITMAPINFO*, const uint8_t*,
                                 SaveProgressStage&, ConvertedPixels&, int32_t&);
    BITMAPINFOHEADER* ownHeader_ = nullptr;
    uint8_t* ownBits_ = nullptr;
    CDIBPtr holder_;
};

// Asks the encoder which formats it takes (its non-zero answer goes to `plugInResult`, with -5
// returned), picks the cheapest and converts (stage 0 of the progress). -8 when no format fits
// or the conversion fails.
int ConvertForEncoder(IE_PlugIn* encoder, uint32_t formatId, const void* block, const BITMAPINFO* header,
                      const uint8_t* bits, SaveProgressStage& stage, ConvertedPixels& out, int32_t& plugInResult);

// The progress record over a stage record.
inline IEP_Progress ProgressRecord(SaveProgressStage& stage) { return {&StagedProgressCallback, &stage}; }
// What an encoder is given: no record when the caller listens to none, since a plug-in in a worker
// process stops at every report until the program has answered it.
inline const IEP_Progress* Listened(const SaveProgressStage& stage, const IEP_Progress& record) {
    return stage.callback ? &record : nullptr;
}

}  // namespace saving
