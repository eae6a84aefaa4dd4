/*
 * Returns the current page's width and height, or a value-initialised size when reading fails.
 */
#include "BatchRaw/RawSourceSize.h"

#include "ImageDocument/Image.h"

RawSourceSize ReadRawSourceSize(const std::wstring& path) {
    Image image(path.c_str());
    if (image.Open() != 0 || image.ReadPageInfo(image.GetCurrentPage()) != 0) return {};
    return {image.GetWidth(), image.GetHeight()};
}
