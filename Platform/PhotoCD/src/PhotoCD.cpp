/*
 * Reads disc information, overviews and image packs, and turns a pack's YCC planes into RGB. The
 * functions that take a path load a bounded prefix of the file, check its signature, and then pick
 * out fields with a big-endian cursor whose failed steps become kErrorTruncated. DecodeImage loads
 * just enough for one resolution and passes it to DecodeImageBytes, which separates the planes,
 * widens the chroma row by row, converts through shared tables and finally applies the rotation.
 * Results passed back by reference are assigned only on success.
 */
#include "PhotoCD/PhotoCD.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "Win/ByteCursor.h"

namespace photocd {

namespace {

constexpr char kInfoSignature[] = "PHOTO_CD";
constexpr char kOverviewSignature[] = "PCD_OPA";
constexpr char kImageSignature[] = "PCD_IPI";
// The image count at 30 is the last field used, and its two bytes end at 32.
constexpr size_t kInfoSize = 32;
constexpr size_t kOverviewCountOffset = 10, kOrientationOffset = 0x100;
constexpr size_t kIpiOffset = kSectorSize, kScanTimeOffset = 0x80B, kRotationOffset = 0xE02;

// The luma size in pixels and the file offset at which the interleaved luma and chroma rows begin.
struct Plane {
    int width, height;
    size_t offset;
};
constexpr Plane kSmall{192, 128, 4 * kSectorSize};
constexpr Plane kLarge{768, 512, 96 * kSectorSize};

// Luma takes one byte a pixel and each chroma plane a quarter of that, which makes 3/2 in all: 192
// x 128 gives 24576 + 2 * 6144 = 36864 bytes.
size_t PlaneBytes(const Plane& p) { return static_cast<size_t>(p.width) * p.height * 3 / 2; }

// Reads at most `limit` bytes from the start of the file; a shorter file gives fewer.
int ReadPrefix(const std::filesystem::path& path, size_t limit, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return kErrorOpen;
    out.resize(limit);
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(limit));
    // Reaching the end early sets the eof and fail bits but not bad, so a short file passes here
    // and is cut to the count really read. The callers decide whether that is enough.
    if (in.bad()) return kErrorOpen;
    out.resize(static_cast<size_t>(in.gcount()));
    return kOK;
}

bool HasSignature(std::span<const uint8_t> bytes, size_t offset, const char* signature) {
    const size_t n = std::strlen(signature);
    // The size is compared first, so memcmp stays inside the bytes; a file too short for its
    // signature counts as having none.
    return bytes.size() >= offset + n && std::memcmp(bytes.data() + offset, signature, n) == 0;
}

// The published Photo CD matrix with the luma scale 1.3584 divided out, in 16.16 fixed point:
// R = Y + 1.8215/1.3584 (C2 - 137), G = Y - 0.194 * 2.2179/1.3584 (C1 - 156)
// - 0.509 * 1.8215/1.3584 (C2 - 137), B = Y + 2.2179/1.3584 (C1 - 156).
struct YccTables {
    // One entry for each chroma byte, named by output channel and chroma plane. The C1 tables are
    // 0 at 156 and the C2 tables at 137, so neutral chroma leaves luma unchanged. One step of C2
    // adds 1.3409 to red, stored as 87878.
    int32_t r2[256], g1[256], g2[256], b1[256];
    YccTables() {
        constexpr double kLuma = 1.3584, kOne = 65536.0;
        for (int i = 0; i < 256; ++i) {
            const double d1 = 2.2179 * (i - 156.0) / kLuma, d2 = 1.8215 * (i - 137.0) / kLuma;
            r2[i] = static_cast<int32_t>(std::lround(d2 * kOne));
            g1[i] = static_cast<int32_t>(std::lround(-0.194 * d1 * kOne));
            g2[i] = static_cast<int32_t>(std::lround(-0.509 * d2 * kOne));
            b1[i] = static_cast<int32_t>(std::lround(d1 * kOne));
        }
    }
};
const YccTables& Tables() {
    static const YccTables tables;
    return tables;
}

inline uint8_t Fixed(int32_t y, int32_t delta) {
    // Adding half a unit before the shift rounds to nearest. The clamp must come before the
    // narrowing, or a sum such as 411 would wrap instead of giving 255.
    const int32_t v = (y << 16) + delta + (1 << 15);
    return static_cast<uint8_t>(std::clamp(v >> 16, 0, 255));
}

// One output row of a chroma plane at half resolution, doubled in both directions: even
// positions take the sample, odd ones the mean of their neighbours (the last row and column
// repeat).
void ChromaRow(const std::vector<uint8_t>& plane, int halfWidth, int halfHeight, int y, uint8_t* out) {
    // Row 3 lies between chroma rows 1 and 2. With 64 chroma rows, row 127 would want rows 63 and
    // 64, and the minimum makes it use 63 twice.
    const int y0 = y / 2, y1 = (y & 1) ? std::min(y0 + 1, halfHeight - 1) : y0;
    const uint8_t* a = &plane[static_cast<size_t>(y0) * halfWidth];
    const uint8_t* b = &plane[static_cast<size_t>(y1) * halfWidth];
    for (int x0 = 0; x0 < halfWidth; ++x0) {
        const int x1 = std::min(x0 + 1, halfWidth - 1);
        // On even rows a and b are the same row, so this returns the sample itself. On odd rows it
        // is the rounded mean of the two.
        out[2 * x0] = static_cast<uint8_t>((2 * a[x0] + 2 * b[x0] + 2) / 4);
        // Neighbours 10 and 13 on an even row give (10 + 13 + 10 + 13 + 2) / 4 = 12.
        out[2 * x0 + 1] = static_cast<uint8_t>((a[x0] + a[x1] + b[x0] + b[x1] + 2) / 4);
    }
}

// Expects a rotation of 0 to 3, which the caller ensures by masking. The turn goes through a
// second picture, since pixels moved in place would overwrite ones not yet read.
void Rotate(Picture& pic, uint8_t rotation) {
    if (rotation == 0) return;
    const int w = pic.width, h = pic.height;
    const bool quarter = rotation != 2;
    Picture out;
    out.width = quarter ? h : w;
    out.height = quarter ? w : h;
    out.rgb.resize(pic.rgb.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int nx, ny;
            switch (rotation) {
                case 1: nx = y; ny = w - 1 - x; break;          // anticlockwise
                case 3: nx = h - 1 - y; ny = x; break;          // clockwise
                default: nx = w - 1 - x; ny = h - 1 - y; break;  // half turn
            }
            // The target index uses the turned width and the source index the old one; they differ
            // for quarter turns.
            std::memcpy(&out.rgb[(static_cast<size_t>(ny) * out.width + nx) * 3],
                        &pic.rgb[(static_cast<size_t>(y) * w + x) * 3], 3);
        }
    }
    pic = std::move(out);
}

}  // namespace

