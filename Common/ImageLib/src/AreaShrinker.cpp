/*
 * Shrinks an image by area averaging in fixed point, taking source rows from top to bottom of the
 * input order. Setup checks the sizes and resets the counters; PushRow then widens a row to three
 * integers per pixel, adds it to the running vertical sums and, when an output row is complete,
 * narrows it through Horizontal. With sharpening on, finished rows pass through m_stage before
 * they reach the caller. A source pixel or row weighs 4096 * out / source, and an output one is
 * full at 4096, except the first, which is full at 2048. ReduceRow narrows a single row without
 * touching the vertical state.
 */
#include "ImageLib/AreaShrinker.h"

#include "MulDiv.h"

#include <algorithm>
#include <cstring>
#include <iterator>

void CAreaShrinker::Init() {
    Release();
    m_srcW = m_srcH = m_outW = m_outH = m_srcBits = m_outBits = m_grey = 0;
    m_hStep = m_vStep = m_need = m_carry = m_rowsDone = 0;
    std::fill(std::begin(m_palette), std::end(m_palette), RGBQUAD{});
    m_sharpen = 1;
}

int CAreaShrinker::Setup(int sourceWidth, int sourceHeight, int outWidth, int outHeight, int sourceBits, int grey,
                         const RGBQUAD* palette, int sharpen) {
    if (sourceWidth <= 0 || sourceHeight <= 0 || outWidth <= 0 || outHeight <= 0 || sourceWidth > (1 << 24) ||
        outWidth > sourceWidth || outHeight > sourceHeight)
        return -1;
    if (sourceBits != 1 && sourceBits != 4 && sourceBits != 8 && sourceBits != 16 && sourceBits != 24)
        return -1;
    if (sourceBits <= 8 && !palette)
        return -1;
    m_srcW = sourceWidth, m_srcH = sourceHeight, m_outW = outWidth, m_outH = outHeight;
    m_srcBits = sourceBits;
    // Grey output applies to palette images; for 16 and 24 bits the request is ignored.
    m_grey = sourceBits <= 8 && grey;
    m_sharpen = sharpen;
    // The caller's table must hold all 2^bits entries: for 4 bits this copies 4 << 4 = 64 bytes,
    // which is 16 colours.
    if (sourceBits <= 8)
        std::memcpy(m_palette, palette, sizeof(RGBQUAD) << sourceBits);
    return Prepare() ? 0 : -1;
}

int CAreaShrinker::Prepare() {
    m_outBits = m_grey ? 8 : 24;
    // MulDiv rounds to the nearest: 100 to 30 pixels gives 1228.8, so 1229. The steps then do not
    // add up exactly, which is why Horizontal has a closing loop.
    m_hStep = MulDiv(m_outW, 4096, m_srcW);
    m_vStep = MulDiv(m_outH, 4096, m_srcH);
    m_acc.assign(size_t(m_srcW) * 3, 0);
    m_values.assign(size_t(m_srcW) * 3, 0);
    m_outRow.assign(size_t(m_outW) * 3 + 3, 0);
    // m_need is the weight the current output row still lacks, and m_carry the weight of the
    // incoming source row that is not yet spent.
    m_need = 2048;
    m_carry = m_vStep;
    m_rowsDone = 0;
    if (m_sharpen)
        return m_stage.Setup(m_outW, m_outH, m_outBits);
    return 1;
}

void CAreaShrinker::Release() {
    m_acc.clear();
    m_values.clear();
    m_outRow.clear();
    m_stage.Release();
}

