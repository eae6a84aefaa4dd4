// The page view's decoder over an image document: one page at a time at thumbnail size, TIFF
// pages in steps of rows so that a stop takes effect within one step.
#pragma once

#include "ViewerPanes/PageWorker.h"

class Image;

class CImagePageDecoder : public IPageDecoder {
public:
    // The image must outlive the decoder; only the worker uses it while the worker runs.
    CImagePageDecoder(Image& image, int thumbWidth, int thumbHeight)
        : image_(image), width_(thumbWidth), height_(thumbHeight) {}
    CImagePtr DecodePage(int page, const std::function<bool()>& keepGoing) override;

private:
    Image& image_;
    int width_, height_;
};
