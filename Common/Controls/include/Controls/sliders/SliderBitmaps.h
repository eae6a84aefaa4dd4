// The bitmap slider's pictures: channel and thumb with their active forms and masks, the grey
// channel of the disabled state, and the cache of styled (bevelled or framed) channels. Pixels
// are kept headless; the window turns them into toolkit bitmaps to paint.
#pragma once

#include "Controls/sliders/BitmapSliderCore.h"
#include "Foundation/ResourceModule.h"
#include "ImageLib/DIB.h"

#include <filesystem>
#include <span>
#include <vector>

// The transparent colour that means "the colour of the key pixel".
constexpr COLORREF kSliderKeyPixel = 0xFF000000;

// A picture as the slider draws it: top-down COLORREF pixels and, when transparent, a mask with
// 1 where the source had the key colour. A 32-bit picture whose alpha bytes are used keeps them
// (straight alpha), so that it is drawn over what lies behind the slider.
struct SliderPicture {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;
    std::vector<uint8_t> mask;
    std::vector<uint8_t> alpha;

    bool IsNull() const { return width <= 0 || height <= 0; }
    COLORREF At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

SliderPicture PictureFromImage(const CDIB& image);
// Builds the mask of the key colour (`kSliderKeyPixel`: the pixel at x, y; none there: black)
// and blacks out the key pixels of the picture, so that mask and picture combine with AND, OR.
void PrepareMask(SliderPicture& picture, COLORREF colour, int x, int y);
// The disabled look: black (key) pixels stay, others become g = 0.587 G + 0.299 R + 0.114 B.
SliderPicture GreyPicture(const SliderPicture& picture);
// The colour most of the rectangle shows, the median by brightness of its pixels as they show:
// the picture's pixels blended over `behind` by their alpha, `behind` where they are key pixels or
// outside the picture. A caption drawn there is read against it: a thin light rail under a
// caption on a dark page must not count as a light background.
COLORREF TypicalColourUnder(const SliderPicture& picture, int left, int top, int width, int height, COLORREF behind);

// Styled channels. The cache lives in $XDG_CACHE_HOME/Vyk Systems/SliderCache/Lumvue Pro/3.0;
// a file is named by id, kind and colour kept apart ("%d-%d-%06X.bmp"), so no two looks share
// one.
std::filesystem::path SliderCacheFolder();
std::filesystem::path GetSliderCacheFileName(UINT id, int kind, COLORREF colour);
// The bytes of a BMP file holding `image` (its header, colour table and rows as they are).
std::vector<uint8_t> BitmapFileBytes(const CDIB& image);
// A cache file's image when it is a readable 24- or 32-bit BMP of exactly `width` × `height`.
CDIBPtr ReadSliderCacheFile(std::span<const uint8_t> file, int width, int height);

// What a styled load gives: the picture, and the frame flags that kinds 2 and 3 set.
struct StyledBitmap {
    CDIBPtr image;
    bool frame = false;
    bool frameClosed = false;
};
// Loads bitmap `id` of `module` in the look of `style`: from the cache when it holds a sound file
// of the resource's size, else built (kind 1: enlarged three times, bevelled by the border filter
// "CBorder", reduced again; the filters are those registered by name) and written to the cache
// through the atomic writer. False when the resource is missing or a filter is not there or
// fails; a cache that cannot be written only means building again next time.
bool LoadStyledBitmap(const ResourceModule* module, UINT id, const BitmapSliderStyle& style, StyledBitmap& out);

// The four pictures of a slider, loaded as the window asks. A failed load keeps the earlier
// pictures' loaded flags and drops what that call loaded.
class CSliderBitmaps {
public:
    explicit CSliderBitmaps(const ResourceModule* module = nullptr) : m_module(module) {}

    // Channel id 0 drops the channel pictures. With `style` of a kind other than 0 the channel is
    // styled, and the frame flags of kinds 2 and 3 are raised (never lowered) in `frame` and
    // `frameClosed`.
    bool SetChannelBitmaps(UINT channelId, UINT activeId, bool transparent, COLORREF colour, int x, int y,
                           const BitmapSliderStyle* style, bool& frame, bool& frameClosed);
    bool SetThumbBitmaps(UINT thumbId, UINT activeId, bool transparent, COLORREF colour, int x, int y);

    bool ChannelLoaded() const { return m_channel.loaded; }
    bool ThumbLoaded() const { return m_thumb.loaded; }
    bool ChannelActive() const { return m_channel.hasActive; }
    bool ThumbActive() const { return m_thumb.hasActive; }
    bool TransparentChannel() const { return m_channel.transparent; }
    bool TransparentThumb() const { return m_thumb.transparent; }
    const SliderPicture& Channel() const { return m_channel.picture; }
    const SliderPicture& ActiveChannel() const { return m_channel.active; }
    const SliderPicture& Thumb() const { return m_thumb.picture; }
    const SliderPicture& ActiveThumb() const { return m_thumb.active; }
    // Resource and style loads so far (an active channel equal to the channel is copied instead).
    int Loads() const { return m_loads; }

private:
    // A picture with its active form.
    struct Pair {
        SliderPicture picture, active;
        bool loaded = false;
        bool hasActive = false;
        bool transparent = false;
    };
    bool Load(UINT id, const BitmapSliderStyle* style, SliderPicture& out, bool& frame, bool& frameClosed);
    // With `copyEqual`, an active id equal to `id` copies the prepared picture.
    bool LoadPair(Pair& pair, UINT id, UINT activeId, bool transparent, COLORREF colour, int x, int y,
                  const BitmapSliderStyle* style, bool copyEqual, bool& frame, bool& frameClosed);

    const ResourceModule* m_module;
    Pair m_channel, m_thumb;
    int m_loads = 0;
};