void CAreaShrinker::Widen(const uint8_t* row, int32_t* v) const {
    for (int x = 0; x < m_srcW; ++x) {
        int32_t* p = v + 3 * x;
        int index = 0;
        switch (m_srcBits) {
        case 1: index = (row[x >> 3] >> (7 - (x & 7))) & 1; break;
        case 4: index = (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4; break;
        case 8: index = row[x]; break;
        case 16: {
            const unsigned w = row[2 * x] | row[2 * x + 1] << 8;
            // Scales five bits to eight with rounding: 31 gives 255 and 16 gives 132.
            p[0] = int32_t((255 * (w & 31) + 16) / 31);
            p[1] = int32_t((255 * ((w >> 5) & 31) + 16) / 31);
            p[2] = int32_t((255 * ((w >> 10) & 31) + 16) / 31);
            continue;
        }
        default:
            p[0] = row[3 * x], p[1] = row[3 * x + 1], p[2] = row[3 * x + 2];
            continue;
        }
        p[0] = m_palette[index].rgbBlue;
        p[1] = m_palette[index].rgbGreen;  // grey output reads this one
        p[2] = m_palette[index].rgbRed;
    }
}

void CAreaShrinker::Horizontal(const int32_t* v, uint8_t* out) const {
    const int channels = m_grey ? 1 : 3;
    auto value = [&](int x, int c) { return m_grey ? v[3 * x + 1] : v[3 * x + c]; };
    // Equal widths need this copy. The step would be 4096 against a first need of 2048, and output
    // pixel 1 would become the mean of source pixels 0 and 1.
    if (m_outW == m_srcW) {
        for (int x = 0; x < m_srcW; ++x)
            for (int c = 0; c < channels; ++c)
                out[channels * x + c] = uint8_t(value(x, c));
        return;
    }
    // Going from 4 to 2 pixels the step is 2048: pixel 0 alone fills the first output, and pixels
    // 1 and 2 at 2048 each fill the second. The first has half the weight, hence a shift of 11
    // instead of 12.
    int need = 2048, done = 0, shift = 11;
    int64_t sum[3] = {0, 0, 0};
    for (int x = 0; x < m_srcW && done < m_outW; ++x) {
        int a = m_hStep;
        if (a >= need) {
            for (int c = 0; c < channels; ++c) {
                out[channels * done + c] = uint8_t((sum[c] + int64_t(need) * value(x, c)) >> shift);
                // Half of 4096, so that the later shift by 12 rounds instead of cutting off.
                sum[c] = 2048;
            }
            a -= need;
            // The full step is subtracted below, so this leaves 4096 less the part of the current
            // pixel that spills into the next output.
            need += 4096;
            shift = 12;
            ++done;
        }
        for (int c = 0; c < channels; ++c)
            sum[c] += int64_t(a) * value(x, c);
        need -= m_hStep;
    }
    // A rounded step can end the row early: the last source pixel completes what is missing.
    for (; done < m_outW; ++done) {
        need = need < 0 ? 0 : need;
        for (int c = 0; c < channels; ++c) {
            out[channels * done + c] = uint8_t((sum[c] + int64_t(need) * value(m_srcW - 1, c)) >> shift);
            sum[c] = 2048;
        }
        need = 4096;
        shift = 12;
    }
}

// Returns nonzero when a row was written to out. When halving the height without sharpening, the
// answers run 1, 0, 1, 0.
int CAreaShrinker::PushRow(const uint8_t* source, uint8_t* out) {
    if (m_acc.empty() || !out)
        return 0;
    // Once all output rows are formed, the source is ignored and further calls draw the rows still
    // held by the sharpening stage.
    if (m_rowsDone >= m_outH)
        return m_sharpen ? m_stage.Push(nullptr, out) : 0;
    if (!source)
        return 0;
    int32_t* v = m_values.data();
    Widen(source, v);
    int result = 0;
    const size_t n = m_acc.size();
    // One test per call is enough: a step is at most 4096, so a source row cannot complete two
    // output rows.
    if (m_carry >= m_need) {
        const int shift = m_rowsDone == 0 ? 11 : 12;
        std::vector<int32_t> finished(n);
        for (size_t i = 0; i < n; ++i) {
            finished[i] = int32_t((int64_t(m_acc[i]) + int64_t(m_need) * v[i]) >> shift);
            m_acc[i] = 2048;
        }
        if (m_sharpen) {
            Horizontal(finished.data(), m_outRow.data());
            result = m_stage.Push(m_outRow.data(), out);
        } else {
            Horizontal(finished.data(), out);
            result = 1;
        }
        m_carry -= m_need;
        m_need += 4096;
        ++m_rowsDone;
    }
    // Adds the rest of the row's weight, after a finished row has taken its share; without one,
    // that is the whole step.
    for (size_t i = 0; i < n; ++i)
        m_acc[i] += m_carry * v[i];
    m_need -= m_vStep;
    m_carry = m_vStep;
    return result;
}

void CAreaShrinker::ReduceRow(const uint8_t* source, uint8_t* out) {
    if (m_values.empty() || !source || !out)
        return;
    int32_t* v = m_values.data();
    if (m_srcBits == 16) {
        // Widened by the scan-line converter (each channel shifted left by three).
        for (int x = 0; x < m_srcW; ++x) {
            // The largest channel value becomes 31 << 3 = 248 here, while Widen gives 255, so the
            // two ways must not be mixed within one picture.
            const unsigned w = source[2 * x] | source[2 * x + 1] << 8;
            v[3 * x] = int32_t((w << 3) & 0xF8), v[3 * x + 1] = int32_t((w >> 2) & 0xF8);
            v[3 * x + 2] = int32_t((w >> 7) & 0xF8);
        }
    } else {
        Widen(source, v);
    }
    Horizontal(v, out);
}
