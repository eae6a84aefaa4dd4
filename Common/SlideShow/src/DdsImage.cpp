/*
 * Reads uncompressed 32-bit DDS pictures with alpha from memory or from a file, and writes the
 * same format. Both readers pass the header through ReadDdsHeader before they allocate pixels, and
 * they hand over a picture only when everything succeeded, leaving the output empty otherwise.
 * EncodeDds writes a header that meets those checks when the size and pixels given to it agree,
 * and BlindsMaskFile uses it to build a striped alpha mask.
 */
#include "SlideShow/DdsImage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Win/ByteCursor.h"

namespace {

constexpr uint32_t kHeaderSize = 124, kPixelFormatSize = 32;
constexpr uint32_t kPixelAlpha = 0x1, kPixelFourCC = 0x4, kPixelRgb = 0x40;
constexpr uint32_t kFlagsCapsHeightWidthPitchFormat = 0x100F;
constexpr uint32_t kCapsTexture = 0x1000;
// Stored as little-endian words, these masks put the bytes in memory in the order blue, green,
// red, alpha.
constexpr uint32_t kRedMask = 0x00FF0000, kGreenMask = 0x0000FF00, kBlueMask = 0x000000FF, kAlphaMask = 0xFF000000;
// Bounds the pixel data at 16384 * 16384 * 4 bytes, which is 2^30 and still fits an int.
constexpr uint32_t kLargestSide = 16384;

// Reads all of `count` bytes, through short reads and interruptions.
bool ReadAll(int fd, uint8_t* to, size_t count) {
    while (count > 0) {
        const ssize_t got = ::read(fd, to, count);
        if (got < 0 && errno == EINTR) continue;
        // Zero means the file ended before count bytes arrived, which fails just like a read
        // error.
        if (got <= 0) return false;
        to += got;
        count -= size_t(got);
    }
    return true;
}

}  // namespace

const char* DdsStatusText(DdsStatus status) {
    switch (status) {
        case DdsStatus::Ok: return "ok";
        case DdsStatus::CannotOpen: return "the file cannot be read";
        case DdsStatus::Truncated: return "shorter than a DDS header";
        case DdsStatus::NotDds: return "not a DDS file";
        case DdsStatus::BadHeaderSize: return "a DDS header of the wrong size";
        case DdsStatus::UnsupportedFormat: return "not an uncompressed 32-bit RGB picture with alpha";
        case DdsStatus::BadMasks: return "not the channel masks of A8R8G8B8";
        case DdsStatus::BadDimensions: return "a width or height of 0 or above 16384";
        case DdsStatus::ShortPixels: return "fewer pixels than the header says";
    }
    return "unknown";
}

// Takes the leading bytes and the size of the whole file separately, so Read can check a file
// before loading its pixels. Width and height are set only when the result is Ok.
DdsStatus ReadDdsHeader(std::span<const uint8_t> header, uint64_t fileBytes, int& width, int& height) {
    win::ByteCursor in(header);
    std::span<const uint8_t> magic;
    if (auto m = in.bytes(4)) magic = *m;
    const auto size = in.u32();
    in.skip(4);  // flags: readers differ in which they set, the masks below decide
    // The height comes before the width in a DDS header.
    const auto h = in.u32(), w = in.u32();
    in.seek(76);
    const auto formatSize = in.u32(), formatFlags = in.u32();
    in.skip(4);  // FourCC, which the flag above says is unused
    const auto bits = in.u32(), red = in.u32(), green = in.u32(), blue = in.u32(), alpha = in.u32();
    // Must come before the checks below, which use the magic bytes and fields without testing
    // whether each was read.
    if (!in.ok() || header.size() < kDdsHeaderBytes || fileBytes < kDdsHeaderBytes) return DdsStatus::Truncated;
    if (std::memcmp(magic.data(), "DDS ", 4) != 0) return DdsStatus::NotDds;
    if (*size != kHeaderSize || *formatSize != kPixelFormatSize) return DdsStatus::BadHeaderSize;
    if ((*formatFlags & kPixelFourCC) || !(*formatFlags & kPixelRgb) || !(*formatFlags & kPixelAlpha) || *bits != 32)
        return DdsStatus::UnsupportedFormat;
    if (*red != kRedMask || *green != kGreenMask || *blue != kBlueMask || *alpha != kAlphaMask)
        return DdsStatus::BadMasks;
    if (*w == 0 || *h == 0 || *w > kLargestSide || *h > kLargestSide) return DdsStatus::BadDimensions;
    // The subtraction cannot wrap, because a file shorter than the header has already been turned
    // away. Extra bytes after the picture are allowed. A 256 by 256 picture needs 262144 bytes
    // after the header.
    if (uint64_t(*w) * uint64_t(*h) * 4 > fileBytes - kDdsHeaderBytes) return DdsStatus::ShortPixels;
    width = int(*w);
    height = int(*h);
    return DdsStatus::Ok;
}

