/*
 * Wraps ImageMagick's wand calls in plain functions, so that callers handle only an opaque image
 * pointer. MagickPeerStart has to run first, then MagickPeerLoad makes an image from packed
 * pixels, and MagickPeerFree ends its life. The operations in between go through OnCopy, which
 * clones the wand, applies one call to the clone and throws the result away. They therefore report
 * only success or failure, and the loaded image can serve any number of them. The resource limits,
 * including the thread count, are global to the process.
 */
#include "MagickPeer.h"

#include <wand/MagickWand.h>

struct MagickPeerImage {
    MagickWand* wand;
};

void MagickPeerStart() {
    MagickWandGenesis();
    // Set after MagickWandGenesis, which initialises the library. Each limit is 2^36 =
    // 68,719,476,736; a lower one could make ImageMagick move pixels to mapped files or disk, and
    // the timings would then measure that instead.
    SetMagickResourceLimit(MemoryResource, 1ull << 36);
    SetMagickResourceLimit(AreaResource, 1ull << 36);
    SetMagickResourceLimit(MapResource, 1ull << 36);
    SetMagickResourceLimit(DiskResource, 1ull << 36);
}

void MagickPeerThreads(int n) { SetMagickResourceLimit(ThreadResource, MagickSizeType(n)); }

MagickPeerImage* MagickPeerLoad(const uint8_t* bgr, int width, int height) {
    auto* image = new MagickPeerImage{NewMagickWand()};
    // Reads width * height * 3 bytes, one per channel, so the rows must follow each other without
    // padding.
    MagickConstituteImage(image->wand, size_t(width), size_t(height), "BGR", CharPixel, bgr);
    return image;
}

namespace {

// Runs op on a copy, as a command line does on its own image.
template <class Op>
bool OnCopy(MagickPeerImage* image, Op op) {
    // Cloning and destroying happen inside the call, so a benchmark that times an operation times
    // them too.
    MagickWand* copy = CloneMagickWand(image->wand);
    const bool ok = op(copy) == MagickTrue;
    DestroyMagickWand(copy);
    return ok;
}

}  // namespace

bool MagickPeerRotational(MagickPeerImage* image, double degrees) {
    return OnCopy(image, [&](MagickWand* w) { return MagickRotationalBlurImage(w, degrees); });
}

bool MagickPeerMotion(MagickPeerImage* image, double sigma, double angle) {
    // Radius 0 lets ImageMagick choose the kernel size from sigma; the Gaussian blur below does
    // the same.
    return OnCopy(image, [&](MagickWand* w) { return MagickMotionBlurImage(w, 0.0, sigma, angle); });
}

bool MagickPeerOilPaint(MagickPeerImage* image, double radius) {
    return OnCopy(image, [&](MagickWand* w) { return MagickOilPaintImage(w, radius); });
}

bool MagickPeerSwirl(MagickPeerImage* image, double degrees) {
    return OnCopy(image, [&](MagickWand* w) { return MagickSwirlImage(w, degrees); });
}

bool MagickPeerWave(MagickPeerImage* image, double amplitude, double length) {
    return OnCopy(image, [&](MagickWand* w) { return MagickWaveImage(w, amplitude, length); });
}

bool MagickPeerImplode(MagickPeerImage* image, double amount) {
    return OnCopy(image, [&](MagickWand* w) { return MagickImplodeImage(w, amount); });
}

bool MagickPeerSpread(MagickPeerImage* image, double radius) {
    return OnCopy(image, [&](MagickWand* w) { return MagickSpreadImage(w, radius); });
}

bool MagickPeerResizeMitchell(MagickPeerImage* image, int width, int height) {
    // The last argument is the blur factor; 1.0 leaves the filter at its normal width.
    return OnCopy(image, [&](MagickWand* w) { return MagickResizeImage(w, size_t(width), size_t(height), MitchellFilter, 1.0); });
}

bool MagickPeerBarrel(MagickPeerImage* image, double a, double b, double c, double d) {
    const double args[4] = {a, b, c, d};
    // MagickFalse turns best fit off, so the result keeps the size of the source.
    return OnCopy(image, [&](MagickWand* w) { return MagickDistortImage(w, BarrelDistortion, 4, args, MagickFalse); });
}

bool MagickPeerLocalContrast(MagickPeerImage* image, double radius, double strength) {
    return OnCopy(image, [&](MagickWand* w) { return MagickLocalContrastImage(w, radius, strength); });
}

bool MagickPeerFlop(MagickPeerImage* image) {
    return OnCopy(image, [&](MagickWand* w) { return MagickFlopImage(w); });
}

bool MagickPeerEdge(MagickPeerImage* image, double radius) {
    return OnCopy(image, [&](MagickWand* w) { return MagickEdgeImage(w, radius); });
}

bool MagickPeerGaussian(MagickPeerImage* image, double sigma) {
    return OnCopy(image, [&](MagickWand* w) { return MagickGaussianBlurImage(w, 0.0, sigma); });
}

bool MagickPeerUniformNoise(MagickPeerImage* image) {
    return OnCopy(image, [&](MagickWand* w) { return MagickAddNoiseImage(w, UniformNoise); });
}

void MagickPeerFree(MagickPeerImage* image) {
    // The wand goes first because the struct holds the only pointer to it. The image must not be
    // null.
    DestroyMagickWand(image->wand);
    delete image;
}
