// Full-range YCbCr (BT.601 coefficients, 14-bit fixed point) split and merge of pixel rows
// through tables, for 8-bit and 16-bit channels. Each converter owns its tables; after Release a
// conversion writes nothing.
#pragma once

#include <cstdint>
#include <vector>

class RGBToYCbCr8 {
public:
    RGBToYCbCr8();
    // 24-bit row (blue, green, red) into three planes.
    void Convert(const uint8_t* bgr, uint8_t* y, uint8_t* cb, uint8_t* cr, int count) const;
    const std::vector<int32_t>& Table() const { return m_table; }
    void Release() { std::vector<int32_t>().swap(m_table); }

private:
    std::vector<int32_t> m_table;  // 8 blocks of 256
};

class RGBToYCbCr16 {
public:
    RGBToYCbCr16();
    // 64-bit row (red, green, blue, fourth) into three planes.
    void Convert(const uint16_t* rgbx, uint16_t* y, uint16_t* cb, uint16_t* cr, int count) const;
    const std::vector<int32_t>& Table() const { return m_table; }
    void Release() { std::vector<int32_t>().swap(m_table); }

private:
    std::vector<int32_t> m_table;  // 8 blocks of 65536
};

class YCbCrToRGB8 {
public:
    YCbCrToRGB8();
    void Convert(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint8_t* bgr, int count) const;
    void Release();

private:
    std::vector<int32_t> m_crToRed, m_cbToBlue, m_crToGreen, m_cbToGreen;
    std::vector<uint8_t> m_clamp;  // 3 x 256, looked up at 256 + v
};

class YCbCrToRGB16 {
public:
    YCbCrToRGB16();
    // Writes red, green, blue and 0 into the fourth word.
    void Convert(const uint16_t* y, const uint16_t* cb, const uint16_t* cr, uint16_t* rgbx, int count) const;
    void Release();

private:
    std::vector<int32_t> m_crToRed, m_cbToBlue, m_crToGreen, m_cbToGreen;
    std::vector<uint16_t> m_clamp;  // 3 x 65536, looked up at 65536 + v
};
