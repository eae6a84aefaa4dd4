// The script at the start of a fake image: what the scriptable test decoder reports and
// delivers. Pixels are a fixed function of column, row and page.
#pragma once

#include <cstdint>

struct FakeScript {
    char magic[8] = {'F', 'A', 'K', 'E', 'D', 'O', 'C', '1'};
    int32_t width = 16, height = 12;
    int32_t bits = 24;           // 8 (grey), 24 or 32
    int32_t pages = 1;
    uint32_t imageFlags = 0;     // IDP_IMAGE_MULTIPAGE, IDP_IMAGE_ANIMATED
    uint32_t stripOrder = 0;     // 0: IDP_PageDecodeStart answers -4; else the header's order flag
    int32_t badStripAt = -1;     // this strip reaches one pixel past the source's right edge
    int32_t fault = 0;           // 1: IDP_PageDecode throws; 2: the packed DIB claims more rows than it has
    uint32_t kinds = 0;          // 1 EXIF, 2 IPTC, 4 XMP, 8 ICC, 16 text, 32 audio, 64 resolution, 128 media
    uint32_t audioLength = 0;    // the recording length written at the start of the audio block
    uint32_t audioBytes = 0;     // recording bytes actually in the block
    int32_t frameDelay = 0;
    int32_t kindCount = -1;      // >= 0: the image information claims this many kinds
    int32_t grey = 0;            // page information flag 2
    // A file's path: the decode waits before its first rows until that file exists, so that a test
    // sees what is shown while a decode is under way. Empty: no wait.
    char latch[200] = {};
};

inline void FakePixel(int x, int y, int page, uint8_t bgr[3]) {
    bgr[0] = uint8_t(x * 7 + page * 40);
    bgr[1] = uint8_t(y * 5 + page * 3);
    bgr[2] = uint8_t((x + y) * 3);
}
