/*
 * Builds the faces of a shaded button as 8-bit images with a 256-colour palette. Texture computes
 * brightness values as ints, and BuildShadeFaces stores them as palette indices. The normal,
 * disabled, hover and pressed faces have the same pixels and differ at most in palette, so the
 * texture is generated once. Noise comes from win::CrtRand, so changing the number or order of its
 * calls changes the resulting picture.
 */
#include "Controls/ShadeFaces.h"

#include "Win/CrtRandom.h"

#include <algorithm>

namespace {

// The weights must add up to total, otherwise a channel can leave the byte range and be cut.
// Division rounds down: 200 and 100 at 1:3 of 4 give 125.
COLORREF Mix(COLORREF a, int wa, COLORREF b, int wb, int total) {
    return RGB(BYTE((GetRValue(a) * wa + GetRValue(b) * wb) / total), BYTE((GetGValue(a) * wa + GetGValue(b) * wb) / total),
               BYTE((GetBValue(a) * wa + GetBValue(b) * wb) / total));
}

// Index 0 is the pure shadow colour and 255 the pure highlight, with the face colour around the
// middle. Both loops write index 128, and the second one's value stands.
std::array<COLORREF, 256> Palette(const ShadeColours& c) {
    std::array<COLORREF, 256> palette{};
    for (int i = 0; i <= 128; ++i) palette[size_t(i)] = Mix(c.face, i, c.shadow, 128 - i, 128);
    for (int i = 1; i <= 128; ++i) palette[size_t(127 + i)] = Mix(c.highlight, i, c.face, 128 - i, 128);
    return palette;
}

void Tint(std::array<COLORREF, 256>& palette, COLORREF towards, int percent) {
    // The callers pass a BYTE, which can exceed 100; without the cap the second weight would turn
    // negative.
    percent = std::min(percent, 100);
    for (auto& entry : palette) entry = Mix(towards, percent, entry, 100 - percent, 100);
}

// An S-shaped curve, flat around zero and steep at the ends: 127 gives 125, 64 gives 16 and 10
// gives 0. The sign is kept.
int Cube(int t) { return t * t * t / 16384; }

// rand() / (RAND_MAX / n) without a zero divisor when n exceeds RAND_MAX.
int RandomBelow(int n) { return win::CrtRand() / std::max(1, win::CRT_RAND_MAX / std::max(n, 1)); }

// The texture before tinting, with `r` counted from the bottom row as the classic face was.
class Texture {
public:
    Texture(int w, int h, int g) : w(w), h(h), g(g), hi(255 - g), pixels(size_t(w) * size_t(h)) {}

    // Row 0 is the bottom one and is stored last: with h = 10, r = 0 lands in memory row 9.
    int& Pixel(int i, int r) { return pixels[size_t(h - 1 - r) * size_t(w) + size_t(i)]; }
    int Noise() const { return RandomBelow(2 * g) - g; }

    void Fill(int type);

