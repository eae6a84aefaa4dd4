// Embedded colour profiles are outside data: any bytes through the cache's open-and-validate
// path, and a transform from every profile it accepts.
#include <cstdint>
#include <cstdlib>

#include <lcms2.h>

#include "Data/ICMCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ICMProfile profile = OpenProfileMemory(data, size);
    if (!profile) return 0;
    if (cmsGetColorSpace(profile.Get()) != cmsSigRgbData) abort();  // only RGB profiles pass
    static const ICMProfile srgb(cmsCreate_sRGBProfile());
    if (cmsHTRANSFORM transform =
            cmsCreateTransform(profile.Get(), TYPE_BGR_8, srgb.Get(), TYPE_BGR_8, 0, cmsFLAGS_NOCACHE)) {
        uint8_t pixels[12] = {0, 0, 0, 255, 255, 255, 12, 200, 90, 255, 0, 0};
        cmsDoTransform(transform, pixels, pixels, 4);
        cmsDeleteTransform(transform);
    }
    return 0;
}
