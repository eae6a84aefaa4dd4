// Three histograms of one image side by side, one of them in use, and the statistics the
// histogram displays and exposure dialogs read from it.
#pragma once

#include "ImageLib/HistogramData.h"

class CHistogramSet {
public:
    CHistogramSet();
    CHistogramSet(const CHistogramSet& other) = default;
    CHistogramSet& operator=(const CHistogramSet& other) = default;
    bool operator==(const CHistogramSet& other) const;

    int Compute(const CDIBPtr& image);
    int ComputeOne(const CDIBPtr& image, int index = -1);
    int SetData(const int32_t* red, const int32_t* green, const int32_t* blue, const int32_t* luminance, int bins,
                int pixels, int index = -1);
    void SetInUse(int index);
    int IsValid() const { return InUse().IsValid(); }
    void SetValid(int index, int flag);

    const int32_t* GetRed() const { return InUse().Array(0); }
    const int32_t* GetGreen() const { return InUse().Array(1); }
    const int32_t* GetBlue() const { return InUse().Array(2); }
    const int32_t* GetLuminance() const { return InUse().Array(3); }
    int GetBinCount() const { return m_bins; }
    int GetPixelCount() const { return m_pixels; }
    int GetGreyFlag() const { return m_grey; }
    int GetInUse() const { return m_inUse; }
    int GetMaxCount(bool red, bool green, bool blue, bool luminance) const;

    // Channels: 0 red, 1 blue, 2 green, anything else luminance.
    void GetRangeStatistics(int channel, int low, int high, double* percentBelow, int* countBelow,
                            double* percentInside, int* countInside, double* percentAbove, int* countAbove,
                            int* mean, int* median) const;
    int FindPercentileLevel(int channel, double fraction, bool fromBottom) const;
    int FindClipLevel(int channel, double fraction, bool fromDark) const {
        return FindPercentileLevel(channel, fraction, fromDark);
    }
    int GetBinValue(int channel, double fraction, bool fromDark) const {
        return FindPercentileLevel(channel, fraction, fromDark);
    }

private:
    CHistogramData& At(int index) { return m_data[index < 0 || index > 2 ? m_inUse : index]; }
    const CHistogramData& InUse() const { return m_data[m_inUse]; }
    const int32_t* Channel(int channel) const;

    int m_bins = 256;
    int m_pixels = 0;
    int m_grey = 0;
    CHistogramData m_data[3];
    int m_inUse = 0;
};
