#include "Edit/SelectionOutline.h"

#include <cstring>

#include "Edit/EditMaskBuffer.h"
#include "ImageLib/DIBManager.h"

bool OutlineCloses(POINT start, POINT end) {
    const int64_t dx = end.x - start.x, dy = end.y - start.y;
    return dx * dx + dy * dy < int64_t(kOutlineCloseDistance) * kOutlineCloseDistance;
}

namespace {

// The palette entry nearest to `level` grey (0 black, 255 white).
int NearestEntry(const CDIB& image, int level) {
    int best = 0, bestDistance = 1 << 30;
    for (int i = 0; i < image.GetNumColors(); ++i) {
        const RGBQUAD c = image.GetPalette()[i];
        const int d = (c.rgbRed - level) * (c.rgbRed - level) + (c.rgbGreen - level) * (c.rgbGreen - level) +
                      (c.rgbBlue - level) * (c.rgbBlue - level);
        if (d < bestDistance)
            best = i, bestDistance = d;
    }
    return best;
}

// Sets pixels [x1, x2) of a stored row to `value` (a palette index or the layout's white).
void SetRun(uint8_t* row, int bits, int x1, int x2, int value) {
    switch (bits) {
    case 1:
    case 4: {
        const int perByte = 8 / bits, mask = (1 << bits) - 1;
        for (int x = x1; x < x2; ++x) {
            const int shift = 8 - bits * (x % perByte + 1);
            uint8_t& b = row[x / perByte];
            b = uint8_t((b & ~(mask << shift)) | (value & mask) << shift);
        }
        break;
    }
    case 8:
        std::memset(row + x1, value, size_t(x2 - x1));
        break;
    case 16:  // 5-5-5 white leaves the unused top bit clear; a grey sample takes it all
        for (int x = x1; x < x2; ++x)
            row[2 * x] = 0xFF, row[2 * x + 1] = uint8_t(value);
        break;
    default:
        std::memset(row + size_t(x1) * size_t(bits / 8), 0xFF, size_t(x2 - x1) * size_t(bits / 8));
        break;
    }
}

}  // namespace

CDIBPtr FillOutlineMask(const CDIBPtr& like, const std::vector<POINT>& points) {
    if (like.IsNull() || like->GetWidth() <= 0 || like->GetHeight() <= 0)
        return {};
    const CDIB& source = *like;
    const int bits = source.GetBitCount();
    const bool grey16 = bits == 16 && source.GetBitmapInfo()->bmiHeader.biCompression == BI_GRAY16;
    const int colours = bits <= 8 ? source.GetNumColors() : 0;
    CDIBPtr mask = GetDIBManager()->CreateDIB(source.GetWidth(), source.GetHeight(), bits, colours,
                                              colours ? source.GetPalette() : nullptr, nullptr, grey16);
    if (mask.IsNull())
        return {};
    const int w = source.GetWidth(), h = source.GetHeight();
    int white = 0;
    if (bits <= 8) {
        // Black is every byte 0, as the mask starts; white the entry nearest to it.
        white = NearestEntry(*mask, 255);
    } else if (bits == 16) {
        white = grey16 ? 0xFF : 0x7F;
    }
    const CDIB& out = *mask;
    ForEachPolygonSpan(points, w, h,
                       [&](int y, int x1, int x2) { SetRun(out.GetScanLine(out.MemoryRowOf(y)), bits, x1, x2, white); });
    return mask;
}
