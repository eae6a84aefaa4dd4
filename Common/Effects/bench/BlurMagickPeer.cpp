/*
 * Wraps MagickWand so that callers time ImageMagick's blurs without including its headers.
 */
#include "BlurMagickPeer.h"

#include <wand/MagickWand.h>

struct BlurPeerImage {
    MagickWand* wand;
};

void BlurPeerStart() {
    MagickWandGenesis();
    // Limits of 2^36 keep large pictures in memory, as ImageMagick otherwise moves pixels to disk.
    SetMagickResourceLimit(MemoryResource, 1ull << 36);
    SetMagickResourceLimit(AreaResource, 1ull << 36);
}

void BlurPeerThreads(int n) { SetMagickResourceLimit(ThreadResource, MagickSizeType(n)); }

BlurPeerImage* BlurPeerLoad(const uint8_t* bgr, int width, int height) {
    auto* image = new BlurPeerImage{NewMagickWand()};
    MagickConstituteImage(image->wand, size_t(width), size_t(height), "BGR", CharPixel, bgr);
    return image;
}

bool BlurPeerRotational(BlurPeerImage* image, double degrees) {
    // Blurring a clone leaves the loaded picture unchanged for the next run.
    MagickWand* copy = CloneMagickWand(image->wand);
    const bool ok = MagickRotationalBlurImage(copy, degrees) == MagickTrue;
    DestroyMagickWand(copy);
    return ok;
}

bool BlurPeerMotion(BlurPeerImage* image, double sigma, double angle) {
    MagickWand* copy = CloneMagickWand(image->wand);
    // Radius 0 lets ImageMagick choose the kernel size from sigma.
    const bool ok = MagickMotionBlurImage(copy, 0.0, sigma, angle) == MagickTrue;
    DestroyMagickWand(copy);
    return ok;
}

void BlurPeerFree(BlurPeerImage* image) {
    DestroyMagickWand(image->wand);
    delete image;
}
