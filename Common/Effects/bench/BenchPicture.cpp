/*
 * Starts the image libraries and makes the one test picture that the benchmarks of both sides
 * share.
 */
#include "BenchPicture.h"

#include <vips/vips.h>

#include <vector>

namespace {

// A global object, so its constructor runs before main and thus before the benchmarks.
struct PeerSetup {
    PeerSetup() {
        InitDIBManager();
        VIPS_INIT("Effects_bench");
        // Without a cache, vips computes a repeated operation again instead of returning the
        // earlier result.
        vips_cache_set_max(0);
        MagickPeerStart();
    }
} g_peers;

}  // namespace

CDIBPtr BenchPicture() {
    static CDIBPtr image;
    if (!image.IsNull())
        return image;
    image = GetDIBManager()->CreateDIB(kBenchWidth, kBenchHeight, 24, 0, nullptr, nullptr, false);
    uint32_t seed = 12345;
    for (int y = 0; y < kBenchHeight; ++y) {
        uint8_t* row = image->GetScanLine(y);
        for (int x = 0; x < 3 * kBenchWidth; ++x) {
            seed = seed * 214013 + 2531011;
            // Values stay within 20..235, so nothing wraps in a byte.
            row[x] = uint8_t((x / 40 + y / 30) % 200 + 20 + int((seed >> 16) % 17));
        }
    }
    return image;
}

MagickPeerImage* PeerPicture() {
    static MagickPeerImage* image = nullptr;
    if (image)
        return image;
    const CDIBPtr source = BenchPicture();
    std::vector<uint8_t> packed(size_t(kBenchWidth) * kBenchHeight * 3);
    for (int y = 0; y < kBenchHeight; ++y) {
        // Our scan lines run bottom up, so the rows are reversed for ImageMagick.
        const uint8_t* row = source->GetScanLine(kBenchHeight - 1 - y);
        std::copy(row, row + 3 * kBenchWidth, packed.begin() + std::ptrdiff_t(size_t(y) * kBenchWidth * 3));
    }
    image = MagickPeerLoad(packed.data(), kBenchWidth, kBenchHeight);
    return image;
}
