/*
 * Works out where and how large pictures, text and the control bar are drawn, and copies 24-bit
 * picture rows into 32-bit texture memory. The placement functions are plain arithmetic on client
 * and picture sizes and keep no state; they share the centring and margin helpers. Picture sizes,
 * pan rectangles and durations must be non-zero, because they are divided by. The copy path checks
 * its arguments once per picture, then hands each row to a vector or a scalar routine and finishes
 * the leftover texels one by one. Its only switch is an atomic flag that forces the scalar
 * routine.
 */
#include "SlideShow/DisplayGeometry.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#if defined(__x86_64__)
#include <tmmintrin.h>
#endif

#include "ImageLib/DIB.h"

namespace slidegeom {

// Rounded down to a whole pixel: a 301 wide picture in an 800 wide client gives 400 - 150.5 =
// 249.5, so 249.
PointF CentredOrigin(float clientW, float clientH, int w, int h) {
    return {std::floor(std::fabs(clientW / 2 - float(w) / 2)), std::floor(std::fabs(clientH / 2 - float(h) / 2))};
}

namespace {

// The translation centres the unscaled picture. Scaling about the picture's own middle leaves that
// middle in place, so the same translation serves any scale.
Placement2D AboutCentre(float clientW, float clientH, int w, int h, float scale) {
    Placement2D p;
    p.scalingCenter = PointF{float(w) / 2, float(h) / 2};
    p.scale = {scale, scale};
    p.translation = CentredOrigin(clientW, clientH, w, h);
    return p;
}

}  // namespace

Placement2D SingleImagePlacement(float clientW, float clientH, int w, int h, bool fit) {
    // The smaller ratio keeps both sides inside: 1600x900 in 800x600 gives min(0.5, 0.67) = 0.5.
    // Small pictures are enlarged too.
    const float scale = fit ? std::min(clientW / float(w), clientH / float(h)) : 1.0f;
    return AboutCentre(clientW, clientH, w, h, scale);
}

Placement2D PanZoomBase(float clientW, float clientH, int w, int h) {
    // Only the height is fitted, so a wide picture runs past the sides: 1000x500 in 800x600 is
    // scaled by 1.2 to 1200x600.
    return AboutCentre(clientW, clientH, w, h, clientH / float(h));
}

// Adds one step to the current rectangle, so elapsedSeconds is the time since the previous step.
// An edge going from 0 to 100 in 5 seconds moves by 10 in half a second. Nothing stops the
// rectangle at the end; the caller must end the movement.
PanRect AdvancePanRect(const PanRect& current, const PanRect& start, const PanRect& end, double elapsedSeconds,
                       double durationSeconds) {
    const auto step = [&](float now, float from, float to) {
        return float(double(now) + double(to - from) * elapsedSeconds / durationSeconds);
    };
    return {step(current.top, start.top, end.top), step(current.left, start.left, end.left),
            step(current.bottom, start.bottom, end.bottom), step(current.right, start.right, end.right)};
}

float PanZoomScale(float clientW, float clientH, const PanRect& rect) {
    // The larger ratio makes the rectangle cover the client: 400x400 in 800x600 gives max(2, 1.5)
    // = 2.
    return std::max(clientW / (rect.right - rect.left), clientH / (rect.bottom - rect.top));
}

MultiMargins MultiImageMargins(float clientW) {
    const float m = 0.008f * clientW;
    // The second value is the outer margin plus half the gap between two cells. A client 1000 wide
    // gives 8 and 12.
    return {m, 1.5f * m};
}

// The result is indexed by cell, 1 to 4, and holds an index into slots; -1 is an empty cell and
// element 0 stays unused. Layouts other than 2 and 4 leave every cell empty.
std::array<int, 5> MultiImagePositions(const std::vector<int32_t>& slots, unsigned first, int layout) {
    std::array<int, 5> at{-1, -1, -1, -1, -1};
    const size_t n = slots.size();
    // Must come first: n - 1 is unsigned and would wrap to a huge bound for an empty list.
    if (n == 0) return at;
    if (layout == 4) {
        std::array<int, 4> chosen{};
        size_t next = first;
        for (int& index : chosen) {
            // Past the end every remaining cell gets entry 0, not 0, 1, 2: five entries from index
            // 3 give 3, 4, 0, 0.
            if (next <= n - 1) {
                index = int(next);
                ++next;
            } else {
                index = 0;
            }
        }
        const int32_t slot = slots[size_t(chosen[0])];
        if (slot < 1 || slot > 4) return at;
        // The first entry's slot sets the starting cell and the others follow round: slot 3 fills
        // cells 3, 4, 1, 2.
        for (int k = 0; k < 4; ++k) at[size_t((slot - 1 + k) % 4 + 1)] = chosen[size_t(k)];
    } else if (layout == 2) {
        const int i = first <= n - 1 ? int(first) : 0;
        const int j = size_t(first) + 1 <= n - 1 ? int(first) + 1 : 0;
        if (slots[size_t(i)] == 1) {
            at[1] = i;
            at[2] = j;
        } else if (slots[size_t(i)] == 2) {
            at[2] = i;
            at[1] = j;
        }
    }
    return at;
}

CellPlacement TwoUpCell(float clientW, float clientH, int position, int w, int h) {
    const MultiMargins g = MultiImageMargins(clientW);
    const float cx = clientW * 0.5f, cy = clientH * 0.5f;
    // Half the client less the outer margin and half the middle gap. In 1000x600 the margin is 8,
    // so a cell is 488x584; the left one spans 8 to 496, the right one 504 to 992.
    const float cellW = cx - 1.5f * g.m, cellH = clientH - 2 * g.m;
    CellPlacement c;
    c.scale = std::min(cellW / float(w), cellH / float(h));
    const float shownW = float(w) * c.scale, shownH = float(h) * c.scale;
    if (position == 1)
        c.translation = {g.m + cellW / 2 - shownW / 2, std::floor(std::fabs(cy - shownH / 2))};
    else
        c.translation = {cellW / 2 + (g.m / 2 + cx) - shownW / 2, cy - shownH / 2};
    return c;
}

CellPlacement FourUpCell(float clientW, float clientH, int position, int w, int h) {
    const MultiMargins g = MultiImageMargins(clientW);
    const float cx = clientW * 0.5f, cy = clientH * 0.5f;
    const float cellW = cx - g.t, cellH = cy - g.t;
    CellPlacement c;
    c.scale = std::min(cellW / float(w), cellH / float(h));
    const float shownW = float(w) * c.scale, shownH = float(h) * c.scale;
    // Cells count row by row; any position other than 1, 2 or 3 lands at the bottom right.
    const bool left = position == 1 || position == 3, top = position == 1 || position == 2;
    c.translation.x = left ? cellW / 2 + g.m - shownW / 2 : cellW / 2 + g.m / 2 + cx - shownW / 2;
    c.translation.y = top ? g.m + cellH / 2 - shownH / 2 : cellH / 2 + g.m / 2 + cy - shownH / 2;
    return c;
}

RECT MultiImageTextArea(float clientW, float clientH, int layout, int position) {
    const LONG W = LONG(clientW), H = LONG(clientH);
    // Neighbouring areas share this edge, so truncation leaves no gap: a width of 801 splits into
    // 0 to 400 and 400 to 801.
    const LONG cx = LONG(clientW * 0.5f), cy = LONG(clientH * 0.5f);
    if (layout == 2) return position == 1 ? RECT{0, 0, cx, H} : RECT{cx, 0, W, H};
    switch (position) {
        case 1: return {0, 0, cx, cy};
        case 2: return {cx, 0, W, cy};
        case 3: return {0, cy, cx, H};
        default: return {cx, cy, W, H};
    }
}

CollageTiles CollageTileEntries(size_t entryCount, int tileCount) {
    CollageTiles tiles;
    // Tiles beyond the entries repeat entry 0: two entries give 0, 1, 0, 0.
    for (size_t j = 0; j < 4; ++j) tiles.entries[j] = entryCount == 0 ? -1 : j < entryCount ? int(j) : 0;
    if (tileCount >= 1 && tileCount <= 4) tiles.textEntry = tiles.entries[size_t(tileCount - 1)];
    return tiles;
}

CollageTile LayoutCollageTile(float clientW, float clientH, int quadrant, float rotation, float scale, int w, int h) {
    const float cx = clientW * 0.5f, cy = clientH * 0.5f;
    const float s = std::min(clientW * scale / float(w), clientH * scale / float(h));
    const float e = 0.015f * clientW;
    const float qx = quadrant == 0 || quadrant == 2 ? cx / 2 : cx + cx / 2;
    const float qy = quadrant == 0 || quadrant == 1 ? cy / 2 : cy + cy / 2;
    CollageTile tile;
    const PointF photoCentre{float(w) / 2, float(h) / 2};
    tile.photo.scalingCenter = photoCentre;
    tile.photo.scale = {s, s};
    tile.photo.rotationCenter = photoCentre;
    tile.photo.rotation = rotation;
    // Puts the unscaled picture's middle on the quadrant's middle; scaling and rotation turn about
    // that point and do not move it.
    tile.photo.translation = {qx - float(w) / 2, qy - float(h) / 2};
    const PointF frameCentre{64, 64};
    tile.frame.scalingCenter = frameCentre;
    // The frame is a square of side 128 stretched to the shown photo plus e, so half of e sticks
    // out on each side. A photo shown 400 wide with e = 15 gives 415 / 128.
    tile.frame.scale = {(float(w) * s + e) / 128, (float(h) * s + e) / 128};
    tile.frame.rotationCenter = frameCentre;
    tile.frame.rotation = rotation;
    // Unlike the photo, the frame is placed relative to the middle of the client.
    tile.frame.translation = {qx - 64 - clientW / 2, qy - 64 - clientH / 2};
    return tile;
}

uint32_t CollageFrameColor(COLORREF background) {
    return background == RGB(255, 255, 255) ? 0xFF000000u : 0xFFFFFFFFu;
}

RECT ControlWindowRect(const RECT& monitor) {
    const LONG width = monitor.right - monitor.left;
    RECT bar;
    bar.top = monitor.bottom - (monitor.bottom - monitor.top) / 10 - 80;
    bar.bottom = bar.top + 80;
    bar.left = monitor.left + width / 4;
    bar.right = monitor.right - width / 4;
    // A 1280 wide monitor gives 640, so the bar is widened about its middle to 315 to 965.
    if (bar.right - bar.left < 650) {
        const LONG middle = (bar.left + bar.right) / 2;
        bar.left = middle - 325;
        bar.right = std::min<LONG>(bar.left + 650, monitor.right);
    }
    return bar;
}

int32_t TrimmedSlot(int position, int kind) {
    if (kind == 2 && position > 2) return 1;
    if ((kind == 3 || kind == 4) && position > 4) return 1;
    return position;
}

namespace {

// One row: each three bytes become four with the fourth 0. Returns the texels done; the rest is
// the caller's, one by one, so that no read passes the row's last byte.
#if defined(__x86_64__)
template <bool Stream>
__attribute__((target("ssse3"))) inline void Spread4(const uint8_t* src, uint8_t* dst, __m128i spread) {
    const __m128i texels = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src)), spread);
    if constexpr (Stream)
        _mm_stream_si128(reinterpret_cast<__m128i*>(dst), texels);
    else
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), texels);
}

