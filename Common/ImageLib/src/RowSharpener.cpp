/*
 * Sharpens an image row by row with a 3 x 3 kernel, keeping the last three input rows. After
 * Setup, Push takes one row a call and returns 1 when it wrote an output row, which lags one row
 * behind: the first call yields nothing, and one extra call after the last row flushes it.
 */
#include "ImageLib/RowSharpener.h"

#include <cstring>

bool RowSharpener::Setup(int width, int height, int bits) {
    Release();
    if (width <= 0 || height <= 0 || (bits != 8 && bits != 24))
        return false;
    m_width = width;
    m_height = height;
    m_bytes = bits / 8;
    m_stride = (size_t(width) * size_t(bits) + 31) / 32 * 4;
    for (auto& r : m_rows)
        r.assign(m_stride, 0);
    return true;
}

void RowSharpener::Release() {
    for (auto& r : m_rows) {
        r.clear();
        r.shrink_to_fit();
    }
    m_pushed = 0;
}

int RowSharpener::Push(const uint8_t* input, uint8_t* output) {
    if (m_stride == 0 || !output)
        return 0;
    const size_t rowBytes = size_t(m_width) * size_t(m_bytes);
    // Too small for a 3 x 3 neighbourhood, so rows pass straight through without delay or flush.
    if (m_width <= 2 || m_height <= 2) {
        if (!input || m_pushed >= m_height)
            return 0;
        ++m_pushed;
        std::memcpy(output, input, rowBytes);
        return 1;
    }
    const int n = ++m_pushed;  // pushes so far, this one included
    if (n > m_height + 1)
        return 0;
    if (n == m_height + 1) {  // flush: the last row unchanged
        std::memcpy(output, m_rows[2].data(), rowBytes);
        return 1;
    }
    if (!input)
        return 0;
    // Rotate: [0] two rows back, [1] the previous row, [2] the newest.
    m_rows[0].swap(m_rows[1]);
    m_rows[1].swap(m_rows[2]);
    std::memcpy(m_rows[2].data(), input, rowBytes);
    if (n == 1)
        return 0;
    if (n == 2) {
        std::memcpy(output, m_rows[1].data(), rowBytes);
        return 1;
    }
    const uint8_t* up = m_rows[0].data();
    const uint8_t* mid = m_rows[1].data();
    const uint8_t* down = m_rows[2].data();
    const int b = m_bytes;
    std::memcpy(output, mid, size_t(b));
    std::memcpy(output + rowBytes - size_t(b), mid + rowBytes - size_t(b), size_t(b));
    for (size_t i = size_t(b); i < rowBytes - size_t(b); ++i) {
        const int sides = up[i] + down[i] + mid[i - size_t(b)] + mid[i + size_t(b)];
        const int corners = up[i - size_t(b)] + up[i + size_t(b)] + down[i - size_t(b)] + down[i + size_t(b)];
        // The weights, 28 once, -2 four times and -1 four times, sum to 16, so flat areas keep
        // their value after the shift by 4. A centre of 100 among 90s gives 2800 - 720 - 360 + 7 =
        // 1727, hence 107.
        const int sum = 28 * mid[i] - 2 * sides - corners + 7;
        output[i] = uint8_t(sum < 0 ? 0 : sum > 4080 ? 255 : sum >> 4);
    }
    return 1;
}
