// The independent filters the tests measure ours against: libvips and ImageMagick on 8-bit
// planes and 24-bit rows handed over as plain arrays.
#pragma once

#include <cstdint>
#include <vector>

// libvips hands work between its threads through glib, which is not built for ThreadSanitizer:
// its comparisons are left to the other builds.
#if defined(LUMVUE_THREAD_SANITIZER)
#define SKIP_VIPS_UNDER_TSAN() GTEST_SKIP() << "libvips is not instrumented for ThreadSanitizer"
#else
#define SKIP_VIPS_UNDER_TSAN() (void)0
#endif

namespace peers {

// vips_rank(width, height, index) over a single-band or three-band byte image (rows packed).
std::vector<uint8_t> VipsRank(const std::vector<uint8_t>& pixels, int w, int h, int bands, int size, int index);
// vips_recomb with a 1 x 3 matrix over a packed RGB byte image: one band out, cast to bytes.
std::vector<uint8_t> VipsRecomb(const std::vector<uint8_t>& rgb, int w, int h, const double matrix[3]);
// vips_hist_find of a grey byte plane: 256 counts.
std::vector<uint32_t> VipsHistFind(const std::vector<uint8_t>& grey, int w, int h);
// ImageMagick's -despeckle of a grey byte plane.
std::vector<uint8_t> MagickDespeckle(const std::vector<uint8_t>& grey, int w, int h);

}  // namespace peers
