/*
 * Wraps libvips and ImageMagick operations as functions on packed byte vectors, so that tests can
 * compare filters with independent implementations. Each call starts its library once per process,
 * wraps the caller's pixels, runs one operation and copies the result out. Failure of an operation
 * comes back as an empty vector, which callers can detect by its size.
 */
#include "PeerFilters.h"

#include <magick/MagickCore.h>
#include <vips/vips.h>

#include <cstring>
#include <mutex>

namespace peers {

namespace {

void StartVips() {
    static std::once_flag once;
    std::call_once(once, [] { VIPS_INIT("Develop_tests"); });
}

// Consumes the caller's reference to `image`. libvips computes lazily, so the pixels are usually
// produced here, in the write to memory, and an error at this stage also yields an empty vector.
std::vector<uint8_t> Take(VipsImage* image) {
    std::vector<uint8_t> out;
    if (!image)
        return out;
    size_t size = 0;
    void* bytes = vips_image_write_to_memory(image, &size);
    if (bytes) {
        out.assign(static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + size);
        g_free(bytes);
    }
    g_object_unref(image);
    return out;
}

}  // namespace

std::vector<uint8_t> VipsRank(const std::vector<uint8_t>& pixels, int w, int h, int bands, int size, int index) {
    StartVips();
    // The image refers to the caller's buffer without copying it, so `pixels` must stay alive
    // until Take has finished.
    VipsImage* in = vips_image_new_from_memory(pixels.data(), pixels.size(), w, h, bands, VIPS_FORMAT_UCHAR);
    VipsImage* out = nullptr;
    if (!in || vips_rank(in, &out, size, size, index, nullptr))
        out = nullptr;
    // `out` keeps its own reference to its input, so this one can be released before the pixels
    // are computed.
    if (in)
        g_object_unref(in);
    return Take(out);
}

std::vector<uint8_t> VipsRecomb(const std::vector<uint8_t>& rgb, int w, int h, const double matrix[3]) {
    StartVips();
    VipsImage* in = vips_image_new_from_memory(rgb.data(), rgb.size(), w, h, 3, VIPS_FORMAT_UCHAR);
    // A matrix 3 wide and 1 high turns three bands into one weighted sum. That sum is floating
    // point, and the cast to bytes below drops the fraction.
    VipsImage* m = vips_image_new_matrix_from_array(3, 1, matrix, 3);
    VipsImage *mixed = nullptr, *cast = nullptr;
    if (in && m && !vips_recomb(in, &mixed, m, nullptr))
        vips_cast(mixed, &cast, VIPS_FORMAT_UCHAR, nullptr);
    for (VipsImage* i : {in, m, mixed})
        if (i)
            g_object_unref(i);
    return Take(cast);
}

std::vector<uint32_t> VipsHistFind(const std::vector<uint8_t>& grey, int w, int h) {
    StartVips();
    VipsImage* in = vips_image_new_from_memory(grey.data(), grey.size(), w, h, 1, VIPS_FORMAT_UCHAR);
    VipsImage* out = nullptr;
    if (!in || vips_hist_find(in, &out, nullptr))
        out = nullptr;
    if (in)
        g_object_unref(in);
    const std::vector<uint8_t> bytes = Take(out);
    // The histogram holds 32-bit counts, so four bytes make one entry.
    std::vector<uint32_t> counts(bytes.size() / 4);
    std::memcpy(counts.data(), bytes.data(), counts.size() * 4);
    return counts;
}

std::vector<uint8_t> MagickDespeckle(const std::vector<uint8_t>& grey, int w, int h) {
    static std::once_flag once;
    std::call_once(once, [] { MagickCoreGenesis(nullptr, MagickFalse); });
    std::vector<uint8_t> out(grey.size());
    ExceptionInfo* exception = AcquireExceptionInfo();
    Image* image = ConstituteImage(size_t(w), size_t(h), "I", CharPixel, grey.data(), exception);
    Image* result = image ? DespeckleImage(image, exception) : nullptr;
    // The export writes straight into `out`, which is why it was sized beforehand.
    if (!result || !ExportImagePixels(result, 0, 0, size_t(w), size_t(h), "I", CharPixel, out.data(), exception))
        out.clear();
    if (result)
        DestroyImage(result);
    if (image)
        DestroyImage(image);
    DestroyExceptionInfo(exception);
    return out;
}

}  // namespace peers