uint32_t DiscInfo::CreationTime() const { return win::Load32(&bytes[kCreationTimeOffset], win::ByteOrder::Little); }
uint16_t DiscInfo::ImageCount() const { return win::Load16(&bytes[kImageCountOffset], win::ByteOrder::Little); }

int ReadDiscInfo(const std::filesystem::path& infoPath, DiscInfo& out) {
    std::vector<uint8_t> file;
    if (int rc = ReadPrefix(infoPath, kInfoSize, file)) return rc;
    if (!HasSignature(file, 0, kInfoSignature)) return kErrorSignature;
    win::ByteCursor cur(file, win::ByteOrder::Big);
    DiscInfo info;
    std::optional<uint32_t> created;
    std::optional<uint16_t> count;
    // The order follows the file: 22 bytes copied leave the cursor at the creation time, the skip
    // passes the modification time at 26, and the count follows at 30. The first step that runs
    // short ends the chain.
    if (!cur.copy(info.bytes.data(), kDiscIdOffset + kDiscIdSize) || !(created = cur.u32()) || !cur.skip(4) ||
        !(count = cur.u16()))
        return kErrorTruncated;
    win::Store32(&info.bytes[kCreationTimeOffset], *created, win::ByteOrder::Little);
    win::Store16(&info.bytes[kImageCountOffset], *count, win::ByteOrder::Little);
    out = info;
    return kOK;
}

// The object is reset before anything is read, so a failed Open leaves it closed, with no images
// and no selection, even if it was open before.
int Overview::Open(const std::filesystem::path& overviewPath) {
    *this = Overview();
    std::vector<uint8_t> file;
    // Only the first sector is loaded, which leaves room for 0x800 - 0x100 = 1792 orientation
    // bytes; a larger count answers kErrorTruncated.
    if (int rc = ReadPrefix(overviewPath, kSectorSize, file)) return rc;
    if (!HasSignature(file, 0, kOverviewSignature)) return kErrorSignature;
    win::ByteCursor cur(file, win::ByteOrder::Big);
    std::optional<uint16_t> count;
    if (!cur.seek(kOverviewCountOffset) || !(count = cur.u16()) || !cur.seek(kOrientationOffset)) return kErrorTruncated;
    auto table = cur.bytes(*count);
    if (!table) return kErrorTruncated;
    orientations_.assign(table->begin(), table->end());
    open_ = true;
    return kOK;
}

