/*
 * Turns bitmap resources into pixel arrays with an optional mask and alpha, and holds the channel
 * and thumb pictures of a slider. The two setters share LoadPair, which calls Load for the
 * pictures it needs and PrepareMask on transparent ones. A pair is replaced only after everything
 * it needs has loaded, so a failure leaves the previous pictures in use. GreyPicture and
 * TypicalColourUnder work on finished pictures.
 */
#include "Controls/sliders/SliderBitmaps.h"

#include <algorithm>

#include "Controls/ResourceReaders.h"

SliderPicture PictureFromImage(const CDIB& image) {
    SliderPicture picture;
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    if (width <= 0 || height <= 0 || !image.GetBits())
        return picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(size_t(width) * size_t(height));
    const int bits = image.GetBitCount();
    if (bits == 32)
        picture.alpha.resize(picture.pixels.size());
    bool usesAlpha = false;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = image.GetScanLine(image.MemoryRowOf(y));
        for (int x = 0; x < width; ++x) {
            const size_t i = size_t(y) * size_t(width) + size_t(x);
            uint8_t bgr[3] = {};
            if (bits == 24 || bits == 32) {
                const uint8_t* p = row + size_t(x) * size_t(bits / 8);
                bgr[0] = p[0], bgr[1] = p[1], bgr[2] = p[2];
                if (bits == 32) {
                    picture.alpha[i] = p[3];
                    usesAlpha = usesAlpha || p[3] != 0;
                }
            } else {
                image.GetPixelRGB(x, y, bgr);
            }
            // bgr runs blue, green, red, while RGB takes red first.
            picture.pixels[i] = RGB(bgr[2], bgr[1], bgr[0]);
        }
    }
    if (!usesAlpha)  // an unused alpha byte (all 0) means opaque
        picture.alpha.clear();
    return picture;
}

void PrepareMask(SliderPicture& picture, COLORREF colour, int x, int y) {
    // The key colour is read before the loop blackens matching pixels. A point outside the picture
    // selects black.
    if (colour == kSliderKeyPixel)
        colour = x >= 0 && y >= 0 && x < picture.width && y < picture.height ? picture.At(x, y) : 0;
    picture.mask.assign(picture.pixels.size(), 0);
    for (size_t i = 0; i < picture.pixels.size(); ++i)
        if (picture.pixels[i] == colour) {
            // 1 marks a see-through pixel, which TypicalColourUnder treats as having no opacity.
            picture.mask[i] = 1;
            picture.pixels[i] = 0;
        }
}

SliderPicture GreyPicture(const SliderPicture& picture) {
    SliderPicture grey = picture;
    for (COLORREF& pixel : grey.pixels) {
        if (pixel == 0)
            continue;
        // The weights add up to 1, so the sum stays within a byte; pure red gives 0.299 * 255, cut
        // to 76.
        const auto g = uint8_t(0.587 * GetGValue(pixel) + 0.299 * GetRValue(pixel) + 0.114 * GetBValue(pixel));
        pixel = RGB(g, g, g);
    }
    return grey;
}

