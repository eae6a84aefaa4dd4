// Reduces an image while its rows arrive one at a time: each output pixel is the area-weighted
// mean of the source pixels its span covers, in 12-bit fixed point (4096 units a pixel). Output
// is 8-bit grey for grey indexed sources, else 24-bit; optionally sharpened row by row.
#pragma once

#include "Foundation/BitmapTypes.h"
#include "ImageLib/RowSharpener.h"

#include <cstdint>
#include <vector>

class CAreaShrinker {
public:
    void Init();
    // Source bits 1, 4, 8, 16 (5-5-5) or 24; palette of 2^bits entries for 8 bits or fewer.
    // 0 on success, -1 for sizes or depths it cannot work with.
    int Setup(int sourceWidth, int sourceHeight, int outWidth, int outHeight, int sourceBits, int grey,
              const RGBQUAD* palette, int sharpen);
    int Prepare();
    // 1 when an output row was written to `out`. Past the last source row the caller passes the
    // last row again until every output row exists; one more call flushes the sharpening stage.
    int PushRow(const uint8_t* source, uint8_t* out);
    // One row reduced horizontally only.
    void ReduceRow(const uint8_t* source, uint8_t* out);
    void Release();

    int OutputBits() const { return m_outBits; }

private:
    void Widen(const uint8_t* source, int32_t* values) const;
    void Horizontal(const int32_t* values, uint8_t* out) const;

    int m_srcW = 0, m_srcH = 0, m_outW = 0, m_outH = 0, m_srcBits = 0, m_outBits = 0;
    int m_grey = 0;
    RGBQUAD m_palette[256] = {};
    int m_hStep = 0, m_vStep = 0;
    int m_need = 0, m_carry = 0, m_rowsDone = 0;
    int m_sharpen = 1;
    std::vector<int32_t> m_acc;     // per source column: blue, green, red
    std::vector<int32_t> m_values;  // the current row's values, same layout
    std::vector<uint8_t> m_outRow;  // row handed to the sharpening stage
    RowSharpener m_stage;
};

// The name the image library's callers use.
using RowScaler = CAreaShrinker;
