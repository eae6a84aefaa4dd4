// The undeveloped size of the picture the options are edited for: its current page's width and
// height as its decoder reports them.
#pragma once

#include <cstdint>
#include <string>

struct RawSourceSize {
    int32_t width = 0, height = 0;
    bool IsImage() const { return width > 0 && height > 0; }
};

// 0 × 0 when the file does not open as a picture.
RawSourceSize ReadRawSourceSize(const std::wstring& path);
