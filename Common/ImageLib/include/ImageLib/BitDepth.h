// Image-level conversions between 8 and 16 bits a channel and between colour and 16-bit grey.
// Each makes a new image through the manager; empty on failure or cancel.
#pragma once

#include "ImageLib/DIB.h"
#include "ImageLib/PixelFormat.h"

// One row of `width` pixels between 64-bit RGBA words and 24-bit BGR: down takes each word's high
// byte, up puts each byte in a word's high byte and a zero alpha. A filter that works on 24 bits
// converts its rows with these, so that its 64-bit results equal a conversion of the whole image.
void Row48To24(const uint8_t* in, uint8_t* out, int width);
void Row24To48(const uint8_t* in, uint8_t* out, int width);

CDIBPtr ConvertImage48To24(const CDIBPtr& source, PixelProgressFunc progress = nullptr, void* context = nullptr);
CDIBPtr ConvertImage24To48(const CDIBPtr& source, PixelProgressFunc progress = nullptr, void* context = nullptr);
CDIBPtr ConvertGray8To16(const CDIBPtr& source, PixelProgressFunc progress = nullptr, void* context = nullptr);
CDIBPtr ConvertImage24ToGray16(const CDIBPtr& source, PixelProgressFunc progress = nullptr, void* context = nullptr);
CDIBPtr ConvertGray16To24(const CDIBPtr& source, PixelProgressFunc progress = nullptr, void* context = nullptr);
CDIBPtr ConvertGray16To8(const CDIBPtr& source, PixelProgressFunc progress = nullptr, void* context = nullptr);
CDIBPtr ConvertGray16To48(const CDIBPtr& source, PixelProgressFunc progress = nullptr, void* context = nullptr);
CDIBPtr ConvertImage48ToGray16(const CDIBPtr& source, PixelProgressFunc progress = nullptr, void* context = nullptr);

// Brings a 16-bit-a-channel image to 8 bits in place of the reference; false on failure.
bool ReduceTo8BitsPerChannel(CDIBPtr& image, PixelProgressFunc progress = nullptr, void* context = nullptr);

// Mean hue, saturation and lightness changes of A against B in percent (24-bit, equal sizes).
void CompareImageHSL(const BITMAPINFOHEADER* headerA, const uint8_t* bitsA, const BITMAPINFOHEADER* headerB,
                     const uint8_t* bitsB, float* saturation, float* lightness, float* hue);

// The names the image library's callers use.
inline CDIBPtr Convert24To48(const CDIBPtr& s, PixelProgressFunc p = nullptr, void* c = nullptr) { return ConvertImage24To48(s, p, c); }
inline CDIBPtr Convert24ToGray16(const CDIBPtr& s, PixelProgressFunc p = nullptr, void* c = nullptr) { return ConvertImage24ToGray16(s, p, c); }
inline CDIBPtr Convert48ToGray16(const CDIBPtr& s, PixelProgressFunc p = nullptr, void* c = nullptr) { return ConvertImage48ToGray16(s, p, c); }

// Any image with a code as a 16-bit grey image.
CDIBPtr ConvertToGray16(const CDIBPtr& source, PixelProgressFunc progress = nullptr, void* context = nullptr);

// The image in another pixel format; the same image when it already has it (no palette given).
CDIBPtr ConvertDIBFormat(const CDIBPtr& source, int targetFormat, PixelProgressFunc progress = nullptr,
                         void* context = nullptr, const RGBQUAD* palette = nullptr, int colorCount = 0);