DdsStatus DdsImage::Parse(std::span<const uint8_t> file, DdsImage& out) {
    out = DdsImage{};
    int w = 0, h = 0;
    const DdsStatus status = ReadDdsHeader(file.first(std::min(file.size(), kDdsHeaderBytes)), file.size(), w, h);
    if (status != DdsStatus::Ok) return status;
    win::ByteCursor in(file);
    in.seek(kDdsHeaderBytes);
    // Filled apart from out, so a failed copy leaves out empty.
    DdsImage image;
    image.width = w;
    image.height = h;
    // The buffer is not cleared first, since the copy overwrites all of it.
    image.bgra = std::make_unique_for_overwrite<uint8_t[]>(image.Bytes());
    if (!in.copy(image.bgra.get(), image.Bytes())) return DdsStatus::ShortPixels;
    out = std::move(image);
    return DdsStatus::Ok;
}

DdsStatus DdsImage::Read(const std::filesystem::path& path, DdsImage& out) {
    out = DdsImage{};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return DdsStatus::CannotOpen;
    struct stat info {};
    uint8_t header[kDdsHeaderBytes];
    // Stands if fstat fails or the path is not a regular file, such as a directory, whose size
    // would say nothing about its contents.
    DdsStatus status = DdsStatus::CannotOpen;
    DdsImage image;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        const uint64_t bytes = uint64_t(info.st_size);
        status = bytes < kDdsHeaderBytes ? DdsStatus::Truncated
                 : ReadAll(fd, header, kDdsHeaderBytes)
                     ? ReadDdsHeader(header, bytes, image.width, image.height)
                     : DdsStatus::CannotOpen;
        if (status == DdsStatus::Ok) {
            image.bgra = std::make_unique_for_overwrite<uint8_t[]>(image.Bytes());
            // A file that shrank since its size was read is short.
            if (!ReadAll(fd, image.bgra.get(), image.Bytes())) status = DdsStatus::ShortPixels;
        }
    }
    ::close(fd);
    if (status == DdsStatus::Ok) out = std::move(image);
    return status;
}

// bgra should hold width * height * 4 bytes, rows from the top down without padding. Header fields
// not set below stay zero from the vector's fill.
std::vector<uint8_t> EncodeDds(int width, int height, std::span<const uint8_t> bgra) {
    std::vector<uint8_t> file(kDdsHeaderBytes + bgra.size(), 0);
    uint8_t* p = file.data();
    std::memcpy(p, "DDS ", 4);
    const auto put = [p](size_t at, uint32_t value) { win::Store32(p + at, value, win::ByteOrder::Little); };
    put(4, kHeaderSize);
    put(8, kFlagsCapsHeightWidthPitchFormat);
    put(12, uint32_t(height));
    put(16, uint32_t(width));
    // The pitch, the number of bytes in one row.
    put(20, uint32_t(width) * 4);
    put(76, kPixelFormatSize);
    put(80, kPixelRgb | kPixelAlpha);
    put(88, 32);
    put(92, kRedMask);
    put(96, kGreenMask);
    put(100, kBlueMask);
    put(104, kAlphaMask);
    put(108, kCapsTexture);
    if (!bgra.empty()) std::memcpy(p + kDdsHeaderBytes, bgra.data(), bgra.size());
    return file;
}

// Alpha climbs from 0 on a band's first row to 255 on its last, then starts again. In a band of 32
// rows, row 1 would give (255 + 15) / 31 = 8.
uint8_t BlindsMaskAlpha(int row) {
    constexpr int band = kBlindsMaskSide / kBlindsMaskBands;
    // The second remainder brings negative rows into range, so row -1 counts as the last row of a
    // band.
    const int inBand = ((row % band) + band) % band;
    return uint8_t((inBand * 255 + (band - 1) / 2) / (band - 1));
}

std::vector<uint8_t> BlindsMaskFile() {
    std::vector<uint8_t> pixels(size_t(kBlindsMaskSide) * kBlindsMaskSide * 4);
    for (int y = 0; y < kBlindsMaskSide; ++y) {
        const uint8_t alpha = BlindsMaskAlpha(y);
        for (int x = 0; x < kBlindsMaskSide; ++x) {
            uint8_t* p = &pixels[(size_t(y) * kBlindsMaskSide + size_t(x)) * 4];
            // The colour is white throughout, so the stripes exist in alpha alone.
            p[0] = p[1] = p[2] = 0xFF;
            p[3] = alpha;
        }
    }
    return EncodeDds(kBlindsMaskSide, kBlindsMaskSide, pixels);
}
