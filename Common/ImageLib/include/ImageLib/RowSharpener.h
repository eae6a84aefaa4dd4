// Streaming 3x3 sharpening of 8-bit grey or 24-bit rows, one output row behind its input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class RowSharpener {
public:
    bool Setup(int width, int height, int bits);
    // 1 when a row was written to `output`. The push after the last row (the flush) writes the
    // last row unchanged; `input` is then not read.
    int Push(const uint8_t* input, uint8_t* output);
    void Release();

private:
    int m_width = 0, m_height = 0, m_bytes = 0;
    size_t m_stride = 0;
    int m_pushed = 0;
    std::vector<uint8_t> m_rows[3];  // the two rows before the newest, and the newest
};
