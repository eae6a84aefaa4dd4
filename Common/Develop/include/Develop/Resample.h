// The resampling filter: scales an image with a separable kernel. For every output column the
// source rows are filtered horizontally into a one-column buffer, which is then filtered
// vertically into the output column, so no full-size intermediate image is held.
#pragma once

#include "ImageLib/ImageFilter.h"

#include <cstdint>
#include <vector>

// One source index and its 16.16 fixed-point weight (65536 = 1.0).
struct ResampleContribution {
    int32_t index = 0;
    int32_t weight = 0;
};

// The contributors of one output column or row. The entries are kept between uses so that a
// thread reuses one list for all its columns.
struct ResampleContributionList {
    int32_t count = 0;
    std::vector<ResampleContribution> entries;
};

// 256 zeros, 0..255, 256 x 255: an 8-bit sum s reads as table[256 + (s >> 16)].
const uint8_t* ResampleClampTable();

using ResampleKernel = double (*)(double);
double BoxFilter(double x);       // support 0.5
double TriangleFilter(double x);  // support 1
double HermiteFilter(double x);   // support 1
double BellFilter(double x);      // support 1.5
double BSplineFilter(double x);   // support 2
double Lanczos3Filter(double x);  // support 3
double MitchellFilter(double x);  // support 2 (B = C = 1/3)

// Kernel and support of methods 0..6; false for any other method.
bool GetResampleKernel(int method, ResampleKernel& kernel, double& support);

// Builds the list of output position `index` along an axis scaled by `scale` over `size` source
// samples; edges mirror (-1 reads 1, size reads size - 1). Returns 0, or -1 when out of memory.
int CalcResampleContributions(ResampleContributionList& list, double scale, double support, int size,
                              ResampleKernel kernel, int index);

// Horizontal pass: source rows [firstRow, endRow) of the band starting at `sourceBits` through
// the column's list into `buffer` (one entry per row, see the .cpp for layouts).
void ResampleRowsToColumn(const BITMAPINFOHEADER* source, const uint8_t* sourceBits, int grey, void* buffer,
                          const ResampleContributionList& column, int firstRow, int endRow, int floatPath);
// Vertical pass: result rows [firstRow, endRow) of column x from `buffer` through `rows`
// (indexed by result row); `resultBits` are the image's first row. Result bit counts other than 8, 16, 24, 64 write nothing.
void ResampleColumnToImage(const void* buffer, const BITMAPINFOHEADER* result, uint8_t* resultBits, int x,
                           const ResampleContributionList* rows, int firstRow, int endRow, int floatPath);

// The same passes over `count` neighbouring columns at once (lists[0 .. count - 1]); the buffer
// holds, per source row, the columns' entries side by side.
void ResampleRowsToStrip(const BITMAPINFOHEADER* source, const uint8_t* sourceBits, int grey, void* buffer,
                         const ResampleContributionList* columns, int count, int firstRow, int endRow, int floatPath);
void ResampleStripToImage(const void* buffer, int count, const BITMAPINFOHEADER* result, uint8_t* resultBits, int x,
                          const ResampleContributionList* rows, int firstRow, int endRow, int floatPath);

class CResample : public CImageFilter {
public:
    // The largest result, in bytes of pixels, that is made.
    static constexpr int64_t kMaxResultBytes = INT32_MAX;

    CResample() { m_supportedFormats = {72, 40, 48}; }

    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
    int GetTypeId() const override { return 7; }
    SIZE GetOutputSize(const CDIBPtr& source, const CFilterParams& params) const override;
    std::wstring GetDisplayName() const override { return L"Resample"; }
    int GetThreadCount() const override { return m_maxThreads == 1 ? 1 : 2; }

    // Methods 0..6 (method 7 is the high-quality resampler's). Non-zero on success.
    static int ResampleImage(const BITMAPINFOHEADER* source, const uint8_t* sourceBits, BITMAPINFOHEADER* result,
                             uint8_t* resultBits, const CResampleParams& params, FilterProgressFunc progress,
                             void* data);
    // 1 on success, 0 on failure or cancel. In band mode (params.destination set) only the result
    // rows [firstRow, endRow) are written.
    static int Resample(const BITMAPINFOHEADER* source, const uint8_t* sourceBits, int grey, BITMAPINFOHEADER* result,
                        uint8_t* resultBits, const CResampleParams& params, ResampleKernel kernel, double support,
                        FilterProgressFunc progress, void* data);
};
