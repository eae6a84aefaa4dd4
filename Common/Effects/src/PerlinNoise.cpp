/*
 * Computes gradient noise from a table of 256 hashed values, optionally shuffled by a seed, in
 * three or two dimensions. Cell splits a coordinate into a lattice cell and a fraction, the table
 * turns the cell's corners into gradients, and faded interpolation blends their contributions.
 * Fractal sums octaves of the plane noise at one point, while ImageRow does the same for a row of
 * evenly spaced samples, scaled by kImageSpread and worked out one lattice cell at a time. The
 * table is filled in the constructor and only read afterwards.
 */
#include "Effects/PerlinNoise.h"

#include "Win/CrtRandom.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The permutation of the reference implementation.
constexpr uint8_t kPermutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// Eases 0..1 with zero slope and curvature at both ends, so neighbouring cells join without
// creases; 0.25 gives about 0.104 and 0.5 gives 0.5.
double Fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }
double Lerp(double t, double a, double b) { return a + t * (b - a); }

// The twelve cube-edge gradients (and four repeats) picked by the low four bits of the hash, as
// the reference's branches pick them; a table, since those branches cannot be predicted.
struct Gradient {
    double x, y, z;
};
constexpr Gradient kGradients[16] = {
    {1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {1, 0, 1}, {-1, 0, 1}, {1, 0, -1}, {-1, 0, -1},
    {0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1}, {1, 1, 0}, {0, -1, 1}, {-1, 1, 0}, {0, -1, -1}};

double Grad(int hash, double x, double y, double z) {
    const Gradient& g = kGradients[hash & 15];
    return g.x * x + g.y * y + g.z * z;
}

// The plane form drops the z term, as if z were 0, so a gradient such as {1, 0, 1} contributes x
// alone.
double Grad(int hash, double x, double y) {
    const Gradient& g = kGradients[hash & 15];
    return g.x * x + g.y * y;
}

// Lattice cell of a coordinate (wrapped to 256) and the fraction within it; far coordinates
// wrap through fmod, which is exact on whole numbers.
int Cell(double v, double& fraction) {
    if (std::abs(v) < 1e9) {
        // The cast truncates towards zero, so negative fractions need one step down: -0.25 gives i
        // = -1, fraction 0.75 and cell 255.
        int64_t i = int64_t(v);
        i -= v < double(i) ? 1 : 0;
        fraction = v - double(i);
        return int(i & 255);
    }
    const double f = std::floor(v);
    fraction = v - f;
    // The mask also brings negative remainders into range: -1000000001 leaves -1, which becomes
    // cell 255.
    return int(int64_t(std::fmod(f, 256.0)) & 255);
}

}  // namespace

PerlinNoise::PerlinNoise(uint32_t seed) {
    uint8_t p[256];
    std::copy(std::begin(kPermutation), std::end(kPermutation), p);
    if (seed != 0) {
        win::CrtRandomState random(seed);
        // Swapping each entry with one at or below it keeps every value exactly once. Seed 0 skips
        // this and keeps the reference order.
        for (int i = 255; i > 0; --i) {
            // Two draws give 30 bits, so the modulo bias is negligible.
            const uint32_t r = uint32_t(random.Next()) << 15 | uint32_t(random.Next());
            std::swap(p[i], p[r % uint32_t(i + 1)]);
        }
    }
    // The table is stored twice in a row so that sums need no wrapping: a hash of 255 plus a cell
    // of 255 plus 1 is 511, the last index.
    for (int i = 0; i < 512; ++i)
        m_p[size_t(i)] = p[i & 255];
}

double PerlinNoise::Noise(double x, double y, double z) const {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        return 0.0;
    // Cell takes its first argument by value, so the same variable can receive the fraction; from
    // here on x, y and z are offsets within the cell.
    const int X = Cell(x, x), Y = Cell(y, y), Z = Cell(z, z);
    const double u = Fade(x), v = Fade(y), w = Fade(z);
    const auto& p = m_p;
    const int A = p[size_t(X)] + Y, AA = p[size_t(A)] + Z, AB = p[size_t(A + 1)] + Z;
    const int B = p[size_t(X + 1)] + Y, BA = p[size_t(B)] + Z, BB = p[size_t(B + 1)] + Z;
    // Each corner's gradient is applied to the offset from that corner, hence the - 1 terms on the
    // far sides. At whole coordinates the result is 0 whatever the seed.
    return Lerp(w,
                Lerp(v, Lerp(u, Grad(p[size_t(AA)], x, y, z), Grad(p[size_t(BA)], x - 1, y, z)),
                     Lerp(u, Grad(p[size_t(AB)], x, y - 1, z), Grad(p[size_t(BB)], x - 1, y - 1, z))),
                Lerp(v, Lerp(u, Grad(p[size_t(AA + 1)], x, y, z - 1), Grad(p[size_t(BA + 1)], x - 1, y, z - 1)),
                     Lerp(u, Grad(p[size_t(AB + 1)], x, y - 1, z - 1), Grad(p[size_t(BB + 1)], x - 1, y - 1, z - 1))));
}

double PerlinNoise::Noise(double x, double y) const {
    if (!std::isfinite(x) || !std::isfinite(y))
        return 0.0;
    // At z = 0 the fade of z is 0, so the lerp over z keeps its first half exactly.
    const int X = Cell(x, x), Y = Cell(y, y);
    const double u = Fade(x), v = Fade(y);
    const auto& p = m_p;
    // The last table lookup stays although Z is 0, so the corners get the same gradients as in
    // Noise(x, y, 0).
    const int A = p[size_t(X)] + Y, AA = p[size_t(A)], AB = p[size_t(A + 1)];
    const int B = p[size_t(X + 1)] + Y, BA = p[size_t(B)], BB = p[size_t(B + 1)];
    return Lerp(v, Lerp(u, Grad(p[size_t(AA)], x, y), Grad(p[size_t(BA)], x - 1, y)),
                Lerp(u, Grad(p[size_t(AB)], x, y - 1), Grad(p[size_t(BB)], x - 1, y - 1)));
}

