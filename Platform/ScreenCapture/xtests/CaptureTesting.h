// What the capture tests share: pictures read from a packed DIB by hand and from a PPM file, the
// receiver that the image callback fills.
#pragma once

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ScreenCapture/ScreenCapture.h"

namespace capturetesting {

// Pixels as 0xRRGGBB, top row first.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Read by the BITMAPINFOHEADER's own rules (24-bit, bottom-up, rows padded to 4 bytes).
inline Picture ReadPackedDib(HGLOBAL block) {
    Picture picture;
    const auto* bytes = static_cast<const uint8_t*>(GlobalLock(block));
    if (!bytes) return picture;
    int32_t width = 0, height = 0;
    uint16_t bits = 0;
    std::memcpy(&width, bytes + 4, 4);
    std::memcpy(&height, bytes + 8, 4);
    std::memcpy(&bits, bytes + 14, 2);
    if (bits == 24 && width > 0 && height > 0 && GlobalSize(block) >= 40 + size_t((width * 3 + 3) & ~3) * height) {
        picture.width = width;
        picture.height = height;
        const size_t stride = size_t((width * 3 + 3) & ~3);
        for (int y = 0; y < height; ++y) {
            const uint8_t* row = bytes + 40 + stride * size_t(height - 1 - y);
            for (int x = 0; x < width; ++x)
                picture.pixels.push_back(uint32_t(row[x * 3 + 2]) << 16 | uint32_t(row[x * 3 + 1]) << 8 | row[x * 3]);
        }
    }
    GlobalUnlock(block);
    return picture;
}

// A binary PPM (P6, maximum 255) as ImageMagick writes it.
inline Picture ReadPpm(const std::filesystem::path& path) {
    Picture picture;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    in >> magic >> picture.width >> picture.height >> maximum;
    in.get();
    if (magic != "P6" || maximum != 255) return {};
    std::vector<uint8_t> rgb(size_t(picture.width) * size_t(picture.height) * 3);
    in.read(reinterpret_cast<char*>(rgb.data()), std::streamsize(rgb.size()));
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        picture.pixels.push_back(uint32_t(rgb[i]) << 16 | uint32_t(rgb[i + 1]) << 8 | rgb[i + 2]);
    return picture;
}

// The image callback's pictures, in the order they came.
class CaptureReceiver {
public:
    CaptureReceiver() { std::lock_guard guard(Lock()); Queue().clear(); }

    static int Receive(HGLOBAL image, int) {
        Picture picture = image ? ReadPackedDib(image) : Picture{};
        if (image) GlobalFree(image);
        {
            std::lock_guard guard(Lock());
            Queue().push_back(std::move(picture));
        }
        Arrived().notify_all();
        return 0;
    }

    Picture Wait() {
        std::unique_lock guard(Lock());
        Arrived().wait(guard, [] { return !Queue().empty(); });
        Picture picture = std::move(Queue().front());
        Queue().pop_front();
        return picture;
    }

private:
    static std::mutex& Lock() { static std::mutex lock; return lock; }
    static std::condition_variable& Arrived() { static std::condition_variable arrived; return arrived; }
    static std::deque<Picture>& Queue() { static std::deque<Picture> queue; return queue; }
};

}  // namespace capturetesting
