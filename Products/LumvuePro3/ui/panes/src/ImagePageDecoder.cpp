/*
 * Turns one page of an image document into a thumbnail for the worker's thread. TIFF pages advance
 * in row steps with a stop check after each; other formats decode in one call that gets the check
 * as a progress callback.
 */
#include "ViewerPanes/ImagePageDecoder.h"

#include <algorithm>

#include "Data/Thumbnails.h"
#include "ImageDocument/Image.h"
#include "ImageDocument/ImageLoadOptions.h"

namespace {

int32_t GoOn(void* context, int32_t, int32_t) {
    return (*static_cast<const std::function<bool()>*>(context))() ? 1 : 0;
}

}  // namespace

CImagePtr CImagePageDecoder::DecodePage(int page, const std::function<bool()>& keepGoing) {
    if (image_.SetCurrentPage(page) != 0) return {};
    ImageLoadOptions options;
    options.width = width_;
    options.height = height_;
    options.bitsPerPixel = 24;
    options.progress = &GoOn;
    // The cast only fits the context's type: GoOn turns it back to const, and `keepGoing` outlives
    // the decode.
    options.progressContext = const_cast<std::function<bool()>*>(&keepGoing);
    if (!keepGoing()) return {};
    bool done = false;
    if (image_.GetFormatID() != kTiffFormatID) {
        done = image_.Decode(options);
    } else if (image_.BeginDecode(options)) {
        // Rounded up, so a last partial step counts; an upper bound, as the loop also ends once
        // decoding completes.
        const int steps = std::max(1, (image_.GetFileHeight(page) + kTiffStepRows - 1) / kTiffStepRows);
        bool stopped = false;
        for (int i = 0; i < steps && image_.IsDecoding() && !image_.IsDecodeComplete(); ++i) {
            if (!image_.ContinueDecode(kTiffStepRows, nullptr, nullptr)) break;
            if (!keepGoing()) {
                stopped = true;
                break;
            }
        }
        if (image_.IsDecoding()) image_.FinishDecode(stopped ? 1 : 0);
        done = !stopped && image_.IsPageDecoded(page);
    }
    CImagePtr result;
    // Asked once more, so a stop during the last step also drops the result.
    if (done && keepGoing()) result = image_.GetPageDIB(page);
    image_.ReleasePage(page);
    return result;
}