// Returns the median by brightness of what shows in the rectangle once the picture lies over the
// behind colour. A median is a colour that really occurs there, whereas an average might not be.
COLORREF TypicalColourUnder(const SliderPicture& picture, int left, int top, int width, int height, COLORREF behind) {
    struct Shown { double brightness; COLORREF colour; };
    std::vector<Shown> shown;
    shown.reserve(size_t(std::max(width, 0)) * size_t(std::max(height, 0)));
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) {
            // Points outside the picture count as pure background; i is 0 for them but is never
            // used to read a pixel.
            const bool inside = x >= 0 && y >= 0 && x < picture.width && y < picture.height;
            const size_t i = inside ? size_t(y) * size_t(picture.width) + size_t(x) : 0;
            const double a = !inside || (!picture.mask.empty() && picture.mask[i]) ? 0.0
                             : picture.alpha.empty()                               ? 1.0
                                                                                   : picture.alpha[i] / 255.0;
            const COLORREF own = inside ? picture.pixels[i] : behind;
            // Adding 0.5 rounds to the nearest value: 200 over 100 at alpha 128 gives 150.2,
            // stored as 150.
            const auto blend = [&](BYTE o, BYTE b) { return BYTE(a * o + (1 - a) * b + 0.5); };
            const COLORREF c = RGB(blend(GetRValue(own), GetRValue(behind)), blend(GetGValue(own), GetGValue(behind)),
                                   blend(GetBValue(own), GetBValue(behind)));
            shown.push_back({0.299 * GetRValue(c) + 0.587 * GetGValue(c) + 0.114 * GetBValue(c), c});
        }
    if (shown.empty()) return behind;
    // For an even count this is the upper middle: the third darkest of four.
    const auto middle = shown.begin() + std::ptrdiff_t(shown.size() / 2);
    std::nth_element(shown.begin(), middle, shown.end(),
                     [](const Shown& l, const Shown& r) { return l.brightness < r.brightness; });
    return middle->colour;
}

bool CSliderBitmaps::Load(UINT id, const BitmapSliderStyle* style, SliderPicture& out, bool& frame,
                          bool& frameClosed) {
    ++m_loads;
    CDIBPtr image;
    if (style && style->nKind != 0) {
        StyledBitmap styled;
        if (!LoadStyledBitmap(m_module, id, *style, styled))
            return false;
        image = styled.image;
        // Flags are only raised here, never cleared, so one raised by the first picture of a pair
        // survives the second.
        frame = frame || styled.frame;
        frameClosed = frameClosed || styled.frameClosed;
    } else {
        image = LoadBitmapResource(m_module, id);
    }
    if (image.IsNull())
        return false;
    out = PictureFromImage(*image);
    return !out.IsNull();
}

bool CSliderBitmaps::LoadPair(Pair& pair, UINT id, UINT activeId, bool transparent, COLORREF colour, int x, int y,
                              const BitmapSliderStyle* style, bool copyEqual, bool& frame, bool& frameClosed) {
    // Id 0 asks for the pair to be cleared and counts as success.
    if (id == 0) {
        pair.loaded = false;
        pair.picture = {};
        pair.active = {};
        return true;
    }
    // Flags of a failed load are not kept.
    bool newFrame = frame, newClosed = frameClosed;
    SliderPicture picture, active;
    if (!Load(id, style, picture, newFrame, newClosed))
        return false;
    if (transparent)
        PrepareMask(picture, colour, x, y);
    if (activeId != 0) {
        // The copy already carries its mask, so neither the resource nor PrepareMask is needed a
        // second time.
        if (copyEqual && activeId == id) {
            active = picture;
        } else {
            if (!Load(activeId, style, active, newFrame, newClosed))
                return false;
            if (transparent)
                PrepareMask(active, colour, x, y);
        }
    }
    // No step from here on can return false, so pictures and flags change together.
    pair.picture = std::move(picture);
    pair.active = std::move(active);
    pair.hasActive = activeId != 0;
    pair.transparent = transparent;
    pair.loaded = true;
    frame = newFrame;
    frameClosed = newClosed;
    return true;
}

bool CSliderBitmaps::SetChannelBitmaps(UINT channelId, UINT activeId, bool transparent, COLORREF colour, int x,
                                       int y, const BitmapSliderStyle* style, bool& frame, bool& frameClosed) {
    return LoadPair(m_channel, channelId, activeId, transparent, colour, x, y, style, true, frame, frameClosed);
}

bool CSliderBitmaps::SetThumbBitmaps(UINT thumbId, UINT activeId, bool transparent, COLORREF colour, int x, int y) {
    bool unusedFrame = false, unusedClosed = false;
    // Without a style the frame flags stay false and can be dropped. Equal ids are loaded twice
    // here rather than copied.
    return LoadPair(m_thumb, thumbId, activeId, transparent, colour, x, y, nullptr, false, unusedFrame, unusedClosed);
}
