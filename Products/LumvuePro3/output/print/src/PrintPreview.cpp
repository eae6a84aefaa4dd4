// What the preview worker decodes: the decode request of each print kind and the size at which
// an item is decoded so that the preview shows it at its pixels, never above its stored size.
#include <cstdlib>
#include <utility>

#include "Print/PrintDlgCore.h"
#include "Win/MulDiv.h"

namespace {
// Crop fractions below this are rounding, not a crop.
constexpr double kNoCrop = 0.0001;
}  // namespace

// A layout shares the gamma of the full page record. Kinds not named here, contact sheets written
// to files among them, are decoded with a neutral gamma of 1.
ImageLoadOptions CPrintDlgCore::PreviewDecodeOptions(int screenBitsPerPixel) const {
    ImageLoadOptions options;
    options.bitsPerPixel = screenBitsPerPixel;
    options.paletteMode = screenBitsPerPixel == 8 ? 2 : 1;
    switch (m_printKind) {
    case kPrintFullPage:
    case kPrintLayout:
        options.gamma = m_fullPageSettings.fGamma ? m_fullPageSettings.gamma : 1.0;
        break;
    case kPrintContactSheet:
        options.gamma = m_contactSheetSettings.fGamma ? m_contactSheetSettings.gamma : 1.0;
        break;
    default: options.gamma = 1.0; break;
    }
    options.fixedPalette = 1;
    options.renderMetafiles = 1;
    return options;
}

SIZE CPrintDlgCore::PreviewDecodeSize(const PrintItemStruct& item, SIZE preview, SIZE stored) const {
    // Scales from paper to preview: an item 2000 wide on paper of 8000 takes 100 pixels of a
    // preview 400 wide. The paper size must not be 0.
    int width = MulDiv(preview.cx, item.width, m_page.paper.cx);
    int height = MulDiv(preview.cy, item.height, m_page.paper.cy);
    // The crop is cut after decoding: the whole picture is decoded larger.
    if (item.cropX > kNoCrop) width = int(width / (1 - 2 * item.cropX) + 0.5);
    else if (item.cropY > kNoCrop) height = int(height / (1 - 2 * item.cropY) + 0.5);
    // The item's box is measured as it lies on the page, but the picture is decoded unrotated, so
    // the sides change places before they are compared with the stored size.
    if (item.rotated) std::swap(width, height);
    if (stored.cx < width && stored.cy < height) {
        width = stored.cx;
        height = stored.cy;
    }
    const RECT& crop = m_request.crop;
    const int cropWidth = crop.right - crop.left, cropHeight = crop.bottom - crop.top;
    if (m_printKind != kPrintLayout && cropWidth > 0 && cropHeight > 0) {
        // The size so far is meant for the selected part alone. If 500 of 2000 stored columns are
        // selected, 100 pixels become 400, so that the selected part still has its 100.
        width = MulDiv(width, stored.cx, cropWidth);
        height = MulDiv(height, stored.cy, cropHeight);
    }
    return {width, height};
}

// False means only that the stop flag was seen before decoding began. True does not promise a
// picture, since the result of the decode is not passed on.
bool CPrintDlgCore::DecodePreviewItem(const PrintItemStruct& item, SIZE preview, ImageLoadOptions options,
                                      const std::atomic<bool>& stop) {
    CPrintImage& image = *item.image;
    // The current page is state of the image, so the lock has to span choosing the page, asking
    // its size and decoding it.
    CPrintImageLock lock(image);
    image.SetCurrentPage(item.filePage);
    const SIZE size = PreviewDecodeSize(item, preview, {image.GetFileWidth(), image.GetFileHeight()});
    // A difference of one pixel is taken as rounding and does not cause a new decode. With
    // keepImagesLoaded, a decoded page is used at whatever size it has.
    if (!m_request.keepImagesLoaded && image.IsPageDecoded() &&
        (std::abs(image.GetWidth() - size.cx) > 1 || std::abs(image.GetHeight() - size.cy) > 1)) {
        image.Reset(0);
    }
    if (stop.load(std::memory_order_acquire)) return false;
    if (!image.IsPageDecoded()) {
        options.width = size.cx;
        options.height = size.cy;
        image.Decode(options, stop);
    }
    return true;
}

RECT CPrintDlgCore::PreviewItemRect(const PrintItemStruct& item, const RECT& preview) const {
    const int w = preview.right - preview.left, h = preview.bottom - preview.top;
    // Right and bottom are scaled from the sum, not from a scaled width, so items that touch on
    // paper also touch in the preview. With paper 10 and preview 15 wide, items at 0 to 3 and 3 to
    // 6 become 0 to 5 and 5 to 9.
    return {preview.left + MulDiv(item.x, w, m_page.paper.cx), preview.top + MulDiv(item.y, h, m_page.paper.cy),
            preview.left + MulDiv(item.x + item.width, w, m_page.paper.cx),
            preview.top + MulDiv(item.y + item.height, h, m_page.paper.cy)};
}

// Gives 0 once the flag is set and 1 until then, also when there is no flag. The pointer must
// refer to a std::atomic<bool> that outlives the polling.
int32_t CPrintDlgCore::StopPolling(void* stopFlag, int32_t /*position*/, int32_t /*range*/) {
    const auto* stop = static_cast<const std::atomic<bool>*>(stopFlag);
    return stop && stop->load(std::memory_order_acquire) ? 0 : 1;
}
