// libFuzzer target for the slider cache's reader: the first two bytes give the size the caller
// expects, the rest is the cache file. An accepted image has that size and every pixel readable.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "Controls/sliders/SliderBitmaps.h"
#include "ImageLib/DIBManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int started = InitDIBManager();
    (void)started;
    if (size < 2)
        return 0;
    const int width = data[0], height = data[1];
    const CDIBPtr image = ReadSliderCacheFile(std::span<const uint8_t>(data + 2, size - 2), width, height);
    if (image.IsNull())
        return 0;
    const SliderPicture picture = PictureFromImage(*image);
    if (picture.width != width || picture.height != height || picture.pixels.size() != size_t(width) * height)
        std::abort();
    return 0;
}