int Overview::Select(int imageNumber) {
    // A refused number leaves the earlier selection in place.
    if (!open_ || imageNumber < 1 || imageNumber > ImageCount()) return kErrorRange;
    selected_ = imageNumber;
    return kOK;
}

// A nonzero selection has passed the range check in Select, and Open clears it together with the
// table, so the index is valid.
uint8_t Overview::Orientation() const { return selected_ ? orientations_[static_cast<size_t>(selected_ - 1)] : 0; }

int ReadImageInfo(const std::filesystem::path& imagePath, ImageInfo& out) {
    std::vector<uint8_t> file;
    if (int rc = ReadPrefix(imagePath, 2 * kSectorSize, file)) return rc;
    if (!HasSignature(file, kIpiOffset, kImageSignature)) return kErrorSignature;
    win::ByteCursor cur(file, win::ByteOrder::Big);
    std::optional<uint32_t> time;
    std::optional<uint8_t> rotation;
    if (!cur.seek(kScanTimeOffset) || !(time = cur.u32()) || !cur.seek(kRotationOffset) || !(rotation = cur.u8()))
        return kErrorTruncated;
    out.scanTime = *time;
    out.rotation = *rotation & 3;
    return kOK;
}

std::array<uint8_t, 3> YccToRgb(uint8_t y, uint8_t c1, uint8_t c2) {
    const YccTables& t = Tables();
    return {Fixed(y, t.r2[c2]), Fixed(y, t.g1[c1] + t.g2[c2]), Fixed(y, t.b1[c1])};
}

int DecodeImageBytes(std::span<const uint8_t> file, Resolution resolution, Picture& out) {
    if (!HasSignature(file, kIpiOffset, kImageSignature)) return kErrorSignature;
    // The signature check proves only the bytes up to 0x807, so the rotation byte needs its own
    // check before it is read.
    if (file.size() <= kRotationOffset) return kErrorTruncated;
    const uint8_t rotation = file[kRotationOffset] & 3;
    const Plane& plane = resolution == Resolution::Small ? kSmall : kLarge;
    win::ByteCursor cur(file);
    // This covers the whole interleaved block at once, which is why the copies in the loop below
    // ignore their results.
    if (!cur.seek(plane.offset) || !cur.has(PlaneBytes(plane))) return kErrorTruncated;

    const int w = plane.width, h = plane.height, hw = w / 2, hh = h / 2;
    std::vector<uint8_t> luma(static_cast<size_t>(w) * h), c1(static_cast<size_t>(hw) * hh), c2(c1.size());
    // Each round takes two luma rows and one row of each chroma, 3 * w bytes; for Base/16 that is
    // 64 * 576 = 36864, exactly PlaneBytes.
    for (int pair = 0; pair < hh; ++pair) {
        cur.copy(&luma[static_cast<size_t>(2 * pair) * w], 2 * static_cast<size_t>(w));
        cur.copy(&c1[static_cast<size_t>(pair) * hw], static_cast<size_t>(hw));
        cur.copy(&c2[static_cast<size_t>(pair) * hw], static_cast<size_t>(hw));
    }
    Picture pic;
    pic.width = w;
    pic.height = h;
    pic.rgb.resize(static_cast<size_t>(w) * h * 3);
    const YccTables& t = Tables();
    std::vector<uint8_t> row1(static_cast<size_t>(w)), row2(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        ChromaRow(c1, hw, hh, y, row1.data());
        ChromaRow(c2, hw, hh, y, row2.data());
        const uint8_t* yy = &luma[static_cast<size_t>(y) * w];
        // This pointer hides the parameter of the same name until the row is done; the caller's
        // picture is not touched before the final move.
        uint8_t* out = &pic.rgb[static_cast<size_t>(y) * w * 3];
        for (int x = 0; x < w; ++x, out += 3) {
            out[0] = Fixed(yy[x], t.r2[row2[x]]);
            out[1] = Fixed(yy[x], t.g1[row1[x]] + t.g2[row2[x]]);
            out[2] = Fixed(yy[x], t.b1[row1[x]]);
        }
    }
    Rotate(pic, rotation);
    out = std::move(pic);
    return kOK;
}

int DecodeImage(const std::filesystem::path& imagePath, Resolution resolution, Picture& out) {
    std::vector<uint8_t> file;
    // The prefix ends with the wanted plane block, at 8192 + 36864 = 45056 bytes for Base/16 and
    // 786432 for Base, so whatever follows in the pack is never loaded.
    const size_t need = (resolution == Resolution::Small ? kSmall.offset + PlaneBytes(kSmall)
                                                         : kLarge.offset + PlaneBytes(kLarge));
    if (int rc = ReadPrefix(imagePath, need, file)) return rc;
    return DecodeImageBytes(file, resolution, out);
}

}  // namespace photocd
