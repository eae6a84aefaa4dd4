// A watermark as a tool or page describes it, and the image and 8-bit mask made from it at its
// placed size. Preparing is costly (a copy, a mask, two resamplings), so the prepared watermark
// remembers the description it was made from and callers prepare again only when it changed.
#pragma once

#include <cstdint>
#include <string>

#include "Foundation/BitmapTypes.h"
#include "ImageLib/DIB.h"

struct WatermarkDescription {
    int32_t opacity = 0;       // percent, of the watermark's layer
    int32_t blendMode = 0;     // of the watermark's layer
    int32_t useColourKey = 0;  // `keyColour` becomes transparent
    CDIBPtr image;
    CDIBPtr mask;              // supplied with the watermark; used with `useMask`
    COLORREF keyColour = 0;    // red in the low byte
    void* pageData1 = nullptr;  // the pages' own; nothing here reads them
    void* pageData2 = nullptr;
    RECT placement{};          // where it lands on the photo; its size is the prepared size
    int32_t pageValue = 0;     // the pages' own
    std::wstring fileName;
    int32_t useMask = 0;
    int32_t keepProportions = 0;  // resizing the placement keeps the image's proportions
    double scale = 1.0;           // height to width, applied while resizing with proportions

    // The fields that decide the prepared pictures, and which image and mask they come from: the
    // same file name may hold another picture (read again after it changed on disk, or none at
    // all), and an image set anew must show. `scale` only steers resizing; the pages' own values
    // are not compared.
    bool operator==(const WatermarkDescription& other) const;
};

// At least this many pixels wide or high, a fast preparation resamples by area averaging.
inline constexpr int kFastWatermarkSide = 1000;
inline constexpr int kWatermarkResampleMethod = 5;
inline constexpr int kFastWatermarkResampleMethod = 0;

// An 8-bit mask of the image's size: 0 where a pixel's blue, green and red equal the key exactly,
// 255 elsewhere. Images of other depths are read as 24-bit colour. Empty without an image.
CDIBPtr BuildColourKeyMask(const CDIBPtr& image, COLORREF key);

class PreparedWatermark {
public:
    // A copy of the description's image and its mask (all 255, the colour key's, or the supplied
    // mask with `useMask`) as 8-bit grey, both resampled to the placement's size when it differs,
    // by area averaging when `fast` and the placement is large. The description is kept even when
    // there is no image, so that a failed preparation is not tried again at every paint.
    void Prepare(const WatermarkDescription& description, int fast);
    CDIBPtr GetImage() const { return m_image; }
    CDIBPtr GetMask() const { return m_mask; }
    // Whether the last preparation was made from an equal description; false before the first.
    bool IsPreparedFrom(const WatermarkDescription& description) const {
        return m_prepared && m_from == description;
    }
    // Whether the last preparation was a fast one (a later full one makes the same description
    // again at full quality).
    bool WasFast() const { return m_fast; }
    // The description of the last preparation; null before the first.
    const WatermarkDescription* GetPreparedDescription() const { return m_prepared ? &m_from : nullptr; }
    // How often Prepare ran.
    int GetPreparationCount() const { return m_preparations; }

private:
    CDIBPtr m_image, m_mask;
    WatermarkDescription m_from;
    bool m_prepared = false;
    bool m_fast = false;
    int m_preparations = 0;
};

// The watermark layer's size when a resize asks for (width, height) from (oldWidth, oldHeight)
// with the proportions kept: the larger change wins and the other side follows it by `scale`
// (height to width), cut to whole pixels; a side that would turn negative is 0. A scale of 0 or
// less keeps no proportions (it would divide by 0).
struct WatermarkSize {
    int width = 0, height = 0;
    friend bool operator==(const WatermarkSize&, const WatermarkSize&) = default;
};
WatermarkSize ProportionalWatermarkSize(int oldWidth, int oldHeight, int width, int height, double scale);

// Where a watermark first lands: the middle half of the image, (w/4, h/4, w/4 + w/2, h/4 + h/2)
// with whole quarters and halves.
RECT FirstWatermarkPlacement(int imageWidth, int imageHeight);

// The colour picker of the watermark pages shows the watermark inside a border this wide.
inline constexpr int kWatermarkPickerBorder = 2;
// Where the picker stands in `area`: the picture's size plus the border on both sides, no larger
// than the area, centred in it. Empty without a picture.
RECT FitWatermarkPicker(const RECT& area, int pictureWidth, int pictureHeight);