// 16 bytes read for 12 used: only while four more bytes of the row follow.
template <bool Stream>
__attribute__((target("ssse3"))) int CopyRowSsse3(const uint8_t* src, uint8_t* dst, int width) {
    // An index of -1 makes the shuffle write a zero byte, which fills the fourth byte of each
    // texel.
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    int x = 0;
    // The last load ends at byte 52 of the block, and 18 texels are the fewest that hold 52 bytes.
    // The single step below needs 16 bytes, hence 6 texels.
    for (; x + 18 <= width; x += 16) {
        const uint8_t* s = src + size_t(x) * 3;
        uint8_t* d = dst + size_t(x) * 4;
        Spread4<Stream>(s, d, spread);
        Spread4<Stream>(s + 12, d + 16, spread);
        Spread4<Stream>(s + 24, d + 32, spread);
        Spread4<Stream>(s + 36, d + 48, spread);
    }
    for (; x + 6 <= width; x += 4) Spread4<Stream>(src + size_t(x) * 3, dst + size_t(x) * 4, spread);
    // Streamed stores are weakly ordered; the fence puts them before any later store that tells
    // another thread the row is there.
    if constexpr (Stream) _mm_sfence();
    return x;
}

// An aligned row is written past the cache: the upload reads the staging buffer once, later and
// on another thread.
int CopyRowSsse3(const uint8_t* src, uint8_t* dst, int width) {
    // Tested for each row, since the pitch need not be a multiple of 16. Steps of 64 and 16 bytes
    // keep an aligned row aligned.
    return (reinterpret_cast<uintptr_t>(dst) & 15) == 0 ? CopyRowSsse3<true>(src, dst, width)
                                                        : CopyRowSsse3<false>(src, dst, width);
}
#endif

