/*
 * Wraps MagickWand calls so that benchmarks can time ImageMagick without including its headers.
 * MagickPeerStart must run before the other functions; a loaded image then serves any number of
 * operations and ends with MagickPeerFree. Each operation clones the wand, changes the clone,
 * destroys it and returns only success, so repeated calls start from the same pixels and the time
 * includes the clone.
 */
#include "MagickPeer.h"

#include <wand/MagickWand.h>

struct MagickPeerImage {
    MagickWand* wand;
};

void MagickPeerStart() {
    MagickWandGenesis();
    // Each limit is set to 2^36, or 68,719,476,736.
    SetMagickResourceLimit(MemoryResource, 1ull << 36);
    SetMagickResourceLimit(AreaResource, 1ull << 36);
    SetMagickResourceLimit(MapResource, 1ull << 36);
    SetMagickResourceLimit(DiskResource, 1ull << 36);
}

void MagickPeerThreads(int n) { SetMagickResourceLimit(ThreadResource, MagickSizeType(n)); }

MagickPeerImage* MagickPeerLoad(const uint8_t* bgr, int width, int height) {
    // The caller owns the result. Rows must be exactly 3 x width bytes, since no stride is passed.
    auto* image = new MagickPeerImage{NewMagickWand()};
    MagickConstituteImage(image->wand, size_t(width), size_t(height), "BGR", CharPixel, bgr);
    return image;
}

bool MagickPeerResizeMitchell(MagickPeerImage* image, int width, int height) {
    MagickWand* copy = CloneMagickWand(image->wand);
    const bool ok = MagickResizeImage(copy, size_t(width), size_t(height), MitchellFilter, 1.0) == MagickTrue;
    DestroyMagickWand(copy);
    return ok;
}

bool MagickPeerBarrel(MagickPeerImage* image, double a, double b, double c, double d) {
    MagickWand* copy = CloneMagickWand(image->wand);
    const double args[4] = {a, b, c, d};
    const bool ok = MagickDistortImage(copy, BarrelDistortion, 4, args, MagickFalse) == MagickTrue;
    DestroyMagickWand(copy);
    return ok;
}

bool MagickPeerLocalContrast(MagickPeerImage* image, double radius, double strength) {
    MagickWand* copy = CloneMagickWand(image->wand);
    const bool ok = MagickLocalContrastImage(copy, radius, strength) == MagickTrue;
    DestroyMagickWand(copy);
    return ok;
}

void MagickPeerFree(MagickPeerImage* image) {
    DestroyMagickWand(image->wand);
    delete image;
}