    const int w, h, g, hi;
    std::vector<int> pixels;

private:
    // Visits rows from the bottom up and each row from left to right. The order matters when f
    // draws random numbers.
    template <class F> void Each(F f) {
        for (int r = 0; r < h; ++r)
            for (int i = 0; i < w; ++i) Pixel(i, r) = f(i, r);
    }
    void EdgeBands();
    void BrushedMetal();
};

// Each type is a brightness ramp plus noise. Types 1 to 3 are linear, 4 to 7 use Cube so that the
// middle stays nearly flat, 8 draws strokes, and other values give a flat face of 128 with noise.
void Texture::Fill(int type) {
    // F is the full ramp and D half of it, both leaving g at either end for the noise. With g =
    // 20, F is 215 and D is 108, and type 4 starts its bottom row at 128 - 105 = 23 before noise.
    const int F = 255 - 2 * g, D = 128 - g;
    switch (type) {
    case 1: Each([&](int i, int r) { return g + (w - i) * (F / 2) / w + r * (F / 2) / h + Noise(); }); break;
    case 2: Each([&](int, int r) { return g + r * F / h + Noise(); }); break;
    case 3: Each([&](int i, int) { return g + F * (w - i) / w + Noise(); }); break;
    case 4: Each([&](int, int r) { return 128 + Cube(r * 255 / h - 127) * D / 128 + Noise(); }); break;
    case 5: Each([&](int i, int) { return 128 + Cube((w - i) * 255 / w - 127) * D / 128 + Noise(); }); break;
    case 6:
        Each([&](int i, int r) {
            const int v = 128 + (Cube((w - i) * 255 / w - 127) + Cube(r * 255 / h - 127)) * D / 128;
            // The two curves add up to about twice the span near opposite corners, so the sum is
            // limited before the noise goes on.
            return std::max(g, std::min(hi, v)) + Noise();
        });
        break;
    case 7:
        Each([&](int, int r) { return 128 + Cube(r * 255 / h - 127) * 2 * (64 - g) / 128 + Noise(); });
        // The bands overwrite pixels, so they must follow the ramp. The noise after them gives the
        // bands their only grain, while the remaining pixels get a second helping.
        EdgeBands();
        for (auto& p : pixels) p += Noise();
        break;
    case 8: BrushedMetal(); break;
    default: Each([&](int, int) { return 128 + Noise(); }); break;
    }
}

// Darker and lighter bands bowed along the sides. A face under two rows or six columns has no
// room for them (and the classic bands divided by zero there).
void Texture::EdgeBands() {
    const int k = std::min(w / 6, 16);
    // Squaring in 64 bits keeps tall faces from overflowing.
    const long long rows = 1LL * h * h / 4;
    if (k == 0 || rows == 0)
        return;
    for (int r = 0; r < h; ++r) {
        const long long o = r - h / 2;
        // J is a parabola over the height: w / 2 - k in the middle row, about w / 2 at the top and
        // bottom. With w = 60 and h = 40, k is 10 and the middle row has J = 20, so columns 51 to
        // 59 darken and 0 to 9 lighten; at r = 0 J is 30 and no column qualifies.
        const long long J = o * k * o / rows + w / 2 - k;
        for (int i = 0; i < w; ++i) {
            const int K = i - w / 2;
            if (K > J)
                Pixel(i, r) = g + (w - i) * 128 / k;
            else if (K + J < 0)
                Pixel(i, r) = hi - i * 128 / k;
        }
    }
}

void Texture::BrushedMetal() {
    std::fill(pixels.begin(), pixels.end(), 0);
    // Strokes may run past the border; points outside the picture are dropped here.
    const auto set = [&](int x, int y, int c) {  // y from the top
        if (x >= 0 && x < w && y >= 0 && y < h)
            pixels[size_t(y) * size_t(w) + size_t(x)] = c;
    };
    for (int stroke = 0; stroke < 200; ++stroke) {
        const int x0 = RandomBelow(w);
        const int y0 = RandomBelow(h);
        const int n = RandomBelow(std::min(w, h)) / 2;
        const int c = win::CrtRand() / 819;
        for (int j = 0; j < n; ++j) {
            if (x0 - j > 0 && y0 + j < h)
                set(x0 - j, y0 + j, c);
            if (x0 + j < w && y0 - j > 0)
                set(w - x0 + j, y0 - j, c);
        }
    }
    const int s = (hi - g - 40) / 2;
    // Adds to the pixels instead of assigning, so the strokes drawn above stay visible on the
    // ramp.
    for (int r = 0; r < h; ++r)
        for (int i = 0; i < w; ++i) Pixel(i, r) += s * (w - i) / w + r * s / h + RandomBelow(2 * g);
}

ShadeImage Stripe(int w, int h, const std::array<COLORREF, 256>& palette) {
    ShadeImage stripe{w, h, std::vector<uint8_t>(size_t(w) * size_t(h)), palette};
    // Alternates by position in memory. This gives a clean dotted line because the callers keep
    // one of the two dimensions at 1.
    for (size_t i = 0; i < stripe.pixels.size(); ++i) stripe.pixels[i] = i % 2 ? 255 : 0;
    return stripe;
}

}  // namespace

// Negative sizes count as zero. An empty face still gets its palettes but no pixels, while the
// stripes are always at least one pixel long.
ShadeFaces BuildShadeFaces(int width, int height, int type, BYTE granularity, BYTE highlight, BYTE coloring,
                           COLORREF colour, const ShadeColours& system) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    const auto palette = Palette(system);
    ShadeFaces faces;
    faces.stripeH = Stripe(std::max(width, 1), 1, palette);
    faces.stripeV = Stripe(1, std::max(height, 1), palette);

    ShadeImage& normal = faces.normal;
    normal.width = width;
    normal.height = height;
    normal.palette = palette;
    Tint(normal.palette, colour, coloring);
    if (width > 0 && height > 0) {
        Texture texture(width, height, granularity);
        texture.Fill(type);
        normal.pixels.resize(texture.pixels.size());
        std::transform(texture.pixels.begin(), texture.pixels.end(), normal.pixels.begin(),
                       [](int v) { return uint8_t(v & 0xFF); });  // stored modulo 256
    }

    faces.disabled = normal;
    faces.hover = normal;
    Tint(faces.hover.palette, system.highlight, highlight);
    // Must follow the hover tint, since pressed is meant to carry that same palette; disabled was
    // copied from the untinted normal face.
    faces.pressed = faces.hover;
    return faces;
}
