// libFuzzer target for the icon and cursor readers: every size asked of an `.ico` or `.cur` file,
// and the bytes as one image. Whatever is found must lie inside the input.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "Controls/IconImage.h"

namespace {

void CheckInside(const IconImageInfo& image, std::span<const uint8_t> input) {
    for (std::span<const uint8_t> part : {image.header, image.colour, image.mask})
        if (!part.empty() && (part.data() < input.data() || part.data() + part.size() > input.data() + input.size()))
            std::abort();
    if (image.colour.size() != image.colourStride * size_t(image.height))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> input(data, size);
    for (int edge : {16, 24, 32, 48}) {
        if (const auto image = FindIconImage(input, edge, edge))
            CheckInside(*image, input);
        if (const auto cursor = FindCursorImage(input, edge, edge))
            CheckInside(cursor->image, input);
    }
    if (const auto thumb = FindIconImage(input, 9, 16))
        CheckInside(*thumb, input);
    if (const auto image = ParseIconImage(input))
        CheckInside(*image, input);
    return 0;
}
