// libFuzzer target for the DDS reader: bytes of any length and content. A picture it accepts has
// sides the header gave and all its pixels inside the input; its encoding reads back the same.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "SlideShow/DdsImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DdsImage image;
    const DdsStatus status = DdsImage::Parse(std::span<const uint8_t>(data, size), image);
    if (status != DdsStatus::Ok) {
        if (image.bgra || image.width || image.height) std::abort();
        return 0;
    }
    if (image.width <= 0 || image.height <= 0 || kDdsHeaderBytes + image.Bytes() > size) std::abort();
    if (std::memcmp(image.bgra.get(), data + kDdsHeaderBytes, image.Bytes()) != 0) std::abort();
    DdsImage back;
    const auto file = EncodeDds(image.width, image.height, std::span<const uint8_t>(image.bgra.get(), image.Bytes()));
    if (DdsImage::Parse(file, back) != DdsStatus::Ok || back.width != image.width || back.height != image.height)
        std::abort();
    return 0;
}