int CopyRowScalar(const uint8_t* src, uint8_t* dst, int width) {
    int x = 0;
    // Four texels from three words: B0G0R0B1 G1R1B2G2 R2B3G3R3 (bytes in memory order).
    for (; x + 4 <= width; x += 4) {
        uint32_t w[3];
        std::memcpy(w, src + size_t(x) * 3, 12);
        const uint32_t texels[4] = {w[0] & 0x00FFFFFFu, w[0] >> 24 | (w[1] & 0xFFFFu) << 8,
                                    w[1] >> 16 | (w[2] & 0xFFu) << 16, w[2] >> 8};
        std::memcpy(dst + size_t(x) * 4, texels, 16);
    }
    return x;
}

std::atomic<bool> g_portable{false};

int CopyRow(const uint8_t* src, uint8_t* dst, int width) {
#if defined(__x86_64__)
    // The processor is asked once, on the first row copied.
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    if (ssse3 && !g_portable.load(std::memory_order_relaxed)) return CopyRowSsse3(src, dst, width);
#endif
    return CopyRowScalar(src, dst, width);
}

}  // namespace

void testing::UsePortableRowCopy(bool portable) { g_portable = portable; }

bool CopyBgrRowsToTexture(const uint8_t* bits, int stride, int width, int height, bool topDown, uint8_t* texture,
                          int pitch) {
    if (!bits || !texture || width <= 0 || height <= 0) return false;
    // Compared in 64 bits, as width * 4 can overflow an int.
    if (int64_t(stride) < int64_t(width) * 3 || int64_t(pitch) < int64_t(width) * 4) return false;
    for (int i = 0; i < height; ++i) {
        // A bottom-up picture is turned over: with three rows, texture row 0 reads stored row 2.
        const uint8_t* src = bits + size_t(topDown ? i : height - 1 - i) * size_t(stride);
        uint8_t* dst = texture + size_t(i) * size_t(pitch);
        for (int x = CopyRow(src, dst, width); x < width; ++x) {
            dst[size_t(x) * 4 + 0] = src[size_t(x) * 3 + 0];
            dst[size_t(x) * 4 + 1] = src[size_t(x) * 3 + 1];
            dst[size_t(x) * 4 + 2] = src[size_t(x) * 3 + 2];
            dst[size_t(x) * 4 + 3] = 0;
        }
    }
    return true;
}

bool CopyPictureToTexture(const CDIB& picture, uint8_t* texture, int pitch) {
    // Other depths are refused, not converted, and the texture is left untouched.
    if (picture.GetBitCount() != 24) return false;
    return CopyBgrRowsToTexture(picture.GetBits(), int(picture.GetBytesPerLine()), picture.GetWidth(),
                                picture.GetHeight(), picture.IsTopDown(), texture, pitch);
}

}  // namespace slidegeom
