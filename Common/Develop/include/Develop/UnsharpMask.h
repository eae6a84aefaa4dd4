// Sharpening by adding back the difference between an image and its Gaussian blur, with a hard
// or a soft threshold. Colour images are sharpened on their luma only, so colours do not fringe.
#pragma once

#include "ImageLib/ImageFilter.h"

class CUnsharpMask : public CImageFilter {
public:
    CUnsharpMask() { m_supportedFormats = {72, 80, 40, 48}; }
    ~CUnsharpMask() override;
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;

    // The blur of the current source (of its luma for colour sources, whose planes it keeps);
    // a held blur of this radius is handed out again with the planes of its run.
    CDIBPtr PrepareBlur(int radius, FilterProgressFunc progress, void* data);
    int Sharpen8(BITMAPINFOHEADER* resultHeader, uint8_t* resultBits, const BITMAPINFOHEADER* sourceHeader,
                 const uint8_t* sourceBits, const CUnsharpMaskParams& params);
    int Sharpen16(BITMAPINFOHEADER* resultHeader, uint8_t* resultBits, const BITMAPINFOHEADER* sourceHeader,
                  const uint8_t* sourceBits, const CUnsharpMaskParams& params);

    // The new value of sample o whose blur is b (limits 0..maximum); exposed for the threshold table.
    static int SharpenSample(int o, int b, int amount, int threshold, int window, int soft, int maximum);

private:
    void ReleasePlanes();
    template <class T>
    int Sharpen(BITMAPINFOHEADER* rh, uint8_t* rb, const BITMAPINFOHEADER* sh, const uint8_t* sb,
                const CUnsharpMaskParams& p);

    CDIBPtr m_luma, m_cb, m_cr;
    CDIBPtr m_blurSource;  // the colour source the planes were split from
    double m_runStart = 0.0, m_splitStart = 0.0, m_splitEnd = 0.0, m_blurEnd = 0.0, m_runEnd = 1.0;
};