double PerlinNoise::Fractal(double x, double y, int octaves, double persistence) const {
    octaves = std::clamp(octaves, 1, kMaxOctaves);
    // Written as a negated test so that NaN is caught along with negative values; with 0 only the
    // first octave counts.
    if (!(persistence >= 0.0))
        persistence = 0.0;
    double sum = 0.0, amplitude = 1.0, total = 0.0, frequency = 1.0;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * Noise(x * frequency, y * frequency);
        total += amplitude;
        amplitude *= persistence;
        frequency *= 2.0;
    }
    // Dividing by the summed amplitudes makes this a weighted mean: three octaves at persistence
    // 0.5 weigh 1, 0.5 and 0.25, for a total of 1.75.
    return total > 0.0 ? std::clamp(sum / total, -1.0, 1.0) : 0.0;
}

void PerlinNoise::ImageRow(double x0, double step, double y, int count, int octaves, double persistence,
                           float* out) const {
    if (count <= 0)
        return;
    // Clearing comes before the finite test, so unusable coordinates yield a row of zeros, and the
    // octaves below can simply add to it.
    std::fill(out, out + count, 0.0f);
    if (!std::isfinite(x0) || !std::isfinite(step) || !std::isfinite(y))
        return;
    octaves = std::clamp(octaves, 1, kMaxOctaves);
    if (!(persistence >= 0.0))
        persistence = 0.0;
    const auto& p = m_p;
    double amplitude = 1.0, total = 0.0, frequency = 1.0;
    for (int o = 0; o < octaves; ++o, total += amplitude, amplitude *= persistence, frequency *= 2.0) {
        double fy = 0.0;
        const int Y = Cell(y * frequency, fy);
        const double v = Fade(fy);
        const double scale = amplitude * kImageSpread, ds = step * frequency;
        for (int i = 0; i < count;) {
            double fx = 0.0;
            // The position is computed afresh from i for each run, so rounding does not build up
            // along the row.
            const int X = Cell((x0 + i * step) * frequency, fx);
            // The hashes of Noise(x, y) for this cell.
            const int A = p[size_t(X)] + Y, B = p[size_t(X + 1)] + Y;
            const Gradient& aa = kGradients[p[size_t(p[size_t(A)])] & 15];
            const Gradient& ab = kGradients[p[size_t(p[size_t(A + 1)])] & 15];
            const Gradient& ba = kGradients[p[size_t(p[size_t(B)])] & 15];
            const Gradient& bb = kGradients[p[size_t(p[size_t(B + 1)])] & 15];
            // Within the cell y and the gradients are fixed, so the noise is L(fx) + fade(fx) x M(fx)
            // with L and M linear: L = (1 - v)(aa.fx) + v(ab.fx), M = (1 - v)(ba - aa) + v(bb - ab).
            const double a0 = aa.y * fy, b0 = ba.y * fy - ba.x, c0 = ab.y * (fy - 1), d0 = bb.y * (fy - 1) - bb.x;
            // l1 and m1 are slopes, l0 and m0 the values at fx = 0; the right corners measure from
            // fx - 1, which is why b0 and d0 subtract the gradient's x.
            const float l1 = float((1 - v) * aa.x + v * ab.x), l0 = float((1 - v) * a0 + v * c0);
            const float m1 = float((1 - v) * (ba.x - aa.x) + v * (bb.x - ab.x));
            const float m0 = float((1 - v) * (b0 - a0) + v * (d0 - c0));
            // The samples left in this cell, one at least; a step of 0 never leaves it.
            int n = count - i;
            // With fx = 0.2 and ds = 0.25 the quotient 3.2 rounds up to 4 samples, at 0.2, 0.45,
            // 0.7 and 0.95. Going left from 0.5 by 0.25 gives 3, since 0 still belongs to the
            // cell. The lower bound of 1 keeps the outer loop advancing.
            if (ds > 0.0)
                n = int(std::clamp(std::ceil((1.0 - fx) / ds), 1.0, double(n)));
            else if (ds < 0.0)
                n = int(std::clamp(std::floor(fx / -ds) + 1.0, 1.0, double(n)));
            const float f0 = float(fx), fs = float(ds), k = float(scale);
            float* o = out + i;
#pragma omp simd
            for (int j = 0; j < n; ++j) {
                // Float rounding can carry the last samples slightly past the cell, where the
                // polynomial no longer applies, so t is held to 0..1. Deriving t from j alone
                // keeps the iterations independent for SIMD.
                const float t = std::clamp(f0 + float(j) * fs, 0.0f, 1.0f);
                const float u = t * t * t * (t * (t * 6 - 15) + 10);
                o[j] += k * ((l1 * t + l0) + u * (m1 * t + m0));
            }
            i += n;
        }
    }
    // The first amplitude is 1 and none is negative, so total is at least 1. It leaves out
    // kImageSpread, so that factor stays in the samples and the clamp bounds the outcome.
    const float inverse = float(1.0 / total);
    for (int i = 0; i < count; ++i)
        out[i] = std::clamp(out[i] * inverse, -1.0f, 1.0f);
}
