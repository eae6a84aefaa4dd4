// libFuzzer target for the Photo CD readers: the input is read as a disc information file,
// an overview and an image pack, and decoded at both resolutions. A decoded picture must
// have the size its resolution and rotation give.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "PhotoCD/PhotoCD.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace photocd;
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("photocd-fuzz-" + std::to_string(::getpid()));
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    DiscInfo info;
    ReadDiscInfo(path, info);
    Overview overview;
    if (overview.Open(path) == kOK && overview.Select(overview.ImageCount()) == kOK) (void)overview.Orientation();
    ImageInfo image;
    ReadImageInfo(path, image);
    for (auto res : {Resolution::Small, Resolution::Large}) {
        Picture pic;
        if (DecodeImageBytes({data, size}, res, pic) != kOK) continue;
        const size_t pixels = res == Resolution::Small ? 192 * 128 : 768 * 512;
        if (static_cast<size_t>(pic.width) * pic.height != pixels || pic.rgb.size() != pixels * 3) std::abort();
    }
    return 0;
}
