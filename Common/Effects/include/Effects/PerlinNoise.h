// Ken Perlin's improved gradient noise ("Improving Noise", SIGGRAPH 2002) with its published
// permutation, and its fractal sum over octaves.
#pragma once

#include <array>
#include <cstdint>

class PerlinNoise {
public:
    // Seed 0 keeps the published permutation; any other seed shuffles it (Fisher-Yates driven by
    // the runtime generator of that seed), so equal seeds give equal noise everywhere.
    explicit PerlinNoise(uint32_t seed = 0);

    // The reference noise: 0 at every lattice point, within [-1, 1], smooth (C2 fade).
    double Noise(double x, double y, double z) const;
    // Noise(x, y, 0), bit for bit, without the z half of the cell.
    double Noise(double x, double y) const;
    // Sum of octaves i = 0 .. octaves - 1 at frequency 2^i and amplitude persistence^i, divided by
    // the sum of the amplitudes, so it stays within [-1, 1]. Octaves are held to 1 .. kMaxOctaves.
    double Fractal(double x, double y, int octaves, double persistence) const;

    // A row of the noise as image values: out[i] is the fractal sum at (x0 + i x step, y), each
    // octave scaled by kImageSpread, divided by the sum of the amplitudes and held to [-1, 1]. The
    // lattice cell and its gradients are looked up once per cell rather than once per sample.
    void ImageRow(double x0, double step, double y, int count, int octaves, double persistence, float* out) const;

    static constexpr int kMaxOctaves = 16;
    // In the plane z = 0, six of the sixteen gradient entries have length sqrt 2 and ten length 1,
    // a mean square length of 22 / 16; scaling by sqrt(16 / 22) gives the spread of unit
    // gradients, the usual one for noise images (libvips' Perlin noise among them).
    static constexpr double kImageSpread = 0.85280286542244177;

private:
    std::array<uint8_t, 512> m_p;
};
