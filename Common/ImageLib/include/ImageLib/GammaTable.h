// Power-curve lookup for 8-bit and 5-bit channel values (v^(1/gamma)).
#pragma once

#include <cstdint>

class GammaTable {
public:
    GammaTable() { SetGamma(1.0); }

    void SetGamma(double gamma);
    double GetGamma() const { return m_gamma; }

    void Apply24(const uint8_t* source, uint8_t* dest, int pixels) const;
    void Apply24InPlace(uint8_t* row, int pixels) const { Apply24(row, row, pixels); }
    // First three bytes of every 4-byte pixel or palette entry; the fourth stays.
    void Apply32InPlace(uint8_t* row, int pixels) const;
    void Apply8(const uint8_t* source, uint8_t* dest, int count) const;
    void Apply555(const uint8_t* source, uint8_t* dest, int pixels) const;
    void ApplyToQuads(void* quads, int count) const { Apply32InPlace(static_cast<uint8_t*>(quads), count); }

    uint8_t Table8(int i) const { return m_table8[i]; }
    int16_t Table5(int i) const { return m_table5[i]; }

private:
    double m_gamma = 0.0;
    uint8_t m_table8[256] = {};
    int16_t m_table5[32] = {};
};

// The name the image library's callers use.
using CGammaTable = GammaTable;
