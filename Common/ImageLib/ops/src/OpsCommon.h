// Helpers the operation files share.
#pragma once

#include "ImageLib/DIB.h"
#include "ImageLib/DIBManager.h"

namespace imageops {

inline const BITMAPINFOHEADER* HeaderOf(const CDIBPtr& image) { return &image->GetBitmapInfo()->bmiHeader; }
inline BITMAPINFOHEADER* MutableHeaderOf(const CDIBPtr& image) { return &image->GetBitmapInfo()->bmiHeader; }

inline bool IsGray16(const CDIBPtr& image) { return HeaderOf(image)->biCompression == BI_GRAY16; }

inline bool HasPixels(const CDIBPtr& image) { return !image.IsNull() && image->GetBits(); }

// Keeps the source's row order: a top-down source gives a top-down result.
inline int SignedHeight(const CDIBPtr& source, int height) { return source->IsTopDown() ? -height : height; }

// Entry i = (i, i, i, 0).
const RGBQUAD* GreyRamp();

// A result of the source's depth, colour table and grey flag in another size.
inline CDIBPtr CreateLike(const CDIBPtr& source, int width, int height) {
    return GetDIBManager()->CreateDIB(width, SignedHeight(source, height), source->GetBitCount(),
                                      source->GetNumColors(), source->GetPalette(), nullptr, IsGray16(source));
}
inline CDIBPtr CreateLike(const CDIBPtr& source) { return CreateLike(source, source->GetWidth(), source->GetHeight()); }

}  // namespace imageops
